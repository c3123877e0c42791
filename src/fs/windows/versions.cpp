// The folders of kept versions on Windows: removed without ever following a reparse point, and hidden.
#include "fs/changes.h"
#include "fs/windows/native.h"

namespace kvl::fs {

namespace {

using namespace windows;

// A read-only file or folder is still the versions': its attributes go before it does.
bool writable(const std::wstring& path, DWORD attributes) {
    return !(attributes & FILE_ATTRIBUTE_READONLY) ||
           ::SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
}

NativeError removeEntry(const std::wstring& path, DWORD attributes) {
    if (!writable(path, attributes))
        return lastError();
    bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    if (folder ? ::RemoveDirectoryW(path.c_str()) : ::DeleteFileW(path.c_str()))
        return 0;
    NativeError error = lastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : error;
}

// A reparse point (a junction, a link, a mount point) is removed as the entry it is and never entered, so
// nothing it leads to is touched. Every entry is tried; the answer is the first failure.
NativeError removeTree(const std::wstring& path, DWORD attributes) {
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return removeEntry(path, attributes);
    NativeError first = 0;
    WIN32_FIND_DATAW entry{};
    const std::wstring pattern = path + L"\\*";
    HANDLE search =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            NativeError error = removeTree(path + L"\\" + name, entry.dwFileAttributes);
            if (first == 0)
                first = error;
        } while (::FindNextFileW(search, &entry));
        NativeError ended = lastError();
        ::FindClose(search);
        if (first == 0 && ended != ERROR_NO_MORE_FILES)
            first = ended;
    } else if (NativeError error = lastError(); error != ERROR_FILE_NOT_FOUND) {
        first = error;
    }
    NativeError removed = removeEntry(path, attributes);
    return first != 0 ? first : removed;
}

} // namespace

NativeError removeFolderTree(const Folder& folder, std::string_view name) {
    CountedChange counted;
    std::wstring path;
    if (NativeError error = pathOf(folder, name, path))
        return error;
    NativeError error = 0;
    DWORD attributes = attributesOf(path, error);
    if (error)
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : error;
    return removeTree(path, attributes);
}

NativeError hideFolderBelow(const std::string& root, std::string_view relative) {
    CountedChange counted;
    std::wstring path;
    if (NativeError error = win32Path(joined(root, relative), path))
        return error;
    NativeError error = 0;
    DWORD attributes = attributesOf(path, error);
    if (error)
        return error;
    return ::SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN) ? 0 : lastError();
}

} // namespace kvl::fs
