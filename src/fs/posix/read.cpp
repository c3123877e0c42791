// The reading half of the POSIX file-system layer: open folders, listings, time and length of files.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs/changes.h"
#include "fs/fs.h"
#include "fs/names.h"
#include "fs/posix/native.h"
#include "fs/temporary_names.h"

namespace kvl::fs {

namespace {

// Longest piece of a path handed to one openat; well below PATH_MAX so every piece is accepted.
constexpr std::size_t PathPiece = PATH_MAX / 2;

void closeKeepingErrno(int fd) {
    int saved = errno;
    ::close(fd);
    errno = saved;
}

// The next piece of path from start: whole components, at most PathPiece bytes unless one component is
// longer.
std::size_t pieceEnd(const std::string& path, std::size_t start) {
    std::size_t end = start;
    for (;;) {
        std::size_t next = std::min(path.find('/', end + 1), path.size());
        if (next - start > PathPiece && end > start)
            return end;
        if (next == path.size())
            return next;
        end = next;
    }
}

// open(path) for paths of any length: a path beyond PATH_MAX is opened piece by piece with openat.
int openPath(const std::string& path, int flags) {
    if (path.size() < PATH_MAX)
        return ::open(path.c_str(), flags | O_CLOEXEC);
    int base = AT_FDCWD;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = pieceEnd(path, start);
        bool last = end >= path.size() || path.find_first_not_of('/', end) == std::string::npos;
        std::string piece = path.substr(start, end - start);
        int next = ::openat(base, piece.c_str(), (last ? flags : O_PATH | O_DIRECTORY) | O_CLOEXEC);
        if (base != AT_FDCWD)
            closeKeepingErrno(base);
        if (next < 0)
            return -1;
        base = next;
        if (last)
            return base;
        start = path.find_first_not_of('/', end);
    }
    return base;
}

// The folder that holds the last component of path, and that component; AT_FDCWD for a bare name.
int openParent(const std::string& path, std::string& name) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        name = path;
        return AT_FDCWD;
    }
    name = path.substr(slash + 1);
    return openPath(slash == 0 ? std::string("/") : path.substr(0, slash), O_PATH | O_DIRECTORY);
}

NativeError factsAt(int folder, const char* name, FileFacts& out) {
    struct stat facts {};
    if (::fstatat(folder, name, &facts, 0) != 0)
        return errno;
    return posix::regularFacts(facts, out);
}

// Short paths go straight to the kernel; longer ones through their parent folder.
template <typename Call> NativeError atPath(const std::string& path, Call call) {
    if (path.size() < PATH_MAX)
        return call(AT_FDCWD, path.c_str());
    std::string name;
    int parent = openParent(path, name);
    if (parent < 0)
        return errno;
    NativeError error = call(parent, name.c_str());
    ::close(parent);
    return error;
}

enum class Kind { Folder, File, Other };

Kind kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return Kind::Folder;
    return S_ISREG(mode) ? Kind::File : Kind::Other;
}

// A link counts as a file when it leads to one; a link to a folder is never a subfolder, so the walk cannot
// loop or leave the tree.
Kind kindOfEntry(int folder, const dirent& entry) {
    switch (entry.d_type) {
    case DT_DIR:
        return Kind::Folder;
    case DT_REG:
        return Kind::File;
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return Kind::Other;
    }
    struct stat facts {};
    if (::fstatat(folder, entry.d_name, &facts, AT_SYMLINK_NOFOLLOW) != 0)
        return Kind::Other;
    if (!S_ISLNK(facts.st_mode))
        return kindOf(facts.st_mode);
    if (::fstatat(folder, entry.d_name, &facts, 0) != 0)
        return Kind::Other;
    return S_ISREG(facts.st_mode) ? Kind::File : Kind::Other;
}

} // namespace

Folder::Folder(Folder&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)), traits_(other.traits_), device_(other.device_),
      firstListing_(other.firstListing_.exchange(false)) {
    other.handle_ = -1;
}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        if (handle_ >= 0)
            ::close(static_cast<int>(handle_));
        handle_ = other.handle_;
        path_ = std::move(other.path_);
        traits_ = other.traits_;
        device_ = other.device_;
        firstListing_.store(other.firstListing_.exchange(false));
        other.handle_ = -1;
    }
    return *this;
}

Folder::~Folder() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

// A folder that may be searched but not read still serves for reaching its files by name. Read, it is opened
// through "." inside it, so that its own search permission is asked for, as a listing through "." asks for
// it.
Folder Folder::open(const std::string& path, NativeError& error) {
    if (path.empty()) {
        error = ENOENT;
        return Folder();
    }
    int fd = openPath(path + "/.", O_RDONLY | O_DIRECTORY);
    const bool readable = fd >= 0;
    if (fd < 0 && errno == EACCES)
        fd = openPath(path, O_PATH | O_DIRECTORY);
    if (fd < 0) {
        error = errno;
        return Folder();
    }
    error = 0;
    return Folder(fd, path, posix::traitsAt(fd), posix::deviceOf(fd), readable);
}

Folder Folder::openParent(const std::string& path, std::string& name, NativeError& error) {
    std::size_t slash = path.find_last_of('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (slash == std::string::npos)
        return open(".", error);
    return open(slash == 0 ? std::string("/") : path.substr(0, slash), error);
}

bool Folder::isOpen() const {
    return handle_ >= 0;
}

NativeError listFolder(const Folder& folder, Listing& out) {
    out.subfolders.clear();
    out.files.clear();
    out.links.clear();
    NativeError error = posix::forEachEntry(folder, [&out](int fd, const dirent& entry) {
        if (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN)
            out.links.emplace_back(entry.d_name);
        switch (kindOfEntry(fd, entry)) {
        case Kind::Folder:
            out.subfolders.emplace_back(entry.d_name);
            break;
        case Kind::File:
            if (!isHeldTemporary(entry.d_name))
                out.files.emplace_back(entry.d_name);
            break;
        case Kind::Other:
            break;
        }
    });
    if (error != 0) {
        out.subfolders.clear();
        out.files.clear();
        out.links.clear();
        return error;
    }
    sortByName(out);
    return 0;
}

NativeError readFacts(const Folder& folder, std::string_view name, FileFacts& out) {
    if (!folder.isOpen())
        return EBADF;
    return factsAt(static_cast<int>(folder.handle()), posix::NameOnStack(name).c_str(), out);
}

NativeError readFacts(const std::string& path, FileFacts& out) {
    return atPath(path, [&out](int folder, const char* name) { return factsAt(folder, name, out); });
}

NativeError setModifiedTime(const std::string& path, FileTime time) {
    CountedChange counted;
    const struct timespec times[2] = {{0, UTIME_OMIT}, posix::timespecOf(time)};
    return atPath(path, [&times](int folder, const char* name) {
        return ::utimensat(folder, name, times, 0) == 0 ? 0 : errno;
    });
}

// Looking up "." inside the folder needs the same search permission that chdir asks for.
bool folderEnterable(const std::string& path) {
    if (path.empty())
        return false;
    int fd = openPath(path, O_PATH | O_DIRECTORY);
    if (fd < 0)
        return false;
    int inside = ::openat(fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    if (inside < 0)
        return false;
    ::close(inside);
    return true;
}

} // namespace kvl::fs
