// The roaming application data folder.
#include "platform/settings_folder.h"

#include <windows.h>

#include "fs/wide_text.h"

namespace kvl::platform {

namespace {

// The folder name of this program among the user's application data, as Windows programs name theirs.
constexpr std::string_view SettingsName = "Korvalinde";

std::string environmentVariable(const wchar_t* name) {
    DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size <= 1)
        return {};
    std::wstring value(size, L'\0');
    size = ::GetEnvironmentVariableW(name, value.data(), size);
    value.resize(size);
    return fs::windows::narrow(value);
}

} // namespace

std::string userSettingsFolder() {
    std::string base = environmentVariable(L"APPDATA");
    if (base.empty())
        return base;
    if (base.back() != '\\' && base.back() != '/')
        base += '\\';
    return base + std::string(SettingsName);
}

} // namespace kvl::platform
