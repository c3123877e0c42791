// Folders and attributes on POSIX: what is at a target's name, its attributes, and the folders below a root.
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "fs/changes.h"
#include "fs/fs.h"
#include "fs/names.h"
#include "fs/posix/native.h"

namespace kvl::fs {

namespace {

using posix::Descriptor;
using posix::descriptor;
using posix::nameText;

// ELOOP where the name that could not be opened as a folder is a link to one.
NativeError folderOpenError(int parent, const std::string& name, NativeError error) {
    struct stat facts {};
    if (::fstatat(parent, name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(facts.st_mode))
        return error;
    if (::fstatat(parent, name.c_str(), &facts, 0) != 0 || !S_ISDIR(facts.st_mode))
        return error;
    return ELOOP;
}

// Opens the last of a folder's names for reading where it is to be listed and may be read; readable says
// whether it was. Through "name/.", so that the folder's own search permission is asked for, as a listing
// through "." asks for it; no link is followed anywhere on the way.
int openLast(int at, const std::string& name, bool toList, bool& readable) {
    readable = false;
    if (toList) {
        open_how how{};
        how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_NO_SYMLINKS;
        const std::string inside = name + "/.";
        const int fd = static_cast<int>(::syscall(SYS_openat2, at, inside.c_str(), &how, sizeof how));
        // Any failure is told apart as ever, by the open that follows.
        if (fd >= 0) {
            readable = true;
            return fd;
        }
    }
    return ::openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Opens the first count names below the open folder start one by one, never following a link; start itself
// stays open and is opened anew where count is 0. The last is opened as openLast opens it.
NativeError openNames(int start, const std::vector<std::string>& names, std::size_t count, int& fd,
                      bool toList = false, bool* readable = nullptr) {
    int at = start;
    bool opened = false;
    for (std::size_t i = 0; i < count; ++i) {
        int next = openLast(at, names[i], toList && i + 1 == count, opened);
        NativeError error = next < 0 ? folderOpenError(at, names[i], errno) : 0;
        if (at != start)
            ::close(at);
        if (next < 0)
            return error;
        at = next;
    }
    fd = at != start ? at : ::openat(start, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (readable != nullptr)
        *readable = at != start && opened;
    return fd < 0 ? errno : 0;
}

// Opens root, then the first count names below it as openNames does.
NativeError openBelow(const std::string& root, const std::vector<std::string>& names, std::size_t count,
                      int& fd, bool toList = false, bool* readable = nullptr) {
    fd = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || count == 0)
        return fd < 0 ? errno : 0;
    Descriptor top(fd);
    return openNames(top.get(), names, count, fd, toList, readable);
}

bool enterable(int fd) {
    return ::faccessat(fd, ".", X_OK, AT_EACCESS) == 0;
}

std::string pathBelow(const std::string& folder, std::string_view relative) {
    if (folder.empty() || folder.back() == '/')
        return folder + std::string(relative);
    return folder + '/' + std::string(relative);
}

// Whether the permissions let the running user write the file, as the kernel decides it for this process:
// its effective user and groups, and its capabilities. A read-only mount or an immutable file is no matter of
// the file's permissions; the copy meets those itself, with their own error.
bool permitsWriting(int folder, const std::string& name, NativeError& error) {
    error = 0;
    if (::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) == 0)
        return true;
    if (errno == EACCES)
        return false;
    if (errno != EPERM && errno != EROFS)
        error = errno;
    return true;
}

} // namespace

NativeError findFile(const Folder& folder, std::string_view name, bool& found) {
    found = false;
    if (!folder.isOpen())
        return 0;
    struct stat facts {};
    if (::fstatat(descriptor(folder), posix::NameOnStack(name).c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    found = !S_ISDIR(facts.st_mode);
    return 0;
}

// One look that does not follow a link answers findFile; only a link needs a second, to what it leads to.
NativeError readTargetFacts(const Folder& folder, std::string_view name, FileFacts& out, bool& absent) {
    absent = !folder.isOpen();
    if (absent)
        return EBADF;
    const posix::NameOnStack text(name);
    struct stat facts {};
    if (::fstatat(descriptor(folder), text.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0) {
        absent = errno == ENOENT;
        return errno;
    }
    // The existence test looks for a file, and a folder is none; a link, wherever it leads, is one.
    absent = S_ISDIR(facts.st_mode);
    if (S_ISLNK(facts.st_mode) && ::fstatat(descriptor(folder), text.c_str(), &facts, 0) != 0)
        return errno;
    return posix::regularFacts(facts, out);
}

NativeError readAttributes(const Folder& folder, std::string_view name, std::uint32_t& out) {
    out = 0;
    if (!folder.isOpen())
        return ENOENT;
    std::string text = nameText(name);
    struct stat facts {};
    if (::fstatat(descriptor(folder), text.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    // A link is replaced, never written through: only the folder's permission counts for it.
    if (!S_ISLNK(facts.st_mode)) {
        NativeError error = 0;
        if ((facts.st_mode & S_IWUSR) == 0 || !permitsWriting(descriptor(folder), text, error))
            out |= attributes::ReadOnly;
        if (error)
            return error;
    }
    return 0;
}

NativeError clearAttributes(const Folder& folder, std::string_view name) {
    CountedChange counted;
    if (!folder.isOpen())
        return ENOENT;
    std::string text = nameText(name);
    struct stat facts {};
    if (::fstatat(descriptor(folder), text.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (S_ISLNK(facts.st_mode))
        return 0;
    // NOFOLLOW: a link put in its place meanwhile is refused rather than followed.
    if ((facts.st_mode & S_IWUSR) == 0 &&
        ::fchmodat(descriptor(folder), text.c_str(), (facts.st_mode & 07777) | S_IWUSR,
                   AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    // Another's file stays another's: no bit for group or others is given, so the copy is refused here.
    NativeError error = 0;
    if (!permitsWriting(descriptor(folder), text, error))
        return EACCES;
    return error;
}

Folder Folder::openBelow(const std::string& root, std::string_view relative, NativeError& error,
                         bool toList) {
    std::vector<std::string> names = folderNames(relative, "/");
    int fd = -1;
    bool readable = false;
    error = ::kvl::fs::openBelow(root, names, names.size(), fd, toList, &readable);
    if (error)
        return Folder();
    return Folder(fd, root + std::string(relative), posix::traitsAt(fd), posix::deviceOf(fd), readable);
}

// Below an open folder the kind of file system is looked up again only where a mount lies between.
Folder Folder::openBelow(const Folder& from, std::string_view relative, NativeError& error, bool toList) {
    if (!from.isOpen()) {
        error = EBADF;
        return Folder();
    }
    std::vector<std::string> names = folderNames(relative, "/");
    int fd = -1;
    bool readable = false;
    error = openNames(descriptor(from), names, names.size(), fd, toList, &readable);
    if (error)
        return Folder();
    std::uint64_t device = posix::deviceOf(fd);
    FileSystemTraits traits = device != 0 && device == from.device_ ? from.traits_ : posix::traitsAt(fd);
    return Folder(fd, pathBelow(from.path(), relative), traits, device, readable);
}

bool folderBelowExists(const std::string& root, std::string_view relative) {
    std::vector<std::string> names = folderNames(relative, "/");
    int fd = -1;
    if (openBelow(root, names, names.size(), fd) != 0)
        return false;
    Descriptor folder(fd);
    return enterable(folder.get());
}

bool folderBelowExists(const Folder& from, std::string_view relative) {
    std::vector<std::string> names = folderNames(relative, "/");
    int fd = -1;
    if (!from.isOpen() || openNames(descriptor(from), names, names.size(), fd) != 0)
        return false;
    Descriptor folder(fd);
    return enterable(folder.get());
}

bool folderBelowEnterable(const Folder& folder) {
    return folder.isOpen() && enterable(descriptor(folder));
}

NativeError makeFolderBelow(const std::string& root, std::string_view relative) {
    CountedChange counted;
    std::vector<std::string> names = folderNames(relative, "/");
    if (names.empty())
        return ::mkdir(root.c_str(), S_IRWXU) == 0 ? 0 : errno;
    int fd = -1;
    if (NativeError error = openBelow(root, names, names.size() - 1, fd))
        return error;
    Descriptor parent(fd);
    return ::mkdirat(parent.get(), names.back().c_str(), S_IRWXU) == 0 ? 0 : errno;
}

NativeError makeFolderBelow(const Folder& from, std::string_view relative) {
    CountedChange counted;
    std::vector<std::string> names = folderNames(relative, "/");
    if (!from.isOpen())
        return EBADF;
    if (names.empty())
        return EEXIST;
    if (names.size() == 1)
        return ::mkdirat(descriptor(from), names.back().c_str(), S_IRWXU) == 0 ? 0 : errno;
    int fd = -1;
    if (NativeError error = openNames(descriptor(from), names, names.size() - 1, fd))
        return error;
    Descriptor parent(fd);
    return ::mkdirat(parent.get(), names.back().c_str(), S_IRWXU) == 0 ? 0 : errno;
}

// Not counted as a change: nothing read ahead is judged by a folder's own permissions or time.
NativeError finishMadeFolder(const Folder& source, const Folder& target) {
    if (!source.isOpen() || !target.isOpen())
        return EBADF;
    struct stat facts {};
    if (::fstat(descriptor(source), &facts) != 0)
        return errno;
    // The walk's descriptors only name the folders; reached by path, neither is opened again.
    const posix::Reach out = posix::Reach::named(descriptor(target));
    if (NativeError error =
            posix::carryPermissions(posix::Reach::named(descriptor(source)), facts, out, true))
        return error;
    const struct timespec times[2] = {facts.st_atim, facts.st_mtim};
    return ::utimensat(AT_FDCWD, out.path().c_str(), times, 0) == 0 ? 0 : errno;
}

} // namespace kvl::fs
