// The file-system layer: everything that differs between platforms (separators, listing, time stamps,
// attributes, error numbers, the copy itself). fs_posix*.cpp and fs_windows.cpp implement it; nothing outside
// this layer knows which platform it runs on. Failures are values, never exceptions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvl::fs {

#ifdef _WIN32
inline constexpr char FolderSeparator = '\\';
#else
inline constexpr char FolderSeparator = '/';
#endif

// errno on POSIX, GetLastError() on Windows; 0 is success.
using NativeError = int;

// Last-modified time in the platform's own unit (nanoseconds on POSIX, 100 ns FILETIME ticks on Windows),
// compared exactly.
struct FileTime {
    std::int64_t ticks = 0;
    friend auto operator<=>(const FileTime&, const FileTime&) = default;
};

// A time given as seconds and nanoseconds since 1970 (UTC), rounded down to the platform's tick.
FileTime fileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds);

struct FileFacts {
    FileTime modified;
    std::uint64_t length = 0;
};

// An open folder. Files are reached by name relative to it, so paths of any length work and a folder renamed
// under the run is not mixed up with another.
class Folder {
public:
    Folder() = default;
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    static Folder open(const std::string& path, NativeError& error);
    bool isOpen() const;
    const std::string& path() const { return path_; }

    // Platform handle: a descriptor on POSIX; unused on Windows, where path_ is used.
    std::intptr_t handle() const { return handle_; }

private:
    Folder(std::intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    std::intptr_t handle_ = -1;
    std::string path_;
};

// One folder's entries by name, each list in NameOrder. Links to folders are neither subfolders nor files;
// links to files count as files; special files (FIFO, socket, device) are left out.
struct Listing {
    std::vector<std::string> subfolders;
    std::vector<std::string> files;
};

NativeError listFolder(const Folder& folder, Listing& out);

// The collation of both listings: ASCII case-insensitive, the bytes as tie-break.
bool nameLess(std::string_view a, std::string_view b);

// Time and length of a regular file (a link to one is followed). Anything else fails.
NativeError readFacts(const Folder& folder, std::string_view name, FileFacts& out);

// Path forms, for callers that hold no open folder.
NativeError readFacts(const std::string& path, FileFacts& out);
NativeError setModifiedTime(const std::string& path, FileTime time);

// Whether the process could make path its current folder, without changing it.
bool folderEnterable(const std::string& path);

// Attribute bits as Windows has them; on POSIX read-only is the owner's write bit clear, hidden a leading dot.
namespace attributes {
inline constexpr std::uint32_t ReadOnly = 1;
inline constexpr std::uint32_t Hidden = 2;
inline constexpr std::uint32_t System = 4;
inline constexpr std::uint32_t Archive = 32;
} // namespace attributes

// Whether a file (not a folder) of that name exists, whatever its attributes; a link counts as a file.
NativeError findFile(const Folder& folder, std::string_view name, bool& found);
NativeError readAttributes(const Folder& folder, std::string_view name, std::uint32_t& out);
NativeError clearAttributes(const Folder& folder, std::string_view name);

// Creates this one folder; its parent must exist.
NativeError makeFolder(const std::string& path);

// Replaces the target with a copy of the source that carries the source's last-modified time. Fail-safe: the
// bytes go to a temporary file beside the target that is renamed over it, so on any failure the old target is
// untouched and no temporary file is left.
NativeError copyReplacing(const Folder& sourceFolder, std::string_view sourceName, const Folder& targetFolder,
                          std::string_view targetName);

// The file error number of the prompts (53, 67, 70, 71, 75, 76, or another), from one table per platform.
int fileErrorNumber(NativeError error, bool parentFolderExists);

} // namespace kvl::fs
