// What the POSIX files of the file-system layer share, for them only: descriptors and the names handed to the
// kernel, temporary files beside the file they are to replace (native.cpp), and the steps of the fail-safe
// copy that copyReplacing and the prepared copies both take (copy.cpp), and the read-back of verified copies
// (read_back.cpp).
#pragma once

#include <cerrno>
#include <climits>
#include <cstddef>
#include <dirent.h>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

#include "fs/fs.h"

namespace kvl::fs {
class ContentHash;
class CopyPieces;
} // namespace kvl::fs

namespace kvl::fs::posix {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now, so that a failure of the last write-back is seen.
    NativeError close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

inline int descriptor(const Folder& folder) {
    return static_cast<int>(folder.handle());
}

// A buffer of the calling thread's own for one place in the code (Site), made at its first use there. Not a
// thread_local object itself: that would lie in every thread's static storage, zeroed (so resident) as each
// thread starts, whether or not the thread ever uses it.
template <typename Buffer, typename Site> Buffer& threadBuffer() {
    static thread_local const std::unique_ptr<Buffer> buffer = std::make_unique_for_overwrite<Buffer>();
    return *buffer;
}

// The kernel wants names NUL-terminated, which a string_view does not promise.
inline std::string nameText(std::string_view name) {
    return std::string(name);
}

// The same on the stack for a name no longer than a folder may hold, for the looks taken at every file of a
// walk: a long name would otherwise cost an allocation a look.
class NameOnStack {
public:
    explicit NameOnStack(std::string_view name) {
        if (name.size() < sizeof shortName_) {
            name.copy(shortName_, name.size());
            shortName_[name.size()] = 0;
            text_ = shortName_;
        } else {
            longName_ = name;
            text_ = longName_.c_str();
        }
    }
    NameOnStack(const NameOnStack&) = delete;
    NameOnStack& operator=(const NameOnStack&) = delete;
    const char* c_str() const { return text_; }

private:
    char shortName_[NAME_MAX + 1];
    std::string longName_;
    const char* text_;
};

inline FileTime timeOf(const struct timespec& time) {
    return fileTimeFromUnix(time.tv_sec, time.tv_nsec);
}

inline struct timespec timespecOf(FileTime time) {
    return {static_cast<time_t>(time.seconds), static_cast<long>(time.nanoseconds)};
}

// Hands each entry of the folder but "." and ".." to visit, with a descriptor of the folder for further
// looks; the answer is the failure that ended the reading, if any.
NativeError forEachEntry(const Folder& folder, const std::function<void(int fd, const dirent& entry)>& visit);

// The device the open file fd lies on; 0 where fstat fails.
std::uint64_t deviceOf(int fd);

// The name of the file system the open folder fd lies on (fileSystemName), and its traits.
std::string fileSystemNameAt(int fd);
FileSystemTraits traitsAt(int fd);

// What the layer answers where only a regular file will do: 0 for one, EISDIR for a folder, EINVAL for
// anything else.
inline NativeError notRegularError(mode_t mode) {
    if (S_ISDIR(mode))
        return EISDIR;
    return S_ISREG(mode) ? 0 : EINVAL;
}

// The facts of what stat found, where it is a regular file (else notRegularError's answer).
inline NativeError regularFacts(const struct stat& facts, FileFacts& out) {
    if (NativeError error = notRegularError(facts.st_mode))
        return error;
    out.modified = timeOf(facts.st_mtim);
    out.length = static_cast<std::uint64_t>(facts.st_size);
    return 0;
}

// The next name of the layer's pattern (isTemporaryName): a name of its own, short enough for any folder,
// since a 255-byte name beside it leaves no room for a suffix.
std::string temporaryName();

// Creates a file of such a name exclusively, never through a link, with the given permission bits.
NativeError createTemporary(int folder, mode_t mode, int& fd, std::string& name);

// Removes the temporary file unless it was renamed over its target.
class TemporaryFile {
public:
    TemporaryFile(int folder, std::string name) : folder_(folder), name_(std::move(name)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    // The rename replaces a link at the target itself, never what it points to.
    NativeError replace(const std::string& target);
    // The same where only a regular file, or nothing, may stand at the target: whatever else has come to
    // stand there since it was looked at is left as it is.
    NativeError replaceRegular(const std::string& target);

private:
    int folder_;
    std::string name_;
    bool kept_ = false;
};

// Writes every byte, however many calls the kernel takes for them.
NativeError writeAll(int out, const char* bytes, std::size_t length);

// Read once and kept: reading it means setting it, which must not race with a file being created.
mode_t currentUmask();

// Opens a regular file for reading and answers its facts; anything else fails, a FIFO without hanging.
NativeError openSource(int folder, std::string_view name, int& fd, struct stat& facts);

// A file as the calls that carry permissions reach it: through a descriptor that may read it or, where the
// descriptor only names it (O_PATH, which those calls refuse), by the path /proc gives the descriptor. That
// path leads to the very file the descriptor names, so nothing is opened again and no rename can step in.
class Reach {
public:
    static Reach readable(int fd) { return Reach(fd, {}); }
    static Reach named(int fd) { return Reach(fd, "/proc/self/fd/" + std::to_string(fd)); }
    int fd() const { return fd_; }
    // Empty for a readable descriptor.
    const std::string& path() const { return path_; }

private:
    Reach(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    std::string path_;
};

// Gives out the source's owner and group (where the running user may), permission bits with any POSIX ACL
// (a folder's default ACL too, where both are reached by path), and user.* extended attributes, each as far
// as out's file system holds it. madePrivate: out was made with fewer bits than the source's (a folder made
// 0700), so the bits are always given.
NativeError carryPermissions(const Reach& in, const struct stat& source, const Reach& out, bool madePrivate);

// A file without a name in the folder, with the source's permission bits; -1 with errno where there is none.
int openUnnamed(int folder, const struct stat& source);

// The bytes (holes kept as holes), the proof that the source held still meanwhile, then what carryPermissions
// gives and its times. coarseSource: the source lies where no change time is kept (FAT, exFAT), so its first
// and last bytes are read again and compared with the copy's. verify: the copy is read back and compared
// with what was read of the source (copyReplacing); goOn as copyReplacing's.
NativeError copyThrough(int in, const struct stat& source, int out, bool coarseSource, bool verify,
                        const CopyGoOn& goOn);

// copyThrough but for the read-back: read, where given, takes the source's bytes as they are read.
NativeError writeThrough(int in, const struct stat& source, int out, bool coarseSource, ContentHash* read,
                         CopyPieces& pieces);

// A verified copy as the device holds it: written out (where that is refused, or on a network file system,
// synced), dropped from the page cache, read again and compared with read; CopyNotVerified where it differs.
NativeError confirmReadBack(int out, off_t length, const ContentHash& read, CopyPieces& pieces);
// Begins writing a copy out, so that the device has it while the thread goes on to the next.
void startWriteOut(int out);
// One copy of a batch confirmed at once, and what its confirmation met.
struct ReadBack {
    int out = -1;
    off_t length = 0;
    const ContentHash* read = nullptr;
    NativeError error = 0;
};
// confirmReadBack for each copy of a batch of at most MostConfirmedAtOnce copies and MostConfirmedBytes,
// their reads sent together.
void confirmReadBacks(std::span<ReadBack> batch);

// Puts a complete file without a name at the target's name, replacing whatever is there; out is closed.
// Where the folder keeps coarse times (resolution), the time is the source's, modified, on the final name.
// keepIn, when not -1, is the folder the replaced file is kept in (copyReplacing). Without replacing, a name
// taken answers EEXIST and leaves what is there.
NativeError linkInPlace(Descriptor& out, int folder, const std::string& target, FileTime modified,
                        TimeResolution resolution, int keepIn, bool replacing = true);

} // namespace kvl::fs::posix
