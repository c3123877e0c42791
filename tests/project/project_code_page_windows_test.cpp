// Project files in the ANSI code page. CTest runs this file with code page 936 active (wine takes it from
// LC_ALL=zh_CN.UTF-8), the code page of the program's users.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "fs/fs.h"
#include "project/project_file.h"
#include "project/project_store.h"
#include "support/temp_tree.h"

namespace kvl {
namespace {

constexpr std::string_view Signature = "Korvalinde.KVL";

// 源目录 and 目标 in code page 936, and the same folders as the program holds them (UTF-8).
constexpr std::string_view SourceInCp936 = "C:\\\xd4\xb4\xc4\xbf\xc2\xbc\\";
constexpr std::string_view TargetInCp936 = "D:\\\xc4\xbf\xb1\xea\\";
const std::string Source = "C:\\源目录\\";
const std::string Target = "D:\\目标\\";

std::string projectBytes(std::string_view source, std::string_view target) {
    return std::string(Signature) + "\r\n" + std::string(source) + "\r\n" + std::string(target) + "\r\n";
}

class CodePage936 : public testing::Test {
protected:
    void SetUp() override {
        if (::GetACP() != 936)
            GTEST_SKIP() << "code page " << ::GetACP() << " is active, not 936: run with LC_ALL=zh_CN.UTF-8";
    }
    test::TempTree tree;
};

TEST_F(CodePage936, AFileWithChineseFoldersOpensIntoTheRightPaths) {
    const std::string path =
        tree.file("项目/中文.KVL", projectBytes(SourceInCp936, TargetInCp936), test::timeAt(1'600'000'000));
    OpenedProject opened = OpenProjectFile(path, Signature);
    EXPECT_EQ(opened.verdict, OpenVerdict::Folders);
    EXPECT_EQ(opened.folders.source, Source);
    EXPECT_EQ(opened.folders.target, Target);
    std::optional<ProjectFolders> loaded = LoadProjectFile(path, Signature);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->source, Source);
    EXPECT_EQ(loaded->target, Target);
}

TEST_F(CodePage936, ChineseFoldersAreWrittenInTheCodePage) {
    std::optional<std::string> bytes = ProjectFileBytes(Signature, Source, Target);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, projectBytes(SourceInCp936, TargetInCp936));

    const std::string chosen = tree.path("保存.KVL");
    const std::string fallback = tree.path("Korvalinde.KVL");
    SaveProjectFiles(chosen, fallback, *bytes);
    EXPECT_EQ(tree.read("保存.KVL"), *bytes);
    EXPECT_EQ(tree.read("Korvalinde.KVL"), *bytes);
}

// ő and 😀 are not in code page 936, and \xff is no UTF-8: written as "?" they would come back as other
// folders.
TEST_F(CodePage936, AFolderTheCodePageCannotHoldIsRefused) {
    for (const std::string& folder :
         {std::string("C:\\Dő\\"), std::string("C:\\😀\\"), std::string("C:\\\xff\\")}) {
        EXPECT_EQ(ProjectFileBytes(Signature, folder, Target), std::nullopt) << folder;
        EXPECT_EQ(ProjectFileBytes(Signature, Source, folder), std::nullopt) << folder;
    }
}

} // namespace
} // namespace kvl
