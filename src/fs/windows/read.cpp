// The reading half of the Windows file-system layer: paths and text, open folders, listings, facts, times.
#include <algorithm>

#include "fs/windows/native.h"

namespace kvl::fs {

namespace {

using namespace windows;

// FILETIME counts from 1601; the Unix epoch is this many ticks later.
constexpr std::int64_t UnixEpochTicks = 116'444'736'000'000'000;
constexpr std::int64_t TicksPerSecond = 10'000'000;

// Below this the plain path works for every call, folder creation included (MAX_PATH less an 8.3 name).
constexpr std::size_t PlainPathLimit = MAX_PATH - 12;

bool isDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// A drive or share, then names joined by single backslashes, none of them . or ..: nothing for Win32's path
// parsing to resolve. Given the \\?\ prefix it is taken as written, so a listed name such as "aux.c",
// "CON" or one ending in a dot or blank is that file, not a device or another name.
bool isCanonicalAbsolute(std::wstring_view path) {
    std::size_t start = 0;
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\' && isDriveLetter(path[0]))
        start = 3;
    else if (path.size() > 2 && path.starts_with(L"\\\\") && path[2] != L'?' && path[2] != L'.')
        start = 2;
    else
        return false;
    if (path.find(L'/') != std::wstring_view::npos)
        return false;
    while (start < path.size()) {
        std::size_t end = std::min(path.find(L'\\', start), path.size());
        std::wstring_view name = path.substr(start, end - start);
        if (name.empty() || name == L"." || name == L"..")
            return false;
        start = end + 1;
    }
    return true;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::uint64_t lengthOf(DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

NativeError factsOfHandle(HANDLE handle, FileFacts& out) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        return static_cast<NativeError>(::GetLastError());
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return ERROR_ACCESS_DENIED;
    out.modified = FileTime{ticksOf(info.ftLastWriteTime)};
    out.length = lengthOf(info.nFileSizeHigh, info.nFileSizeLow);
    return 0;
}

// A link's own entry tells nothing of the file it leads to; opening it follows it.
NativeError factsThroughLink(const std::wstring& path, FileFacts& out) {
    Handle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        return static_cast<NativeError>(::GetLastError());
    return factsOfHandle(file.get(), out);
}

bool isDot(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

void addEntry(const WIN32_FIND_DATAW& entry, Listing& out) {
    if (isDot(entry.cFileName) || (entry.dwFileAttributes & FILE_ATTRIBUTE_DEVICE))
        return;
    bool folder = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    if (folder && isLink(entry))
        return;
    (folder ? out.subfolders : out.files).push_back(narrow(entry.cFileName));
}

} // namespace

namespace windows {

bool widen(std::string_view text, std::wstring& out) {
    out.clear();
    if (text.empty())
        return true;
    int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                     static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0)
        return false;
    out.resize(static_cast<std::size_t>(size));
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                          out.data(), size);
    return true;
}

std::string narrow(std::wstring_view text) {
    if (text.empty())
        return {};
    int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                     nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(size, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                          nullptr);
    return out;
}

NativeError win32Path(std::string_view path, std::wstring& out) {
    if (!widen(path, out))
        return ERROR_NO_UNICODE_TRANSLATION;
    if (out.starts_with(L"\\\\?\\"))
        return 0;
    if (isCanonicalAbsolute(out)) {
        out = (out[1] == L':' ? L"\\\\?\\" : L"\\\\?\\UNC") + out.substr(out[1] == L':' ? 0 : 1);
        return 0;
    }
    if (out.size() < PlainPathLimit)
        return 0;
    DWORD size = ::GetFullPathNameW(out.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return static_cast<NativeError>(::GetLastError());
    std::wstring full(size, L'\0');
    size = ::GetFullPathNameW(out.c_str(), size, full.data(), nullptr);
    full.resize(size);
    if (full.starts_with(L"\\\\"))
        out = L"\\\\?\\UNC" + full.substr(1);
    else
        out = L"\\\\?\\" + full;
    return 0;
}

std::string joined(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && !isSeparator(out.back()))
        out += FolderSeparator;
    out += name;
    return out;
}

// Only name surrogates (symbolic links, junctions) lead elsewhere; other reparse points, such as the
// placeholders of cloud storage, are the file or folder itself. Wine gives its links no tag at all.
bool isLink(const WIN32_FIND_DATAW& entry) {
    DWORD tag = entry.dwReserved0;
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (tag == 0 || IsReparseTagNameSurrogate(tag));
}

bool isLink(const std::wstring& path, DWORD attributes) {
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    WIN32_FIND_DATAW entry{};
    HANDLE search =
        ::FindFirstFileExW(path.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return true;
    ::FindClose(search);
    return isLink(entry);
}

DWORD attributesOf(const std::wstring& path, NativeError& error) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    error = attributes == INVALID_FILE_ATTRIBUTES ? static_cast<NativeError>(::GetLastError()) : 0;
    return attributes;
}

} // namespace windows

FileTime fileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
    std::int64_t hundreds = nanoseconds / 100 - (nanoseconds % 100 < 0 ? 1 : 0);
    return FileTime{UnixEpochTicks + seconds * TicksPerSecond + hundreds};
}

Folder::Folder(Folder&& other) noexcept : handle_(other.handle_), path_(std::move(other.path_)) {
    other.handle_ = -1;
}

Folder& Folder::operator=(Folder&& other) noexcept {
    handle_ = other.handle_;
    path_ = std::move(other.path_);
    other.handle_ = -1;
    return *this;
}

Folder::~Folder() = default;

Folder Folder::open(const std::string& path, NativeError& error) {
    std::wstring wide;
    error = win32Path(path, wide);
    if (error)
        return {};
    DWORD attributes = attributesOf(wide, error);
    if (error)
        return {};
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = ERROR_DIRECTORY;
        return {};
    }
    return Folder(0, path);
}

bool Folder::isOpen() const {
    return handle_ >= 0;
}

NativeError listFolder(const Folder& folder, Listing& out) {
    out = {};
    if (!folder.isOpen())
        return ERROR_PATH_NOT_FOUND;
    std::wstring pattern;
    if (NativeError error = win32Path(joined(folder.path(), "*"), pattern))
        return error;
    WIN32_FIND_DATAW entry{};
    HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        NativeError error = static_cast<NativeError>(::GetLastError());
        // A drive root has no . and .., so an empty one has no entry at all.
        return error == ERROR_FILE_NOT_FOUND ? 0 : error;
    }
    do
        addEntry(entry, out);
    while (::FindNextFileW(search, &entry));
    NativeError error = static_cast<NativeError>(::GetLastError());
    ::FindClose(search);
    if (error != ERROR_NO_MORE_FILES) {
        out = {};
        return error;
    }
    std::sort(out.subfolders.begin(), out.subfolders.end(), nameLess);
    std::sort(out.files.begin(), out.files.end(), nameLess);
    return 0;
}

// ERROR_DIRECTORY: the name is there but is no folder, as ENOTDIR on POSIX.
bool isNotFound(NativeError error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY ||
           error == ERROR_INVALID_DRIVE;
}

bool nameLess(std::string_view a, std::string_view b) {
    std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        auto x = static_cast<unsigned char>(lowerAscii(a[i]));
        auto y = static_cast<unsigned char>(lowerAscii(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

NativeError readFacts(const Folder& folder, std::string_view name, FileFacts& out) {
    if (!folder.isOpen())
        return ERROR_PATH_NOT_FOUND;
    return readFacts(joined(folder.path(), name), out);
}

NativeError readFacts(const std::string& path, FileFacts& out) {
    std::wstring wide;
    if (NativeError error = win32Path(path, wide))
        return error;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data))
        return static_cast<NativeError>(::GetLastError());
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return factsThroughLink(wide, out);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return ERROR_ACCESS_DENIED;
    out.modified = FileTime{ticksOf(data.ftLastWriteTime)};
    out.length = lengthOf(data.nFileSizeHigh, data.nFileSizeLow);
    return 0;
}

NativeError setModifiedTime(const std::string& path, FileTime time) {
    std::wstring wide;
    if (NativeError error = win32Path(path, wide))
        return error;
    Handle file(::CreateFileW(wide.c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        return static_cast<NativeError>(::GetLastError());
    FILETIME modified = fileTimeOf(time);
    if (!::SetFileTime(file.get(), nullptr, nullptr, &modified))
        return static_cast<NativeError>(::GetLastError());
    return 0;
}

// Opens the folder as SetCurrentDirectoryW does (traverse right, any sharing), so the answer is the same.
bool folderEnterable(const std::string& path) {
    std::wstring wide;
    if (path.empty() || win32Path(path, wide) != 0)
        return false;
    Handle folder(::CreateFileW(wide.c_str(), FILE_TRAVERSE | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.valid())
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(folder.get(), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace kvl::fs
