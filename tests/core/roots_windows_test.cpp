#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/prompt.h"
#include "core/roots.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl {
namespace {

TEST(WindowsNormalizeFolder, DrivesBackslashesAndSharesAsWindowsWritesThem) {
    struct Row {
        std::string_view path;
        std::string_view normalised;
    };
    const Row rows[] = {
        {"C:\\  ", "C:\\"},
        {"C:", "C:\\"},
        {"C:\\data  ", "C:\\data\\"},
        {"C:\\data\\", "C:\\data\\"},
        {"C:/data", "C:/data\\"},
        {"C:/data/", "C:/data/\\"},
        {"\\\\server\\share", "\\\\server\\share\\"},
        {"D:\\源 目录 ", "D:\\源 目录\\"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NormalizeFolder(row.path), row.normalised) << row.path;
}

// C:\windows and C:\users stand in every Windows installation and every wine prefix.
TEST(WindowsValidatePaths, DriveRootsAndFoldersOnThem) {
    struct Row {
        const char* name;
        std::string source;
        std::string target;
        std::string_view refusal; // empty: accepted
    };
    const Row rows[] = {
        {"a drive root as source, a folder on it as target", "C:\\", "C:\\windows",
         "目标路径是源路径中的子目录,请换路径!!"},
        {"a drive root as target", "C:\\windows\\system32", "C:\\", "源路径是目标路径中的子目录,请换路径!!"},
        {"a folder below the target", "C:\\windows\\system32", "C:\\windows",
         "源路径是目标路径中的子目录,请换路径!!"},
        {"the same root with and without its backslash", "C:\\windows\\", "C:\\windows  ",
         "源路径与目标路径相同,请换路径"},
        {"letter case differs: the same folder on Windows, so both exist", "C:\\WINDOWS", "C:\\windows", ""},
        {"a name that begins another's is no parent", "C:\\win", "C:\\windows",
         "源路径不存在,请重新选择源路径"},
        {"a drive that is not there", "Q:\\", "C:\\windows", "源路径不存在,请重新选择源路径"},
        {"two folders of one drive", "C:\\windows", "C:\\users", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::ScriptedDesktop desktop;
        if (!row.refusal.empty())
            desktop.answer(Answer::Ok);
        Roots roots;
        EXPECT_EQ(ValidatePaths(row.source, row.target, roots, desktop), row.refusal.empty());
        ASSERT_EQ(desktop.messages.size(), row.refusal.empty() ? 0u : 1u);
        if (!row.refusal.empty()) {
            EXPECT_EQ(desktop.messages[0].text, row.refusal);
        }
    }
}

std::wstring currentFolder() {
    std::wstring out(MAX_PATH * 4, L'\0');
    out.resize(::GetCurrentDirectoryW(static_cast<DWORD>(out.size()), out.data()));
    return out;
}

TEST(WindowsFolderExists, DrivesAndWindowsSpellingsAnswerWithoutChangingFolder) {
    struct Row {
        std::string path;
        int exists;
    };
    const Row rows[] = {
        {"C:\\", 1}, {"C:\\windows", 1}, {"c:/WINDOWS/", 1}, {"Q:\\", 0}, {"C:\\windows\\<", 0},
    };
    const std::wstring before = currentFolder();
    for (const Row& row : rows) {
        EXPECT_EQ(FolderExists(row.path), row.exists) << row.path;
        EXPECT_EQ(currentFolder(), before) << row.path;
    }
}

} // namespace
} // namespace kvl
