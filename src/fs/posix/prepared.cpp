// Copies prepared ahead on POSIX: an open file without a name, which the kernel drops with its descriptor.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "fs/changes.h"
#include "fs/content_hash.h"
#include "fs/copy_pieces.h"
#include "fs/fs.h"
#include "fs/posix/native.h"

namespace kvl::fs {

namespace {

using posix::Descriptor;
using posix::descriptor;

// The change time moves with every write, truncation, chmod or utimensat, so an equal stamp means that
// nothing was done to the file.
PreparedCopy::Stamp stampOf(const struct stat& facts) {
    return {static_cast<std::uint64_t>(facts.st_dev), static_cast<std::uint64_t>(facts.st_ino),
            static_cast<std::uint64_t>(facts.st_size), posix::timeOf(facts.st_mtim),
            posix::timeOf(facts.st_ctim)};
}

} // namespace

PreparedCopy::PreparedCopy(PreparedCopy&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), replaced_(std::exchange(other.replaced_, -1)),
      stamp_(other.stamp_), unconfirmed_(std::move(other.unconfirmed_)) {}

PreparedCopy& PreparedCopy::operator=(PreparedCopy&& other) noexcept {
    if (this != &other) {
        if (handle_ >= 0)
            ::close(static_cast<int>(handle_));
        if (replaced_ >= 0)
            ::close(static_cast<int>(replaced_));
        handle_ = std::exchange(other.handle_, -1);
        replaced_ = std::exchange(other.replaced_, -1);
        stamp_ = other.stamp_;
        unconfirmed_ = std::move(other.unconfirmed_);
    }
    return *this;
}

PreparedCopy::~PreparedCopy() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
    if (replaced_ >= 0)
        ::close(static_cast<int>(replaced_));
}

bool PreparedCopy::madeFrom(const Folder& folder, std::string_view name) const {
    struct stat facts {};
    if (!folder.isOpen() || ::fstatat(descriptor(folder), posix::nameText(name).c_str(), &facts, 0) != 0)
        return false;
    return S_ISREG(facts.st_mode) && stampOf(facts) == stamp_;
}

bool canPrepareCopies() {
    // Read here, on the thread that starts the preparing, before any other thread creates files.
    posix::currentUmask();
    return true;
}

namespace {

// The source opened (its stamp taken) and an unnamed file made in the target folder for its bytes.
NativeError openCopyEnds(const Folder& sourceFolder, std::string_view sourceName, const Folder& targetFolder,
                         PreparedCopy::Stamp& stamp, int& in, int& unnamed, struct stat& source) {
    if (!sourceFolder.isOpen() || !targetFolder.isOpen())
        return ENOENT;
    if (NativeError error = posix::openSource(descriptor(sourceFolder), sourceName, in, source))
        return error;
    stamp = stampOf(source);
    unnamed = posix::openUnnamed(descriptor(targetFolder), source);
    return unnamed < 0 ? errno : 0;
}

} // namespace

NativeError prepareCopy(const Folder& sourceFolder, std::string_view sourceName, const Folder& targetFolder,
                        PreparedCopy& out, bool& declined, bool verify, const CopyGoOn& goOn) {
    out = PreparedCopy();
    declined = true;
    int inFd = -1;
    int unnamedFd = -1;
    struct stat source {};
    NativeError error =
        openCopyEnds(sourceFolder, sourceName, targetFolder, out.stamp_, inFd, unnamedFd, source);
    Descriptor in(inFd);
    Descriptor unnamed(unnamedFd);
    if (error)
        return error;
    error = posix::copyThrough(in.get(), source, unnamed.get(), sourceFolder.timeResolution() != ExactTimes,
                               verify, goOn);
    declined = isShortage(error) || error == CopyStopped;
    if (error)
        return error;
    out.handle_ = unnamed.release();
    return 0;
}

NativeError beginVerifiedCopy(const Folder& sourceFolder, std::string_view sourceName,
                              const Folder& targetFolder, PreparedCopy& out, bool& declined,
                              const CopyGoOn& goOn) {
    out = PreparedCopy();
    declined = true;
    int inFd = -1;
    int unnamedFd = -1;
    struct stat source {};
    NativeError error =
        openCopyEnds(sourceFolder, sourceName, targetFolder, out.stamp_, inFd, unnamedFd, source);
    Descriptor in(inFd);
    Descriptor unnamed(unnamedFd);
    if (error)
        return error;
    auto read = std::make_shared<ContentHash>();
    CopyPieces pieces(goOn);
    error = posix::writeThrough(in.get(), source, unnamed.get(), sourceFolder.timeResolution() != ExactTimes,
                                read.get(), pieces);
    declined = isShortage(error) || error == CopyStopped;
    if (error)
        return error;
    posix::startWriteOut(unnamed.get());
    out.handle_ = unnamed.release();
    out.unconfirmed_ = std::move(read);
    return 0;
}

void confirmCopies(std::span<PreparedCopy* const> copies, std::span<NativeError> errors) {
    std::vector<posix::ReadBack> batch;
    for (PreparedCopy* copy : copies)
        batch.push_back({static_cast<int>(copy->handle_), static_cast<off_t>(copy->stamp_.length),
                         copy->unconfirmed_.get(), copy->unconfirmed_ ? 0 : EBADF});
    posix::confirmReadBacks(batch);
    for (std::size_t at = 0; at < copies.size(); ++at) {
        PreparedCopy& copy = *copies[at];
        errors[at] = batch[at].error;
        copy.unconfirmed_.reset();
        // Let go, but still telling the source it was made from, as a copy that failed in prepareCopy does.
        if (errors[at] != 0)
            ::close(static_cast<int>(std::exchange(copy.handle_, -1)));
    }
}

NativeError commitCopy(PreparedCopy& copy, const Folder& targetFolder, std::string_view targetName,
                       const Folder* keepIn) {
    CountedChange counted;
    Descriptor out(static_cast<int>(std::exchange(copy.handle_, -1)));
    if (out.get() < 0 || !targetFolder.isOpen())
        return EBADF;
    return posix::linkInPlace(out, descriptor(targetFolder), posix::nameText(targetName),
                              copy.stamp_.modified, targetFolder.timeResolution(),
                              keepIn ? descriptor(*keepIn) : -1);
}

NativeError commitCopyToFreeName(PreparedCopy& copy, const Folder& targetFolder, std::string_view targetName,
                                 bool& taken) {
    taken = false;
    CountedChange counted;
    Descriptor out(static_cast<int>(std::exchange(copy.handle_, -1)));
    if (out.get() < 0 || !targetFolder.isOpen())
        return EBADF;
    const NativeError error =
        posix::linkInPlace(out, descriptor(targetFolder), posix::nameText(targetName), copy.stamp_.modified,
                           targetFolder.timeResolution(), -1, false);
    taken = error == EEXIST;
    return error;
}

// A rename over a file ends the replaced file's last name: with nothing else holding it, its blocks are freed
// inside the rename (with a discard each, where the disk is mounted so). And ext4 (auto_da_alloc) writes out
// the file renamed into place first. A descriptor only names the file (O_PATH), whatever it is.
void holdReplaced(PreparedCopy& copy, const Folder& folder, std::string_view name) {
    if (!copy.ready() || copy.replaced_ >= 0 || !folder.isOpen())
        return;
    const int held =
        ::openat(descriptor(folder), posix::nameText(name).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (held < 0)
        return;
    copy.replaced_ = held;
    ::sync_file_range(static_cast<int>(copy.handle_), 0, 0, SYNC_FILE_RANGE_WRITE);
}

} // namespace kvl::fs
