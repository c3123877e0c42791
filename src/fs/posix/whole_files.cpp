// The POSIX half of the small whole files the project commands read and write.
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "fs/changes.h"
#include "fs/fs.h"
#include "fs/posix/native.h"
#include "fs/temporary_names.h"

namespace kvl::fs {

namespace {

using posix::Descriptor;
using posix::TemporaryFile;

struct SplitPath {
    std::string folder;
    std::string name;
};

SplitPath split(const std::string& path) {
    std::size_t cut = path.rfind(FolderSeparator);
    if (cut == std::string::npos)
        return {".", path};
    return {cut == 0 ? std::string(1, FolderSeparator) : path.substr(0, cut), path.substr(cut + 1)};
}

// What opening the file for writing in place would have answered, without touching it. The name is the
// file's own, no link: only a regular file is ever replaced.
NativeError checkWritable(int folder, const std::string& name, bool& exists, mode_t& mode) {
    struct stat facts {};
    exists = ::fstatat(folder, name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists) {
        if (errno != ENOENT)
            return errno;
        return ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
    }
    if (NativeError error = posix::notRegularError(facts.st_mode))
        return error;
    mode = facts.st_mode & 07777;
    return ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// Where a folder takes no new file (the user may not write to it, or it has no inode left) a file already
// there that may be written is written in place, as files were before they were replaced fail-safe: over its
// old bytes, then cut to length, so that no block need be found for it. O_NONBLOCK: a FIFO cannot hang it.
NativeError writeInPlace(int folder, const std::string& name, const std::string& bytes) {
    Descriptor out(::openat(folder, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (out.get() < 0)
        return errno;
    struct stat facts {};
    if (::fstat(out.get(), &facts) != 0)
        return errno;
    if (!S_ISREG(facts.st_mode))
        return EINVAL;
    if (NativeError error = posix::writeAll(out.get(), bytes.data(), bytes.size()))
        return error;
    if (::ftruncate(out.get(), static_cast<off_t>(bytes.size())) != 0 || ::fsync(out.get()) != 0)
        return errno;
    return out.close();
}

// A terminal, /dev/null or a pipe cannot be replaced by a file: the bytes go through it. O_NONBLOCK only for
// the opening, so that a FIFO nobody reads fails (ENXIO) instead of hanging; the writes then wait as any do.
NativeError openThrough(const std::string& path, int& fd) {
    Descriptor out(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (out.get() < 0)
        return errno;
    struct stat facts {};
    if (::fstat(out.get(), &facts) != 0)
        return errno;
    if (!S_ISCHR(facts.st_mode) && !S_ISFIFO(facts.st_mode))
        return EINVAL;
    int flags = ::fcntl(out.get(), F_GETFL);
    if (flags < 0 || ::fcntl(out.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return errno;
    fd = out.release();
    return 0;
}

constexpr int LinkLimit = 40; // as the kernel's own

// The file a chain of links ends at, or path itself where it is none: the file that is to be replaced, in
// its own folder. A dangling link ends at the name its file is to take.
NativeError finalFile(const std::string& path, std::string& out) {
    out = path;
    for (int followed = 0; followed <= LinkLimit; ++followed) {
        struct stat facts {};
        if (::lstat(out.c_str(), &facts) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(facts.st_mode))
            return 0;
        std::string points(static_cast<std::size_t>(facts.st_size > 0 ? facts.st_size : 4096) + 1, '\0');
        ssize_t length = ::readlink(out.c_str(), points.data(), points.size());
        if (length < 0)
            return errno;
        points.resize(static_cast<std::size_t>(length));
        out = points.starts_with(FolderSeparator) ? points : split(out).folder + FolderSeparator + points;
    }
    return ELOOP;
}

} // namespace

NativeError readFile(const std::string& path, const std::function<bool(std::string_view)>& consume) {
    Descriptor in(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (in.get() < 0)
        return errno;
    struct stat facts {};
    if (::fstat(in.get(), &facts) != 0)
        return errno;
    if (NativeError error = posix::notRegularError(facts.st_mode))
        return error;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0 || !consume(std::string_view(buffer.data(), static_cast<std::size_t>(got))))
            return 0;
    }
}

bool ordinaryFileExists(const std::string& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode))
        return false;
    std::string name = split(path).name;
    return name.empty() || name.front() != '.';
}

// The pieces go out in writes of this size at least: a report comes a line at a time.
constexpr std::size_t WriteBatch = 64 * 1024;

struct ReplacingFile::State {
    enum class Way { Temporary, InPlace, Through };

    Way way = Way::Temporary;
    std::optional<Descriptor> folder;
    std::string name; // the file's, in folder
    std::optional<Descriptor> out;
    std::string temporary;
    bool exists = false;
    mode_t mode = 0;
    std::string pending; // in place: every byte, until commit
    NativeError error = 0;

    NativeError flush() {
        if (!error)
            error = posix::writeAll(out->get(), pending.data(), pending.size());
        pending.clear();
        return error;
    }

    // Fail-safe: a temporary file beside it, to be renamed over it, where nothing but a regular file is at
    // its name.
    NativeError openReplacing(const std::string& path, bool& opened) {
        SplitPath parts = split(path);
        if (parts.name.empty())
            return EISDIR;
        Descriptor opening(::open(parts.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (opening.get() < 0)
            return errno;
        if (NativeError error = checkWritable(opening.get(), parts.name, exists, mode))
            return error;
        opened = true;
        folder.emplace(opening.release());
        name = std::move(parts.name);
        int fd = -1;
        if (NativeError error = posix::createTemporary(folder->get(), exists ? mode : 0666, fd, temporary)) {
            temporary.clear();
            if (!exists)
                return error;
            way = Way::InPlace;
            return 0;
        }
        CountedChange counted;
        out.emplace(fd);
        holdTemporaryName(temporary);
        return 0;
    }

    NativeError commitTemporary() {
        if (flush())
            return error;
        if (exists && ::fchmod(out->get(), mode) != 0)
            return errno;
        if (::fsync(out->get()) != 0)
            return errno;
        if (NativeError error = out->close())
            return error;
        TemporaryFile replacing(folder->get(), temporary);
        releaseTemporaryName(temporary);
        temporary.clear();
        return replacing.replaceRegular(name);
    }

    ~State() {
        if (temporary.empty())
            return;
        CountedChange counted;
        TemporaryFile removed(folder->get(), temporary);
        releaseTemporaryName(temporary);
    }
};

ReplacingFile::ReplacingFile() = default;
ReplacingFile::~ReplacingFile() = default;

NativeError ReplacingFile::open(const std::string& path, bool& opened) {
    opened = false;
    state_ = std::make_unique<State>();
    struct stat facts {};
    if (::stat(path.c_str(), &facts) == 0) {
        if (S_ISCHR(facts.st_mode) || S_ISFIFO(facts.st_mode)) {
            state_->way = State::Way::Through;
            int fd = -1;
            if (NativeError error = openThrough(path, fd))
                return error;
            state_->out.emplace(fd);
            opened = true;
            return 0;
        }
        if (NativeError error = posix::notRegularError(facts.st_mode))
            return error;
    } else if (errno != ENOENT) {
        return errno;
    }
    std::string file;
    if (NativeError error = finalFile(path, file))
        return error;
    return state_->openReplacing(file, opened);
}

NativeError ReplacingFile::write(std::string_view bytes) {
    if (state_->error)
        return state_->error;
    state_->pending.append(bytes);
    if (state_->way != State::Way::InPlace && state_->pending.size() >= WriteBatch)
        return state_->flush();
    return 0;
}

NativeError ReplacingFile::commit() {
    CountedChange counted;
    State& state = *state_;
    if (state.error)
        return state.error;
    switch (state.way) {
    case State::Way::Temporary:
        return state.commitTemporary();
    case State::Way::InPlace:
        return writeInPlace(state.folder->get(), state.name, state.pending);
    case State::Way::Through:
        if (state.flush())
            return state.error;
        return state.out->close();
    }
    return EINVAL;
}

NativeError writeFileReplacing(const std::string& path, const std::string& bytes, bool& opened) {
    ReplacingFile file;
    if (NativeError error = file.open(path, opened))
        return error;
    file.write(bytes);
    return file.commit();
}

} // namespace kvl::fs
