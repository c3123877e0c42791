// The layer's own temporary files that a killed run left in a folder, found and removed on Windows.
#include "fs/changes.h"
#include "fs/temporary_names.h"
#include "fs/windows/native.h"

namespace kvl::fs {

namespace {

using namespace windows;

// A link or a folder of that name is not ours.
bool isRegularFile(DWORD attributes) {
    return !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

// A run of another process still going (one into a folder inside this target, say) writes under it; a killed
// run's process is gone. A process we may not open is still one.
bool anotherRunWrites(std::string_view name) {
    const DWORD process = temporaryNameProcess(name);
    if (process == 0 || process == ::GetCurrentProcessId())
        return false;
    HANDLE handle = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    if (handle == nullptr)
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = ::GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
    ::CloseHandle(handle);
    return running;
}

} // namespace

// Every volume ignores letter case here.
bool namesExact(const Folder&) {
    return false;
}

// Asked for by their pattern, the temporaries alone are listed: seen is left as it is.
NativeError listTemporaries(const Folder& folder, std::vector<std::string>& names, NamesSeen*) {
    names.clear();
    std::wstring pattern;
    if (NativeError error = pathOf(folder, ".kvl-*.tmp", pattern))
        return error;
    WIN32_FIND_DATAW entry{};
    HANDLE search =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        NativeError error = lastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : error;
    }
    do {
        std::string name = narrow(entry.cFileName);
        if (isTemporaryName(name) && isRegularFile(entry.dwFileAttributes))
            names.push_back(std::move(name));
    } while (::FindNextFileW(search, &entry));
    NativeError error = lastError();
    ::FindClose(search);
    return error == ERROR_NO_MORE_FILES ? 0 : error;
}

// A read-only leftover is still ours: its attributes go before it does.
NativeError removeTemporary(const Folder& folder, std::string_view name) {
    CountedChange counted;
    std::wstring path;
    if (NativeError error = pathOf(folder, name, path))
        return error;
    NativeError error = 0;
    DWORD attributes = attributesOf(path, error);
    if (error)
        return error == ERROR_FILE_NOT_FOUND ? 0 : error;
    if (!isTemporaryName(name) || temporaryNameHeld(name) || anotherRunWrites(name) ||
        !isRegularFile(attributes))
        return 0;
    if ((attributes & FILE_ATTRIBUTE_READONLY) && !::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL))
        return lastError();
    return ::DeleteFileW(path.c_str()) ? 0 : lastError();
}

} // namespace kvl::fs
