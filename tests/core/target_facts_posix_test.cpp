#include <gtest/gtest.h>

#include <functional>

#include "copy_test_support.h"
#include "posix_tree_support.h"
#include "update_fixture.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = timeAt(1'600'000'000, 1);
const fs::FileTime New = timeAt(1'700'000'000, 2);

// The update run takes the copy's existence test from the compare's look at the target, so that look must
// answer exactly what readFacts and findFile answer.
TEST(TargetFacts, AnswerWhatReadFactsAndFindFileAnswer) {
    struct Case {
        const char* name;
        std::function<void(const TempTree&)> make; // puts something at target/t, or nothing
        bool openFolder;
        bool absent;
    };
    const Case cases[] = {
        {"a file", [](const TempTree& t) { t.file("target/t", "12345", Old); }, true, false},
        {"nothing", [](const TempTree&) {}, true, true},
        {"a link to a file",
         [](const TempTree& t) { makeLink(t.file("elsewhere/f", "123", New), t.path("target/t")); }, true,
         false},
        {"a dangling link", [](const TempTree& t) { makeLink(t.path("gone"), t.path("target/t")); }, true,
         false},
        {"a link to a folder", [](const TempTree& t) { makeLink(t.folder("elsewhere"), t.path("target/t")); },
         true, false},
        {"a folder", [](const TempTree& t) { t.folder("target/t"); }, true, true},
        {"a FIFO", [](const TempTree& t) { makeFifo(t.path("target/t")); }, true, false},
        {"a folder that could not be opened", [](const TempTree&) {}, false, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        tree.folder("target");
        row.make(tree);
        fs::Folder folder = row.openFolder ? openFolder(tree.path("target")) : fs::Folder();

        fs::FileFacts facts;
        bool absent = !row.absent;
        fs::NativeError error = fs::readTargetFacts(folder, "t", facts, absent);
        fs::FileFacts expectedFacts;
        fs::NativeError expectedError = fs::readFacts(folder, "t", expectedFacts);
        bool found = false;
        fs::NativeError findError = fs::findFile(folder, "t", found);

        EXPECT_EQ(absent, row.absent);
        EXPECT_EQ(absent, findError == 0 && !found);
        EXPECT_EQ(error, expectedError);
        if (expectedError == 0) {
            EXPECT_EQ(facts.modified, expectedFacts.modified);
            EXPECT_EQ(facts.length, expectedFacts.length);
        }
    }
}

// A dangling link is no file to the compare but something to the existence test, and no protected one (a link
// has no write bit of its own, a leading dot is part of the name): the update run replaces it without asking.
TEST(TargetFacts, TheUpdateRunReplacesADanglingLinkWithoutAsking) {
    Trees trees;
    trees.tree.file("src/.dotted", "new", New);
    trees.tree.file("src/free", "new", New);
    makeLink(trees.tree.path("gone"), trees.target(".dotted"));

    trees.update();

    EXPECT_TRUE(trees.desktop.messages.empty());
    EXPECT_EQ(trees.window.lines(), (std::vector<std::string>{line("√更新正确 ", trees.source(".dotted")),
                                                              line("√更新正确 ", trees.source("free"))}));
    EXPECT_FALSE(std::filesystem::is_symlink(trees.target(".dotted")));
    for (const char* name : {"dst/.dotted", "dst/free"}) {
        EXPECT_EQ(trees.tree.read(name), "new") << name;
        EXPECT_EQ(trees.tree.facts(name).modified, New) << name;
    }
}

} // namespace
} // namespace kvl::test
