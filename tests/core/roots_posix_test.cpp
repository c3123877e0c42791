// Roots nested by another name than their text shows: links and bind mounts, on real folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/prompt.h"
#include "core/roots.h"
#include "faults/real_faults.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

// The tree: src/ with src/sub/, dst/ with dst/inner/, and links to both.
class AliasedRootsTest : public testing::Test {
protected:
    void SetUp() override {
        tree.folder("src/sub");
        tree.folder("dst/inner");
        tree.folder("elsewhere");
        std::filesystem::create_directory_symlink(tree.path("src"), tree.path("src-link"));
        std::filesystem::create_directory_symlink(tree.path("dst"), tree.path("dst-link"));
        std::filesystem::create_directory_symlink(tree.path("elsewhere"), tree.path("src/sub/out"));
    }

    TempTree tree;
};

struct Row {
    const char* name;
    const char* source;
    const char* target;
    std::string_view refusal; // empty: accepted
};

void expectValidation(const TempTree& tree, const Row& row) {
    SCOPED_TRACE(row.name);
    ScriptedDesktop desktop;
    if (!row.refusal.empty())
        desktop.answer(Answer::Ok);
    Roots roots;
    EXPECT_EQ(ValidatePaths(tree.path(row.source), tree.path(row.target), roots, desktop),
              row.refusal.empty());
    ASSERT_EQ(desktop.messages.size(), row.refusal.empty() ? 0u : 1u);
    if (!row.refusal.empty()) {
        EXPECT_EQ(desktop.messages[0].text, row.refusal);
    }
}

TEST_F(AliasedRootsTest, ALinkedNameIsNestedWhereItsFolderIs) {
    const Row rows[] = {
        {"the target a link to the source", "src", "src-link", "源路径与目标路径相同,请换路径"},
        {"the target inside the source through a link", "src", "src-link/sub",
         "目标路径是源路径中的子目录,请换路径!!"},
        {"the source inside the target through a link", "dst-link/inner", "dst",
         "源路径是目标路径中的子目录,请换路径!!"},
        {"both through links, one inside the other", "dst-link", "dst-link/inner",
         "目标路径是源路径中的子目录,请换路径!!"},
        // A link inside the source to a folder outside it is not walked into, so nothing nests.
        {"the target a folder a link in the source leads to", "src", "elsewhere", ""},
        {"the target reached through that link", "src", "src/sub/out",
         "目标路径是源路径中的子目录,请换路径!!"},
        {"two separate folders, one named through a link", "src-link", "dst", ""},
    };
    for (const Row& row : rows)
        expectValidation(tree, row);
}

TEST_F(AliasedRootsTest, ABindMountOfTheSourceIsTheSourceAndWhatLiesBelowItLiesWithin) {
    ASSERT_TRUE(faults::enterPrivateMountNamespace());
    tree.folder("mnt");
    // Made after the tree, so that it is unmounted before the tree is removed.
    faults::BindMount bind(tree.path("src"), tree.path("mnt"));
    ASSERT_TRUE(bind.mounted());
    const Row rows[] = {
        {"the target the source's bind mount", "src", "mnt", "源路径与目标路径相同,请换路径"},
        {"the target below the source's bind mount", "src", "mnt/sub",
         "目标路径是源路径中的子目录,请换路径!!"},
        {"the source below the target's bind mount", "mnt/sub", "src",
         "源路径是目标路径中的子目录,请换路径!!"},
        {"the bind mount and a separate folder", "mnt", "dst", ""},
    };
    for (const Row& row : rows)
        expectValidation(tree, row);
}

} // namespace
} // namespace kvl::test
