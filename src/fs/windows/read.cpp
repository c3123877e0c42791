// Reading on Windows: open folders, listings, time and length of files.
#include "fs/changes.h"
#include "fs/names.h"
#include "fs/temporary_names.h"
#include "fs/windows/native.h"

namespace kvl::fs {

namespace {

using namespace windows;

// The high half is widened before the shift, since shifting a 32-bit DWORD by 32 is undefined.
// High 1 and low 5 give 4294967301.
std::uint64_t lengthOf(DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Facts as both of Win32's answers give them; a folder is refused.
template <typename Data> NativeError factsOf(const Data& data, FileFacts& out) {
    // Refused before out is touched, so a caller's facts stay as they were.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return ERROR_ACCESS_DENIED;
    out.modified = timeOf(data.ftLastWriteTime);
    out.length = lengthOf(data.nFileSizeHigh, data.nFileSizeLow);
    return 0;
}

NativeError factsOfHandle(HANDLE handle, FileFacts& out) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        return lastError();
    return factsOf(info, out);
}

// A link's own entry tells nothing of the file it leads to; opening it follows it.
NativeError factsThroughLink(const std::wstring& path, FileFacts& out) {
    // Asking for attributes alone and sharing everything keeps this from clashing with programs
    // that have the file open. Backup semantics lets a link to a folder open too, so that factsOf
    // is what refuses it.
    Handle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        return lastError();
    return factsOfHandle(file.get(), out);
}

// Only the exact names . and .. match: .git and ... are ordinary entries. The tests stop at the
// terminating zero, so a one-letter name is never read past its end.
bool isDot(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

void addEntry(const WIN32_FIND_DATAW& entry, Listing& out) {
    if (isDot(entry.cFileName) || (entry.dwFileAttributes & FILE_ATTRIBUTE_DEVICE))
        return;
    bool folder = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    if (isLink(entry))
        out.links.push_back(narrow(entry.cFileName));
    // A link to a folder is reported among the links alone, so descending through subfolders
    // cannot leave the tree or run in a circle. A link to a file goes on and is listed among the
    // files as well.
    if (folder && isLink(entry))
        return;
    std::string name = narrow(entry.cFileName);
    if (!folder && isHeldTemporary(name))
        return;
    (folder ? out.subfolders : out.files).push_back(std::move(name));
}

} // namespace

Folder::Folder(Folder&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)), traits_(other.traits_), device_(other.device_) {
    other.handle_ = -1;
}

// Nothing has to be closed first: on Windows handle_ only marks the folder as open (0) or not
// (-1), which is also why the destructor has no work.
Folder& Folder::operator=(Folder&& other) noexcept {
    handle_ = other.handle_;
    path_ = std::move(other.path_);
    traits_ = other.traits_;
    device_ = other.device_;
    other.handle_ = -1;
    return *this;
}

Folder::~Folder() = default;

// Checks that the path is a folder now but keeps no handle on it. Later calls build their paths
// from path() again, so they must expect the folder to have gone meanwhile.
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
    return Folder(0, path, traitsAt(wide));
}

// The separator stays with the folder: C:\x.txt opens C:\, whereas C: alone would mean the current
// folder of that drive. A bare x.txt opens the current folder, and a path ending in a separator
// gives an empty name.
Folder Folder::openParent(const std::string& path, std::string& name, NativeError& error) {
    std::size_t cut = path.find_last_of("\\/");
    name = cut == std::string::npos ? path : path.substr(cut + 1);
    return open(cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1), error);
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
        NativeError error = lastError();
        // A drive root has no . and .., so an empty one has no entry at all.
        return error == ERROR_FILE_NOT_FOUND ? 0 : error;
    }
    do
        addEntry(entry, out);
    while (::FindNextFileW(search, &entry));
    // Taken before FindClose, which may overwrite the last error.
    NativeError error = lastError();
    ::FindClose(search);
    // A listing broken off midway is dropped whole, so that names not reached are not mistaken for
    // missing files.
    if (error != ERROR_NO_MORE_FILES) {
        out = {};
        return error;
    }
    sortByName(out);
    return 0;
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
        return lastError();
    // The attributes come from the entry itself, so for a reparse point they are asked again
    // through an opened handle.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return factsThroughLink(wide, out);
    return factsOf(data, out);
}

NativeError setModifiedTime(const std::string& path, FileTime time) {
    CountedChange counted;
    std::wstring wide;
    if (NativeError error = win32Path(path, wide))
        return error;
    // The right to write attributes is enough for SetFileTime and is granted on a read-only file
    // too. A link is followed, so the file it leads to gets the time.
    Handle file(::CreateFileW(wide.c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        return lastError();
    FILETIME modified{};
    if (!toFiletime(time, modified))
        return ERROR_INVALID_TIME;
    // The null arguments leave creation and access time alone.
    if (!::SetFileTime(file.get(), nullptr, nullptr, &modified))
        return lastError();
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
    // FILE_TRAVERSE is the same bit as FILE_EXECUTE, so a plain file may open as well; the
    // attribute tells them apart.
    return ::GetFileInformationByHandle(folder.get(), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace kvl::fs
