#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/windows_test_support.h"
#include "project/default_project_place.h"
#include "support/temp_tree.h"

namespace kvl {
namespace {

// APPDATA set (or removed) for as long as the guard lives, then as it was.
class ScopedAppData {
public:
    explicit ScopedAppData(const std::optional<std::string>& value) {
        wchar_t old[32768];
        DWORD size = ::GetEnvironmentVariableW(L"APPDATA", old, 32768);
        if (size > 0 && size < 32768)
            old_ = std::wstring(old, size);
        set(value ? std::optional<std::wstring>(test::wide(*value)) : std::nullopt);
    }
    ~ScopedAppData() { set(old_); }
    ScopedAppData(const ScopedAppData&) = delete;
    ScopedAppData& operator=(const ScopedAppData&) = delete;

private:
    static void set(const std::optional<std::wstring>& value) {
        ::SetEnvironmentVariableW(L"APPDATA", value ? value->c_str() : nullptr);
    }
    std::optional<std::wstring> old_;
};

bool canMakeFileIn(const std::string& folder) {
    const std::wstring probe = test::wide(folder + "\\probe");
    HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(file);
    ::DeleteFileW(probe.c_str());
    return true;
}

// A program folder this user may not write in, as Program Files is for a user. Wine takes no access rights
// from Windows's lists and ignores a folder's read-only attribute, so the test's fixture makes one on the
// host, without write permission.
std::optional<std::string> readOnlyProgramFolder() {
    const char* folder = std::getenv("KVL_READ_ONLY_FOLDER");
    return folder ? std::optional<std::string>(folder) : std::nullopt;
}

TEST(WindowsDefaultProjectFolder, BesideTheProgramWhereItsFolderMayBeWrittenElseInTheRoamingAppData) {
    const std::optional<std::string> readOnly = readOnlyProgramFolder();
    if (!readOnly)
        GTEST_SKIP() << "no read-only program folder was prepared (the test's fixture makes one under wine)";
    ASSERT_FALSE(canMakeFileIn(*readOnly)) << *readOnly << " may be written";
    test::TempTree tree;
    const std::string unpacked = tree.folder("unpacked zip");
    // Installed for this user alone, in a folder of the user's own, the installer's uninstaller beside it.
    const std::string perUser = tree.folder("AppData/Local/Programs/Korvalinde");
    tree.file("AppData/Local/Programs/Korvalinde/uninstall.exe", "MZ", test::timeAt(1'600'000'000));
    const std::string roaming = tree.path("Users/用户/AppData/Roaming");
    struct Row {
        const char* name;
        std::string programFolder;
        std::optional<std::string> appData;
        std::string expected;
    };
    const Row rows[] = {
        {"an unpacked zip", unpacked, roaming, unpacked},
        {"installed", *readOnly, roaming, roaming + "\\Korvalinde"},
        {"installed for one user, the folder the user's own", perUser, roaming, roaming + "\\Korvalinde"},
        {"installed, the variable with a trailing separator", *readOnly, roaming + "\\",
         roaming + "\\Korvalinde"},
        {"installed, no application data named", *readOnly, std::nullopt, *readOnly},
        {"installed, an empty variable", *readOnly, "", *readOnly},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedAppData appData(row.appData);
        EXPECT_EQ(DefaultProjectFolder(row.programFolder), row.expected);
    }
    EXPECT_TRUE(test::namesIn(unpacked).empty()) << "the probe of the folder leaves nothing behind";
}

TEST(WindowsDefaultProjectFolder, ASaveMakesTheFolderWithItsParents) {
    const std::optional<std::string> readOnly = readOnlyProgramFolder();
    if (!readOnly)
        GTEST_SKIP() << "no read-only program folder was prepared (the test's fixture makes one under wine)";
    test::TempTree tree;
    ScopedAppData appData(tree.path("Users/用户/AppData/Roaming"));
    const std::string expected = tree.path("Users/用户/AppData/Roaming/Korvalinde");

    EXPECT_EQ(DefaultProjectFolder(*readOnly), expected);
    EXPECT_FALSE(tree.exists("Users")) << "forming the place makes nothing";
    EXPECT_EQ(MakeDefaultProjectFolder(*readOnly), expected);
    EXPECT_TRUE(canMakeFileIn(expected));
}

} // namespace
} // namespace kvl
