// Project files in the ANSI code page and in UTF-8. CTest runs this file with code page 936 active (wine
// takes it from LC_ALL=zh_CN.UTF-8), the code page of the program's users.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "fs/fs.h"
#include "project/project_file.h"
#include "project/project_store.h"
#include "project/project_text.h"
#include "support/temp_tree.h"

namespace kvl {
namespace {

constexpr std::string_view Signature = "Korvalinde.KVL";
constexpr std::string_view Bom = "\xEF\xBB\xBF";

// 源目录 and 目标 in code page 936, and the same folders as the program holds them (UTF-8).
constexpr std::string_view SourceInCp936 = "C:\\\xd4\xb4\xc4\xbf\xc2\xbc\\";
constexpr std::string_view TargetInCp936 = "D:\\\xc4\xbf\xb1\xea\\";
const std::string Source = "C:\\源目录\\";
const std::string Target = "D:\\目标\\";

std::string projectBytes(std::string_view source, std::string_view target) {
    return std::string(Signature) + "\r\n" + std::string(source) + "\r\n" + std::string(target) + "\r\n";
}

// The name in code page 936 as the format's other readers write it, by Windows' own conversion.
std::string inCp936(const std::string& utf8) {
    const int wideSize = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(wideSize), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), wideSize);
    const int size = ::WideCharToMultiByte(936, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(size), '\0');
    ::WideCharToMultiByte(936, 0, wide.data(), wideSize, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

bool validUtf8(const std::string& bytes) {
    return bytes.empty() || ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                                  int(bytes.size()), nullptr, 0) > 0;
}

class CodePage936 : public testing::Test {
protected:
    void SetUp() override {
        if (::GetACP() != 936)
            GTEST_SKIP() << "code page " << ::GetACP() << " is active, not 936: run with LC_ALL=zh_CN.UTF-8";
    }
    test::TempTree tree;
};

// Folder names Chinese users have: the system's own, common ones, some whose GBK bytes are valid UTF-8 by
// chance (图片, 微, 源, 图纸, 通讯录, 凭证), ones with rare characters (喆, 堃, 镕), with ASCII and with
// full-width punctuation. Each as another reader wrote it in GBK opens as itself; each as Notepad saves
// UTF-8, with or without a byte-order mark, too, but for the one marked: without the mark, a character
// beyond the Chinese ones (the middle dot) leaves the file to the code page, as every file was read before.
TEST_F(CodePage936, RealFolderNamesOpenAsThemselvesInGbkAndInUtf8) {
    struct Row {
        const char* name;
        bool utf8WithoutMarkReadsAsGbk = false;
    };
    const Row rows[] = {
        {"桌面"},
        {"文档"},
        {"我的文档"},
        {"图片"},
        {"下载"},
        {"音乐"},
        {"视频"},
        {"新建文件夹"},
        {"新建文件夹 (2)"},
        {"备份"},
        {"工作"},
        {"照片"},
        {"项目资料"},
        {"财务报表"},
        {"学习资料"},
        {"软件"},
        {"游戏"},
        {"电影"},
        {"课件"},
        {"论文"},
        {"合同"},
        {"发票"},
        {"客户资料"},
        {"会议纪要"},
        {"年度总结"},
        {"微信"},
        {"腾讯文件"},
        {"百度网盘"},
        {"毕业设计"},
        {"简历"},
        {"旅游照片"},
        {"家庭相册"},
        {"临时文件"},
        {"微"},
        {"源"},
        {"甲"},
        {"图纸"},
        {"通讯录"},
        {"凭证"},
        {"审计"},
        {"税务"},
        {"档案"},
        {"工资"},
        {"王喆"},
        {"堃"},
        {"镕"},
        {"2023年报表"},
        {"资料（副本）"},
        {"第一季度_财务"},
        {"张三的文件"},
        {"《论文》终稿"},
        {"项目·一期", true},
    };
    int validUtf8ByChance = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string source = std::string("C:\\") + row.name + "\\";
        const std::string target = std::string("D:\\备份\\") + row.name + "\\";
        const std::string gbk = projectBytes(inCp936(source), inCp936(target));
        validUtf8ByChance += validUtf8(inCp936(row.name));
        const std::string utf8 = projectBytes(source, target);
        struct File {
            const char* encoding;
            std::string bytes;
            bool readsAsGbk;
        };
        for (const File& file : {File{"GBK", gbk, false}, File{"UTF-8", utf8, row.utf8WithoutMarkReadsAsGbk},
                                 File{"UTF-8 with a mark", std::string(Bom) + utf8, false}}) {
            SCOPED_TRACE(file.encoding);
            const std::string path = tree.file("p.KVL", file.bytes, test::timeAt(1'600'000'000));
            OpenedProject opened = OpenProjectFile(path, Signature);
            ASSERT_EQ(opened.verdict, OpenVerdict::Folders);
            if (file.readsAsGbk) {
                EXPECT_NE(opened.folders.source, source);
                continue;
            }
            EXPECT_EQ(opened.folders.source, source);
            EXPECT_EQ(opened.folders.target, target);
            std::optional<ProjectFolders> loaded = LoadProjectFile(path, Signature);
            ASSERT_TRUE(loaded);
            EXPECT_EQ(loaded->source, source);
        }
        // Every one of them fits the code page, so a save writes GBK, as the other readers read it.
        EXPECT_EQ(ProjectFileBytes(Signature, source, target), gbk);
    }
    EXPECT_EQ(validUtf8ByChance, 6) << "the table holds the GBK names that are valid UTF-8";
}

// The shortest names are the ones most often valid UTF-8 by chance: every character of code page 936 alone
// as a folder name reads as itself.
TEST_F(CodePage936, EveryOneCharacterNameInGbkReadsAsGbk) {
    int characters = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            wchar_t wide = 0;
            if (trail == 0x7F || ::MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, pair, 2, &wide, 1) != 1)
                continue;
            ++characters;
            const std::string folder = std::string("C:\\") + pair[0] + pair[1] + "\\";
            std::string expected(4, '\0');
            expected.resize(std::size_t(
                ::WideCharToMultiByte(CP_UTF8, 0, &wide, 1, expected.data(), 4, nullptr, nullptr)));
            const std::vector<std::string> read =
                DecodeProjectLines({std::string(Signature), folder, folder});
            ASSERT_EQ(read[1], "C:\\" + expected + "\\") << std::hex << lead << trail;
        }
    EXPECT_GT(characters, 21000);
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

// ő and 😀 are not in code page 936: the whole file is written in UTF-8 with a byte-order mark instead, and
// opens as the same folders.
TEST_F(CodePage936, AFolderTheCodePageCannotHoldIsSavedInUtf8WithAMark) {
    for (const std::string& folder : {std::string("C:\\Dő\\"), std::string("C:\\😀 源\\")}) {
        SCOPED_TRACE(folder);
        std::optional<std::string> bytes = ProjectFileBytes(Signature, Source, folder);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, std::string(Bom) + projectBytes(Source, folder));
        const std::string path = tree.path("p.KVL");
        SaveProjectFiles(path, tree.path("Korvalinde.KVL"), *bytes);
        OpenedProject opened = OpenProjectFile(path, Signature);
        ASSERT_EQ(opened.verdict, OpenVerdict::Folders);
        EXPECT_EQ(opened.folders.source, Source);
        EXPECT_EQ(opened.folders.target, folder);
    }
}

} // namespace
} // namespace kvl
