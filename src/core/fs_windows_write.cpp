// The writing half of the Windows file-system layer: attributes, folder creation, the fail-safe copy and the
// GetLastError table of the prompts.
#include <array>
#include <atomic>
#include <cstdio>
#include <vector>

#include "fs_names.h"
#include "fs_windows.h"

namespace kvl::fs {

namespace {

using namespace windows;

NativeError lastError() {
    return static_cast<NativeError>(::GetLastError());
}

NativeError pathOf(const Folder& folder, std::string_view name, std::wstring& out) {
    if (!folder.isOpen())
        return ERROR_PATH_NOT_FOUND;
    return win32Path(joined(folder.path(), name), out);
}

// Walks root and the first count names below it, each a real folder, not a link to one.
NativeError realFoldersBelow(const std::string& root, const std::vector<std::string>& names,
                             std::size_t count, std::string& path) {
    path = root;
    for (std::size_t i = 0; i < count; ++i) {
        path = joined(path, names[i]);
        std::wstring wide;
        if (NativeError error = win32Path(path, wide))
            return error;
        NativeError error = 0;
        DWORD attributes = attributesOf(wide, error);
        if (error)
            return error;
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || isLink(wide, attributes))
            return ERROR_PATH_NOT_FOUND;
    }
    return 0;
}

// A name of our own, short enough to fit beside any target.
std::wstring temporaryPath(const Folder& folder) {
    static std::atomic<unsigned> counter{0};
    char name[32];
    std::snprintf(name, sizeof name, "~kvl%04lx%04x.tmp", ::GetCurrentProcessId() & 0xffffUL,
                  counter.fetch_add(1) & 0xffffu);
    std::wstring path;
    win32Path(joined(folder.path(), name), path);
    return path;
}

// Removes the temporary file unless the copy reached its move; CopyFileW may have made it read-only.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (path_.empty() || kept_)
            return;
        ::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path_.c_str());
    }
    void hold(std::wstring path) { path_ = std::move(path); }
    const std::wstring& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::wstring path_;
    bool kept_ = false;
};

// CopyFileW gives the copy the source's contents, time and attributes, as the platform's whole-file copy
// does.
NativeError copyToTemporary(const std::wstring& source, const Folder& targetFolder,
                            TemporaryFile& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring path = temporaryPath(targetFolder);
        if (::CopyFileW(source.c_str(), path.c_str(), TRUE)) {
            temporary.hold(std::move(path));
            return 0;
        }
        NativeError error = lastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return error;
    }
    return ERROR_FILE_EXISTS;
}

bool sameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// The copy must be as long as the source and carry its time, whatever the file system did with it. The time
// is only set when it differs: a read-only copy may refuse it under some file systems.
NativeError confirmCopy(const std::wstring& copy, const BY_HANDLE_FILE_INFORMATION& source) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(copy.c_str(), GetFileExInfoStandard, &data))
        return lastError();
    if (data.nFileSizeHigh != source.nFileSizeHigh || data.nFileSizeLow != source.nFileSizeLow)
        return ERROR_HANDLE_EOF;
    if (sameTime(data.ftLastWriteTime, source.ftLastWriteTime))
        return 0;
    Handle file(::CreateFileW(copy.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.valid())
        return lastError();
    return ::SetFileTime(file.get(), nullptr, nullptr, &source.ftLastWriteTime) ? 0 : lastError();
}

// Sharing keeps writers out, but not a change of time: the copy's contents must match the time it carries.
NativeError confirmUnchanged(HANDLE source, const BY_HANDLE_FILE_INFORMATION& before) {
    BY_HANDLE_FILE_INFORMATION after{};
    if (!::GetFileInformationByHandle(source, &after))
        return lastError();
    if (after.nFileSizeHigh != before.nFileSizeHigh || after.nFileSizeLow != before.nFileSizeLow ||
        !sameTime(after.ftLastWriteTime, before.ftLastWriteTime))
        return SourceChanged;
    return 0;
}

// A folder in the file's place is no matter of permission but of the path, as the POSIX side finds it.
NativeError moveError(const std::wstring& target) {
    NativeError error = lastError();
    NativeError ignored = 0;
    DWORD attributes = attributesOf(target, ignored);
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ERROR_DIRECTORY;
    return error;
}

struct ErrorRow {
    NativeError error;
    int number;
};

// ERROR_FILE_NOT_FOUND is not here: it depends on whether the parent folder exists.
constexpr std::array<ErrorRow, 22> ErrorTable{{
    {ERROR_PATH_NOT_FOUND, 76},   {ERROR_INVALID_DRIVE, 76},
    {ERROR_BAD_NETPATH, 76},      {ERROR_TOO_MANY_OPEN_FILES, 67},
    {ERROR_ACCESS_DENIED, 70},    {ERROR_SHARING_VIOLATION, 70},
    {ERROR_LOCK_VIOLATION, 70},   {ERROR_WRITE_PROTECT, 70},
    {ERROR_NOT_READY, 71},        {ERROR_INVALID_NAME, 75},
    {ERROR_BAD_PATHNAME, 75},     {ERROR_FILENAME_EXCED_RANGE, 75},
    {ERROR_DIRECTORY, 75},        {ERROR_FILE_EXISTS, 75},
    {ERROR_ALREADY_EXISTS, 75},   {ERROR_NO_UNICODE_TRANSLATION, 75},
    {ERROR_HANDLE_EOF, 62},       {ERROR_DISK_FULL, 61},
    {ERROR_HANDLE_DISK_FULL, 61}, {ERROR_CRC, 57},
    {ERROR_IO_DEVICE, 57},        {ERROR_SEEK, 57},
}};

} // namespace

NativeError findFile(const Folder& folder, std::string_view name, bool& found) {
    found = false;
    std::wstring path;
    if (NativeError error = pathOf(folder, name, path))
        return error == ERROR_PATH_NOT_FOUND ? 0 : error;
    NativeError error = 0;
    DWORD attributes = attributesOf(path, error);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return 0;
    if (error)
        return error;
    found = !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    return 0;
}

NativeError readAttributes(const Folder& folder, std::string_view name, std::uint32_t& out) {
    out = 0;
    std::wstring path;
    if (NativeError error = pathOf(folder, name, path))
        return error;
    NativeError error = 0;
    DWORD attributes = attributesOf(path, error);
    if (!error)
        out = attributes;
    return error;
}

NativeError clearAttributes(const Folder& folder, std::string_view name) {
    std::wstring path;
    if (NativeError error = pathOf(folder, name, path))
        return error;
    return ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL) ? 0 : lastError();
}

bool folderBelowExists(const std::string& root, std::string_view relative) {
    std::vector<std::string> names = folderNames(relative, "\\/");
    std::string path;
    return realFoldersBelow(root, names, names.size(), path) == 0 && folderEnterable(path);
}

NativeError makeFolderBelow(const std::string& root, std::string_view relative) {
    std::vector<std::string> names = folderNames(relative, "\\/");
    std::string path = root;
    if (!names.empty()) {
        if (NativeError error = realFoldersBelow(root, names, names.size() - 1, path))
            return error;
        path = joined(path, names.back());
    }
    std::wstring wide;
    if (NativeError error = win32Path(path, wide))
        return error;
    return ::CreateDirectoryW(wide.c_str(), nullptr) ? 0 : lastError();
}

NativeError copyReplacing(const Folder& sourceFolder, std::string_view sourceName, const Folder& targetFolder,
                          std::string_view targetName) {
    std::wstring source;
    std::wstring target;
    if (NativeError error = pathOf(sourceFolder, sourceName, source))
        return error;
    if (NativeError error = pathOf(targetFolder, targetName, target))
        return error;
    // Held open without write sharing, the source cannot change between its facts and its copy.
    Handle in(::CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr));
    if (!in.valid())
        return lastError();
    BY_HANDLE_FILE_INFORMATION facts{};
    if (!::GetFileInformationByHandle(in.get(), &facts))
        return lastError();

    TemporaryFile temporary;
    if (NativeError error = copyToTemporary(source, targetFolder, temporary))
        return error;
    if (NativeError error = confirmUnchanged(in.get(), facts))
        return error;
    if (NativeError error = confirmCopy(temporary.path(), facts))
        return error;
    // The move replaces a link at the target itself, never what it points to.
    if (!::MoveFileExW(temporary.path().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        return moveError(target);
    temporary.keep();
    return 0;
}

int fileErrorNumber(NativeError error, bool parentFolderExists) {
    if (error == ERROR_FILE_NOT_FOUND)
        return parentFolderExists ? 53 : 76;
    for (const ErrorRow& row : ErrorTable)
        if (row.error == error)
            return row.number;
    // Codes outside Win32's own range (HRESULTs) share one number; their messages tell them apart.
    return error > 0 && error < 100'000 ? 1000 + error : 100'999;
}

} // namespace kvl::fs
