// What a copy and a made folder carry beside their bytes on POSIX: owner and group, permission bits with any
// POSIX ACL (through libacl, as cp -a does), and the user's extended attributes. A target file system that
// cannot hold one of them keeps what it gives itself; the bits given are never wider than the source's.
#include <acl/libacl.h>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "fs/posix/native.h"

namespace kvl::fs::posix {

namespace {

// FAT and other file systems without owners, modes, ACLs or extended attributes; EPERM where the running
// user may not give a file away.
bool cannotHold(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS || error == EPERM || error == EINVAL;
}

constexpr std::string_view AccessAcl = "system.posix_acl_access";
constexpr std::string_view DefaultAcl = "system.posix_acl_default";
constexpr std::string_view UserPrefix = "user.";

ssize_t listAttributes(const Reach& file, char* list, std::size_t size) {
    return file.path().empty() ? ::flistxattr(file.fd(), list, size)
                               : ::listxattr(file.path().c_str(), list, size);
}

ssize_t getAttribute(const Reach& file, const std::string& name, void* value, std::size_t size) {
    return file.path().empty() ? ::fgetxattr(file.fd(), name.c_str(), value, size)
                               : ::getxattr(file.path().c_str(), name.c_str(), value, size);
}

int setAttribute(const Reach& file, const std::string& name, const void* value, std::size_t size) {
    return file.path().empty() ? ::fsetxattr(file.fd(), name.c_str(), value, size, 0)
                               : ::setxattr(file.path().c_str(), name.c_str(), value, size, 0);
}

acl_t accessAcl(const Reach& file) {
    return file.path().empty() ? ::acl_get_fd(file.fd())
                               : ::acl_get_file(file.path().c_str(), ACL_TYPE_ACCESS);
}

int changeMode(const Reach& file, mode_t mode) {
    return file.path().empty() ? ::fchmod(file.fd(), mode) : ::chmod(file.path().c_str(), mode);
}

// By path libacl carries a folder's default ACL as well, which no descriptor call reaches.
int copyAcls(const Reach& in, const Reach& out) {
    if (in.path().empty() && out.path().empty())
        return ::perm_copy_fd("", in.fd(), "", out.fd(), nullptr);
    const std::string from = in.path().empty() ? Reach::named(in.fd()).path() : in.path();
    const std::string to = out.path().empty() ? Reach::named(out.fd()).path() : out.path();
    return ::perm_copy_file(from.c_str(), to.c_str(), nullptr);
}

// The names of the source's extended attributes; none where its file system keeps none.
NativeError attributeNames(const Reach& file, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> list;
    for (;;) {
        ssize_t size = listAttributes(file, nullptr, 0);
        if (size < 0)
            return cannotHold(errno) ? 0 : errno;
        if (size == 0)
            return 0;
        list.resize(static_cast<std::size_t>(size));
        size = listAttributes(file, list.data(), list.size());
        if (size >= 0) {
            list.resize(static_cast<std::size_t>(size));
            break;
        }
        if (errno != ERANGE)
            return errno;
    }
    for (std::size_t at = 0; at < list.size();) {
        std::string name(list.data() + at);
        at += name.size() + 1;
        names.push_back(std::move(name));
    }
    return 0;
}

NativeError copyAttribute(const Reach& in, const Reach& out, const std::string& name) {
    std::vector<char> value;
    for (;;) {
        ssize_t size = getAttribute(in, name, nullptr, 0);
        if (size < 0)
            return errno == ENODATA ? 0 : errno;
        value.resize(static_cast<std::size_t>(size));
        size = getAttribute(in, name, value.data(), value.size());
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            break;
        }
        if (errno != ERANGE)
            return errno;
    }
    if (setAttribute(out, name, value.data(), value.size()) != 0 && !cannotHold(errno))
        return errno;
    return 0;
}

// The owner goes first: a change of owner clears the set-id bits that the permissions then give.
NativeError giveOwner(const Reach& out, const struct stat& source) {
    if (source.st_uid == ::geteuid() && source.st_gid == ::getegid())
        return 0;
    if (::fchownat(out.fd(), "", source.st_uid, source.st_gid, AT_EMPTY_PATH) != 0 && !cannotHold(errno))
        return errno;
    return 0;
}

// The permission bits that a file system without ACLs may be given for a source with one: the owning group's
// own entry, within the mask, stands for the group, so no user or group named in the ACL is given to all.
mode_t modeWithoutAcl(const Reach& in, const struct stat& source) {
    mode_t mode = source.st_mode & 07777;
    acl_t acl = accessAcl(in);
    if (acl == nullptr)
        return mode & ~S_IRWXG;
    mode_t group = 0;
    mode_t mask = S_IRWXG;
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        acl_permset_t permissions;
        if (::acl_get_tag_type(entry, &tag) != 0 || ::acl_get_permset(entry, &permissions) != 0)
            continue;
        mode_t bits = (::acl_get_perm(permissions, ACL_READ) == 1 ? S_IRGRP : 0) |
                      (::acl_get_perm(permissions, ACL_WRITE) == 1 ? S_IWGRP : 0) |
                      (::acl_get_perm(permissions, ACL_EXECUTE) == 1 ? S_IXGRP : 0);
        if (tag == ACL_GROUP_OBJ)
            group = bits;
        else if (tag == ACL_MASK)
            mask = bits;
    }
    ::acl_free(acl);
    return (mode & ~S_IRWXG) | (group & mask);
}

NativeError giveMode(const Reach& out, mode_t mode) {
    if (changeMode(out, mode) != 0 && !cannotHold(errno))
        return errno;
    return 0;
}

// An ACL goes through libacl, which gives the bits with it; without one the bits alone, and only where the
// umask took some of them away when the file was made.
NativeError givePermissions(const Reach& in, const struct stat& source, const Reach& out, bool hasAcl,
                            bool madePrivate) {
    if (!hasAcl) {
        mode_t mode = source.st_mode & 07777;
        if (!madePrivate && (mode & (currentUmask() | S_ISUID | S_ISGID | S_ISVTX)) == 0)
            return 0;
        return giveMode(out, mode);
    }
    if (copyAcls(in, out) == 0)
        return 0;
    if (!cannotHold(errno))
        return errno;
    return giveMode(out, modeWithoutAcl(in, source));
}

} // namespace

NativeError carryPermissions(const Reach& in, const struct stat& source, const Reach& out, bool madePrivate) {
    std::vector<std::string> names;
    if (NativeError error = attributeNames(in, names))
        return error;
    if (NativeError error = giveOwner(out, source))
        return error;
    bool hasAcl = false;
    for (const std::string& name : names) {
        if (name == AccessAcl || name == DefaultAcl)
            hasAcl = true;
        else if (std::string_view(name).starts_with(UserPrefix))
            if (NativeError error = copyAttribute(in, out, name))
                return error;
    }
    return givePermissions(in, source, out, hasAcl, madePrivate);
}

} // namespace kvl::fs::posix
