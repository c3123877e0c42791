#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/fs.h"
#include "project/project_store.h"
#include "support/temp_tree.h"

namespace kvl {
namespace {

const std::string Saved = "Korvalinde.KVL\r\n/new/\r\n/other/\r\n";
const std::string OldChosen = "Korvalinde.KVL\r\n/old/\r\n/old2/\r\n";
const std::string OldDefault = "Korvalinde.KVL\r\n/default/\r\n/default2/\r\n";

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SaveProjectFilesTest : public testing::Test {
protected:
    void SetUp() override {
        tree.file("app/Korvalinde.KVL", OldDefault, test::timeAt(1'600'000'000));
        tree.file("projects/mine.KVL", OldChosen, test::timeAt(1'600'000'000));
    }
    std::string defaultFile() const { return tree.path("app/Korvalinde.KVL"); }

    test::TempTree tree;
};

TEST_F(SaveProjectFilesTest, ReplacesTheChosenFileAndTheDefaultFileLeavingNothingElse) {
    SaveProjectFiles(tree.path("projects/mine.KVL"), defaultFile(), Saved);
    EXPECT_EQ(tree.read("projects/mine.KVL"), Saved);
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), Saved);
    EXPECT_EQ(entries(tree.path("projects")), std::vector<std::string>{"mine.KVL"});
    EXPECT_EQ(entries(tree.path("app")), std::vector<std::string>{"Korvalinde.KVL"});

    SaveProjectFiles(tree.path("projects/new.KVL"), defaultFile(), OldChosen);
    EXPECT_EQ(tree.read("projects/new.KVL"), OldChosen);
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), OldChosen);
}

TEST_F(SaveProjectFilesTest, SavingUnderTheDefaultFilesOwnNameWritesItWhole) {
    SaveProjectFiles(defaultFile(), defaultFile(), Saved);
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), Saved);
    EXPECT_EQ(entries(tree.path("app")), std::vector<std::string>{"Korvalinde.KVL"});
}

TEST_F(SaveProjectFilesTest, AChosenFileThatCannotBeOpenedStopsBeforeTheDefaultFile) {
    tree.folder("projects/a folder.KVL");
    struct Row {
        const char* name;
        std::string chosen;
    };
    const Row rows[] = {
        {"its folder is missing", tree.path("missing/mine.KVL")},
        {"it is a folder", tree.path("projects/a folder.KVL")},
        {"it names no file", tree.path("projects") + fs::FolderSeparator},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SaveProjectFiles(row.chosen, defaultFile(), Saved);
        EXPECT_EQ(tree.read("app/Korvalinde.KVL"), OldDefault);
        EXPECT_FALSE(tree.exists("missing"));
        EXPECT_EQ(entries(tree.path("projects")), (std::vector<std::string>{"a folder.KVL", "mine.KVL"}));
    }
}

TEST(ReadProjectFile, AFolderOrAMissingFileReadsAsNoLines) {
    test::TempTree tree;
    tree.folder("folder.KVL");
    for (const char* name : {"folder.KVL", "missing.KVL"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadProjectFile(tree.path(name)).count, 0);
    }
}

} // namespace
} // namespace kvl
