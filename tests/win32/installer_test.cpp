// The installer as a user runs it, silently (/S): the programs in %LOCALAPPDATA%\Programs\Korvalinde, the
// Start menu's shortcuts, the entry in Apps and Features; the installed program keeps its pair in
// %APPDATA%\Korvalinde; its uninstaller takes all of it away again, and nothing else on the system has
// changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <wrl/client.h>

#include "driver/top_windows.h"
#include "running_program.h"
#include "ui/win32/wide_text.h"

namespace kvl::test {
namespace {

namespace stdfs = std::filesystem;

stdfs::path knownFolder(REFKNOWNFOLDERID id) {
    wchar_t* path = nullptr;
    stdfs::path folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &path)))
        folder = path;
    ::CoTaskMemFree(path);
    return folder;
}

// Runs a command line to its end; its exit code, or -1 where it did not start or end within a minute.
long runToEnd(std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started))
        return -1;
    DWORD code = STILL_ACTIVE;
    if (::WaitForSingleObject(started.hProcess, 60'000) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(started.hProcess, &code);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    return code == STILL_ACTIVE ? -1 : static_cast<long>(code);
}

// Every file and folder below the places an installer could change, but the temporary folders.
std::set<std::wstring> filesOnTheSystem() {
    std::set<std::wstring> names;
    for (REFKNOWNFOLDERID root :
         {FOLDERID_Profile, FOLDERID_ProgramData, FOLDERID_ProgramFiles, FOLDERID_Windows}) {
        std::error_code error;
        for (auto it = stdfs::recursive_directory_iterator(
                 knownFolder(root), stdfs::directory_options::skip_permission_denied, error);
             it != stdfs::recursive_directory_iterator(); it.increment(error)) {
            if (error)
                break;
            if (_wcsicmp(it->path().filename().c_str(), L"Temp") == 0) {
                it.disable_recursion_pending();
                continue;
            }
            names.insert(it->path().wstring());
        }
    }
    return names;
}

void addKeys(HKEY root, const std::wstring& path, std::set<std::wstring>& keys) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD size = 256;
        if (::RegEnumKeyExW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        keys.insert(path + L"\\" + name);
        addKeys(root, path + L"\\" + name, keys);
    }
    ::RegCloseKey(key);
}

// The user's settings and the machine's list of installed programs; not wine's own settings, which it
// changes as programs start.
std::set<std::wstring> registryKeys() {
    std::set<std::wstring> keys;
    addKeys(HKEY_CURRENT_USER, L"Software", keys);
    std::erase_if(keys, [](const std::wstring& key) { return key.starts_with(L"Software\\Wine"); });
    addKeys(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", keys);
    return keys;
}

std::wstring uninstallValue(const wchar_t* name) {
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER,
                       L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvalinde", name,
                       RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"(missing)";
    return value;
}

stdfs::path shortcutTarget(const stdfs::path& link) {
    using Microsoft::WRL::ComPtr;
    ComPtr<IShellLinkW> shortcut;
    ComPtr<IPersistFile> file;
    wchar_t target[MAX_PATH] = {};
    if (SUCCEEDED(
            ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&shortcut))) &&
        SUCCEEDED(shortcut.As(&file)) && SUCCEEDED(file->Load(link.c_str(), STGM_READ)))
        shortcut->GetPath(target, MAX_PATH, nullptr, 0);
    return target;
}

// Starts the installed program as the Start menu does and answers what its source box shows.
std::string sourceBoxOfInstalledProgram(const stdfs::path& program) {
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          program.parent_path().c_str(), &startup, &started))
        return "(did not start)";
    std::string shown = "(no main window)";
    if (HWND main = driver::waitForTopWindowOfClass(started.dwProcessId, win32::Win32MainWindow::ClassName)) {
        shown = driver::windowText(::GetDlgItem(main, MainId::SourceBox));
        ::PostMessageW(main, WM_CLOSE, 0, 0);
    }
    if (::WaitForSingleObject(started.hProcess, 30'000) != WAIT_OBJECT_0)
        ::TerminateProcess(started.hProcess, 1);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    return shown;
}

TEST(Installer, InstallsForTheUserAloneStartsAndUninstallsLeavingNothing) {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const stdfs::path installed = knownFolder(FOLDERID_LocalAppData) / L"Programs" / L"Korvalinde";
    const stdfs::path menu = knownFolder(FOLDERID_Programs) / L"Korvalinde";
    const stdfs::path settings = knownFolder(FOLDERID_RoamingAppData) / L"Korvalinde";
    stdfs::remove_all(settings);
    ASSERT_FALSE(stdfs::exists(installed)) << "an earlier install is still there";
    // Windows has the per-user programs folder from the user's first logon, and an uninstaller leaves it
    // to the other programs in it; a fresh wine prefix has none until the first install.
    stdfs::create_directories(installed.parent_path());
    const std::set<std::wstring> filesBefore = filesOnTheSystem();
    const std::set<std::wstring> keysBefore = registryKeys();

    ASSERT_EQ(runToEnd(L"\"" + win32::wide(KVL_SETUP) + L"\" /S"), 0);

    for (const wchar_t* name :
         {L"korvalinde.exe", L"korvalinde-cli.exe", L"Korvalinde.chm", L"说明.txt", L"uninstall.exe"})
        EXPECT_TRUE(stdfs::is_regular_file(installed / name)) << win32::utf8(name);
    EXPECT_TRUE(stdfs::equivalent(shortcutTarget(menu / L"Korvalinde.lnk"), installed / L"korvalinde.exe"));
    EXPECT_TRUE(
        stdfs::equivalent(shortcutTarget(menu / L"Korvalinde 帮助.lnk"), installed / L"Korvalinde.chm"));
    EXPECT_EQ(uninstallValue(L"DisplayName"), L"Korvalinde");
    EXPECT_EQ(uninstallValue(L"DisplayVersion"), win32::wide(KVL_VERSION));
    EXPECT_EQ(uninstallValue(L"Publisher"), L"Korvalinde developers");
    const std::wstring uninstaller = uninstallValue(L"UninstallString");
    EXPECT_EQ(uninstaller, L"\"" + (installed / L"uninstall.exe").wstring() + L"\"");

    // The pair saved last, where an installed program keeps it.
    stdfs::create_directories(settings);
    {
        HANDLE file = ::CreateFileW((settings / L"Korvalinde.KVL").c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, 0, nullptr);
        const std::string bytes = "Korvalinde.KVL\r\nC:\\installed source\\\r\nC:\\installed target\\\r\n";
        DWORD written = 0;
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::CloseHandle(file);
    }
    EXPECT_EQ(sourceBoxOfInstalledProgram(installed / L"korvalinde.exe"), "C:\\installed source\\");
    EXPECT_FALSE(stdfs::exists(installed / L"Korvalinde.KVL")) << "the program kept its pair in its folder";

    // The uninstaller runs a copy of itself from the temporary folder and ends at once: wait for its work.
    ASSERT_EQ(runToEnd(uninstaller + L" /S"), 0);
    EXPECT_TRUE(driver::waitUntil([&] { return !stdfs::exists(installed); }, std::chrono::seconds(60)))
        << "the program's folder is still there";
    EXPECT_TRUE(stdfs::exists(settings / L"Korvalinde.KVL")) << "the user's pair went with the program";
    stdfs::remove_all(settings);

    std::vector<std::wstring> changed;
    const std::set<std::wstring> filesAfter = filesOnTheSystem();
    std::set_symmetric_difference(filesBefore.begin(), filesBefore.end(), filesAfter.begin(),
                                  filesAfter.end(), std::back_inserter(changed));
    const std::set<std::wstring> keysAfter = registryKeys();
    std::set_symmetric_difference(keysBefore.begin(), keysBefore.end(), keysAfter.begin(), keysAfter.end(),
                                  std::back_inserter(changed));
    for (const std::wstring& name : changed)
        ADD_FAILURE() << "left changed: " << win32::utf8(name);
    ::CoUninitialize();
}

} // namespace
} // namespace kvl::test
