/*
 * Checks the same normalisation and validation with paths only Windows has: drive roots, shares,
 * backslashes, the long-path prefix and drive letters that stand for folders. Most rows use
 * folders that exist on the machine rather than a tree of their own, and the validation is driven
 * through a scripted desktop that answers at most one box. The substituted drive is the exception:
 * it maps a letter onto a temporary folder and takes the mapping away again afterwards. The last
 * test also watches that asking whether a folder exists leaves the process's current folder alone.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/prompt.h"
#include "core/roots.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl {
namespace {

// Only a backslash counts as the closing separator. A forward slash is kept as written and gets a
// backslash after it, so "C:/data/" becomes "C:/data/\". Blanks inside a name stay, while those at
// the end go.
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
    // Several rows name folders that need not exist, such as C:\Data: nesting is decided before
    // existence, so they are refused as nested all the same. "C:\win" is the opposite case: it
    // begins the text of "C:\windows" but is not its parent, so the validation goes on and finds
    // the source missing. In the mirror row the target's parent is missing too, so one refusal
    // comes and no offer to make the folder.
    const Row rows[] = {
        {"a drive root as source, a folder on it as target", "C:\\", "C:\\windows",
         "目标路径是源路径中的子目录,请换路径!!"},
        {"a drive root as target", "C:\\windows\\system32", "C:\\", "源路径是目标路径中的子目录,请换路径!!"},
        {"a folder below the target", "C:\\windows\\system32", "C:\\windows",
         "源路径是目标路径中的子目录,请换路径!!"},
        {"the same root with and without its backslash", "C:\\windows\\", "C:\\windows  ",
         "源路径与目标路径相同,请换路径"},
        {"letter case differs: the same folder on Windows", "C:\\WINDOWS", "C:\\windows",
         "源路径与目标路径相同,请换路径"},
        {"a folder below the source in other letter case", "C:\\Data\\", "c:\\data\\sub",
         "目标路径是源路径中的子目录,请换路径!!"},
        {"other letter case beyond ASCII", "c:\\DONNÉES\\Été", "C:\\Données",
         "源路径是目标路径中的子目录,请换路径!!"},
        {"forward slashes name the same folders", "C:/windows", "C:\\windows\\system32",
         "目标路径是源路径中的子目录,请换路径!!"},
        {"the source's path again inside the target: a mirror", "C:\\windows", "C:\\no mirror\\windows",
         "目标路径不存在,请重新选择目标路径"},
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
        // Ends the test on a wrong count, so that messages[0] is not read from an empty list.
        ASSERT_EQ(desktop.messages.size(), row.refusal.empty() ? 0u : 1u);
        if (!row.refusal.empty()) {
            EXPECT_EQ(desktop.messages[0].text, row.refusal);
        }
    }
}

// An empty refusal means the paths must be accepted without a box. A failed count returns from
// this helper only, so the caller goes on with its next pair.
void expectValidation(const std::string& source, const std::string& target, std::string_view refusal) {
    test::ScriptedDesktop desktop;
    if (!refusal.empty())
        desktop.answer(Answer::Ok);
    Roots roots;
    EXPECT_EQ(ValidatePaths(source, target, roots, desktop), refusal.empty());
    ASSERT_EQ(desktop.messages.size(), refusal.empty() ? 0u : 1u);
    if (!refusal.empty()) {
        EXPECT_EQ(desktop.messages[0].text, refusal);
    }
}

TEST(WindowsValidatePaths, AFolderByAnotherSpellingIsNestedWhereItIs) {
    struct Row {
        const char* name;
        std::string source;
        std::string target;
        std::string_view refusal;
    };
    // The texts share no beginning, yet \\?\C:\windows and C:\windows are one folder, so comparing
    // the strings alone would find neither equality nor nesting.
    const Row rows[] = {
        {"the source with the long-path prefix", "\\\\?\\C:\\windows", "C:\\windows\\system32",
         "目标路径是源路径中的子目录,请换路径!!"},
        {"the same folder with the long-path prefix", "C:\\windows", "\\\\?\\C:\\windows",
         "源路径与目标路径相同,请换路径"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectValidation(row.source, row.target, row.refusal);
    }
}

// A drive letter of its own for a folder, as the subst command makes one, for as long as this lives.
class SubstDrive {
public:
    // Keeps the drive pointer without copying the text, so it must outlive the object, as a
    // literal does. The folder is widened byte by byte, which suits ASCII paths.
    SubstDrive(const wchar_t* drive, const std::string& folder) : drive_(drive) {
        std::wstring wide(folder.begin(), folder.end());
        made_ = ::DefineDosDeviceW(0, drive_, wide.c_str()) != 0;
    }
    // The mapping belongs to the session and not to this object, so it would stay behind if it
    // were not removed here. Nothing is removed if the definition failed.
    ~SubstDrive() {
        if (made_)
            ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, drive_, nullptr);
    }
    // A copy would remove the same definition a second time.
    SubstDrive(const SubstDrive&) = delete;
    SubstDrive& operator=(const SubstDrive&) = delete;
    // A successful definition is not enough: the drive's root must also open as a folder. The
    // first two wide characters, "K:", are narrowed and a backslash added.
    bool made() const { return made_ && FolderExists(std::string(drive_, drive_ + 2) + "\\"); }

private:
    const wchar_t* drive_;
    bool made_ = false;
};

TEST(WindowsValidatePaths, ASubstDriveOfTheSourceIsTheSource) {
    // Declared before the drive, so it is destroyed after it and the letter is gone before its
    // folder is deleted.
    test::TempTree tree;
    tree.folder("src/sub");
    tree.folder("dst");
    SubstDrive drive(L"K:", tree.path("src"));
    if (!drive.made())
        GTEST_SKIP() << "no drive letter could be defined for a folder here";
    expectValidation(tree.path("src"), "K:\\", "源路径与目标路径相同,请换路径");
    expectValidation(tree.path("src"), "K:\\sub", "目标路径是源路径中的子目录,请换路径!!");
    expectValidation("K:\\sub", tree.path("src"), "源路径是目标路径中的子目录,请换路径!!");
    // The letter leads to src, so dst stays a separate folder and the pair is accepted.
    expectValidation("K:\\", tree.path("dst"), "");
}

std::wstring currentFolder() {
    std::wstring out(MAX_PATH * 4, L'\0');
    // On success the call returns the length without the closing null, which cuts the buffer to
    // the path; a failure returns 0 and gives an empty string.
    out.resize(::GetCurrentDirectoryW(static_cast<DWORD>(out.size()), out.data()));
    return out;
}

TEST(WindowsFolderExists, DrivesAndWindowsSpellingsAnswerWithoutChangingFolder) {
    struct Row {
        std::string path;
        int exists;
    };
    // '<' cannot be part of a Windows file name, so the last path must answer 0 although its
    // parent exists.
    const Row rows[] = {
        {"C:\\", 1}, {"C:\\windows", 1}, {"c:/WINDOWS/", 1}, {"Q:\\", 0}, {"C:\\windows\\<", 0},
    };
    // The current folder is shared by the whole process, so it is compared after each question and
    // not just once at the end.
    const std::wstring before = currentFolder();
    for (const Row& row : rows) {
        EXPECT_EQ(FolderExists(row.path), row.exists) << row.path;
        EXPECT_EQ(currentFolder(), before) << row.path;
    }
}

} // namespace
} // namespace kvl
