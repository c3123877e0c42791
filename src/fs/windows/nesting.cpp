// What tells whether one root lies within another on Windows.
#include "fs/windows/native.h"

namespace kvl::fs {

namespace {

std::wstring withBackslashes(std::wstring text) {
    for (wchar_t& c : text)
        if (c == L'/')
            c = L'\\';
    return text;
}

// The folder the path leads to, links and junctions followed; its real path when finalPath is given.
bool identityOf(const std::wstring& path, FolderIdentity& out, std::wstring* finalPath = nullptr) {
    windows::Handle folder(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!folder.valid() || !::GetFileInformationByHandle(folder.get(), &info) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    out = {info.dwVolumeSerialNumber, 0,
           (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    if (!finalPath)
        return true;
    // A volume without a drive letter has no DOS name; its GUID name serves as well.
    for (DWORD volumeName : {VOLUME_NAME_DOS, VOLUME_NAME_GUID}) {
        finalPath->assign(32 * 1024, L'\0');
        DWORD length = ::GetFinalPathNameByHandleW(folder.get(), finalPath->data(),
                                                   static_cast<DWORD>(finalPath->size()), volumeName);
        if (length > 0 && length < finalPath->size()) {
            finalPath->resize(length);
            return true;
        }
    }
    finalPath->clear();
    return true;
}

} // namespace

// CompareStringOrdinal's ignore-case rule is the upcase table NTFS compares names with, one UTF-16 unit at a
// time, so a prefix keeps its length.
bool pathBeginsWith(std::string_view path, std::string_view prefix) {
    std::wstring widePath;
    std::wstring widePrefix;
    if (!windows::widen(path, widePath) || !windows::widen(prefix, widePrefix))
        return path.starts_with(prefix);
    if (widePrefix.size() > widePath.size())
        return false;
    if (widePrefix.empty())
        return true;
    widePath = withBackslashes(std::move(widePath));
    widePrefix = withBackslashes(std::move(widePrefix));
    const int length = static_cast<int>(widePrefix.size());
    return ::CompareStringOrdinal(widePath.data(), length, widePrefix.data(), length, TRUE) == CSTR_EQUAL;
}

// The real path of the folder, from GetFinalPathNameByHandleW (\\?\C:\a\b or \\?\UNC\server\share\a), is cut
// one name at a time until what is left no longer opens: the prefix alone, or a share's server.
std::vector<FolderIdentity> folderAndParents(const std::string& path) {
    std::vector<FolderIdentity> chain;
    std::wstring wide;
    std::wstring current;
    FolderIdentity identity;
    if (path.empty() || windows::win32Path(path, wide) != 0 || !identityOf(wide, identity, &current))
        return chain;
    chain.push_back(identity);
    constexpr std::size_t PrefixLength = 4;
    for (;;) {
        while (!current.empty() && current.back() == L'\\')
            current.pop_back();
        const std::size_t cut = current.rfind(L'\\');
        if (cut == std::wstring::npos || cut < PrefixLength)
            break;
        current.resize(cut + 1);
        if (!identityOf(current, identity) || identity == chain.back())
            break;
        chain.push_back(identity);
    }
    return chain;
}

} // namespace kvl::fs
