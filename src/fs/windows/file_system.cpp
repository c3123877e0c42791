// Which file system a folder's volume has, for the resolution of its times and what it can hold: the name
// Windows gives it.
#include "fs/windows/native.h"

namespace kvl::fs {

namespace windows {

std::string fileSystemNameAt(const std::wstring& folder) {
    Handle handle(::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    wchar_t name[MAX_PATH + 1] = {};
    if (!handle.valid() || !::GetVolumeInformationByHandleW(handle.get(), nullptr, 0, nullptr, nullptr,
                                                            nullptr, name, MAX_PATH + 1))
        return "unknown";
    std::string narrowed = narrow(name);
    return narrowed.empty() ? "unknown" : narrowed;
}

// Windows looks every name up ignoring case on every volume, whatever the file system would store. The names
// it refuses never come out of a listing there, and those it merely reads otherwise (CON, a trailing dot) are
// written literally, so only FAT's and exFAT's own rule is left to refuse them.
FileSystemTraits traitsAt(const std::wstring& folder) {
    FileSystemTraits traits = fileSystemTraitsOf(fileSystemNameAt(folder));
    traits.ignoresCase = true;
    return traits;
}

} // namespace windows

std::string fileSystemName(const Folder& folder) {
    std::wstring wide;
    if (!folder.isOpen() || windows::win32Path(folder.path(), wide) != 0)
        return "unknown";
    return windows::fileSystemNameAt(wide);
}

} // namespace kvl::fs
