// Verified copies read back from the device on POSIX: each copy, once written, is written out and read again
// with direct reads, which leave the page cache aside; a batch of small copies has its reads sent to the
// device together, so that adjacent ones reach it as one request. Where a file system refuses direct reads,
// the copy's pages are dropped and it is read through the cache.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <linux/aio_abi.h>
#include <memory>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "fs/content_hash.h"
#include "fs/copy_pieces.h"
#include "fs/posix/native.h"

namespace kvl::fs::posix {

namespace {

// Direct reads go in whole blocks of the largest size a device asks for, into memory aligned so; a file
// system's holes begin and end on its blocks, which are no smaller.
constexpr std::size_t DirectBlock = 4096;

struct alignas(DirectBlock) StretchBuffer {
    std::array<char, 256 * 1024> bytes;
};

// How a copy is read back.
enum class Reads { Direct, Cached };

// The bytes of [from, to) of fd added to hash; a direct read begins on the block that holds from.
NativeError hashStretch(int fd, off_t from, off_t to, ContentHash& hash, CopyPieces& pieces, Reads reads) {
    StretchBuffer& buffer = threadBuffer<StretchBuffer, struct StretchSite>();
    constexpr off_t Block = static_cast<off_t>(DirectBlock);
    const off_t size = static_cast<off_t>(buffer.bytes.size());
    const bool direct = reads == Reads::Direct;
    while (from < to) {
        const off_t at = direct ? from - from % Block : from;
        const off_t skip = from - at;
        const off_t wanted =
            direct ? std::min(size, (to - at + Block - 1) / Block * Block) : std::min(size, to - at);
        ssize_t got = ::pread(fd, buffer.bytes.data(), static_cast<std::size_t>(wanted), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got <= skip)
            return CopyNotVerified;
        const off_t used = std::min<off_t>(got - skip, to - from);
        hash.add(buffer.bytes.data() + skip, static_cast<std::size_t>(used));
        from += used;
        if (!pieces.passed(static_cast<std::uint64_t>(used)))
            return CopyStopped;
    }
    return 0;
}

// The whole of fd as a hash takes it, holes as zeros that need no read.
NativeError hashFile(int fd, off_t length, ContentHash& hash, CopyPieces& pieces, Reads reads) {
    off_t at = 0;
    while (at < length) {
        off_t data = ::lseek(fd, at, SEEK_DATA);
        if (data < 0 && errno != ENXIO)
            return hashStretch(fd, at, length, hash, pieces, reads);
        data = data < 0 ? length : std::min(data, length);
        hash.addZeros(static_cast<std::uint64_t>(data - at));
        if (!pieces.passed(static_cast<std::uint64_t>(data - at)))
            return CopyStopped;
        off_t hole = data < length ? ::lseek(fd, data, SEEK_HOLE) : length;
        hole = hole < 0 ? length : std::min(hole, length);
        if (NativeError error = hashStretch(fd, data, hole, hash, pieces, reads))
            return error;
        at = hole;
    }
    return 0;
}

// Network file systems keep pages written back until the server commits them, so that the advice below
// would leave the read-back to the cache: there the commit comes first.
bool keepsWrittenPages(int fd) {
    constexpr unsigned long Nfs = 0x6969, Smb = 0x517b, Cifs = 0xff534d42, Smb2 = 0xfe534d42,
                            Ceph = 0x00c36400, Plan9 = 0x01021997, Afs = 0x6b414653;
    struct statfs facts {};
    if (::fstatfs(fd, &facts) != 0)
        return true;
    switch (static_cast<unsigned long>(facts.f_type)) {
    case Nfs:
    case Smb:
    case Cifs:
    case Smb2:
    case Ceph:
    case Plan9:
    case Afs:
        return true;
    default:
        return false;
    }
}

// The copy's bytes on the device, not yet its durability: the writes are waited for without the journal
// commit that fdatasync would add to every file. Where that call is refused, fdatasync.
// A piece at a time, each begun before the one before it is waited for, so that the device always has the
// next at hand and a stop need not wait for the rest of a large file.
NativeError writeOut(int out, off_t length, CopyPieces& pieces) {
    constexpr unsigned int WriteAndWait =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    constexpr off_t Piece = static_cast<off_t>(CopyPiece);
    if (!keepsWrittenPages(out)) {
        if (::sync_file_range(out, 0, std::min(length, Piece), SYNC_FILE_RANGE_WRITE) == 0) {
            for (off_t at = 0; at < length; at += Piece) {
                const off_t size = std::min(Piece, length - at);
                if (at + size < length &&
                    ::sync_file_range(out, at + size, std::min(Piece, length - at - size),
                                      SYNC_FILE_RANGE_WRITE))
                    return errno;
                if (::sync_file_range(out, at, size, WriteAndWait) != 0)
                    return errno;
                if (!pieces.passed(static_cast<std::uint64_t>(size)))
                    return CopyStopped;
            }
            return 0;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ESPIPE && errno != EOPNOTSUPP)
            return errno;
    }
    return ::fdatasync(out) == 0 ? 0 : errno;
}

NativeError hashBack(int out, off_t length, const ContentHash& read, CopyPieces& pieces, Reads reads) {
    ContentHash back;
    if (NativeError error = hashFile(out, length, back, pieces, reads))
        return error;
    return back == read ? 0 : CopyNotVerified;
}

std::size_t inBlocks(off_t length) {
    return (static_cast<std::size_t>(length) + DirectBlock - 1) / DirectBlock * DirectBlock;
}

// The kernel's asynchronous reads, which glibc does not wrap; one context per thread, for its life.
class ReadQueue {
public:
    ReadQueue() {
        if (::syscall(SYS_io_setup, static_cast<long>(MostConfirmedAtOnce), &context_) != 0)
            context_ = 0;
    }
    ReadQueue(const ReadQueue&) = delete;
    ReadQueue& operator=(const ReadQueue&) = delete;
    ~ReadQueue() {
        if (context_ != 0)
            ::syscall(SYS_io_destroy, context_);
    }
    bool usable() const { return context_ != 0; }

    // Sends all of reads at once; answers how many were sent, so that the rest are read otherwise.
    std::size_t submit(std::vector<iocb*>& reads) {
        std::size_t sent = 0;
        while (sent < reads.size()) {
            long taken = ::syscall(SYS_io_submit, context_, static_cast<long>(reads.size() - sent),
                                   reads.data() + sent);
            if (taken < 0 && errno == EINTR)
                continue;
            if (taken <= 0)
                break;
            sent += static_cast<std::size_t>(taken);
        }
        return sent;
    }

    // Waits for count reads sent. Should the wait fail, the context goes, which waits for the reads under
    // way, so that none writes into memory after this; the events answered are those that came before.
    void await(std::size_t count, std::vector<io_event>& events) {
        events.resize(count);
        std::size_t got = 0;
        while (got < count) {
            long taken = ::syscall(SYS_io_getevents, context_, 1L, static_cast<long>(count - got),
                                   events.data() + got, nullptr);
            if (taken < 0 && errno == EINTR)
                continue;
            if (taken < 0) {
                ::syscall(SYS_io_destroy, context_);
                context_ = 0;
                break;
            }
            got += static_cast<std::size_t>(taken);
        }
        events.resize(got);
    }

private:
    aio_context_t context_ = 0;
};

struct AlignedFree {
    void operator()(char* bytes) const { std::free(bytes); }
};

// Room for one batch's direct reads, block by block.
char* batchBuffer() {
    static thread_local std::unique_ptr<char, AlignedFree> buffer(static_cast<char*>(
        std::aligned_alloc(DirectBlock, MostConfirmedBytes + MostConfirmedAtOnce * DirectBlock)));
    return buffer.get();
}

bool readsDirect(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_DIRECT) == 0;
}

void readsThroughCache(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_DIRECT) != 0)
        ::fcntl(fd, F_SETFL, flags & ~O_DIRECT);
}

// Direct, so that the read goes to the device whatever the cache holds. Where the file system refuses, the
// copy's pages, clean once written out, are dropped and it is read through the cache. The advice costs more
// than a small file's read: a page still in another processor's list makes it drain those of every processor.
NativeError readBack(int out, off_t length, const ContentHash& read, CopyPieces& pieces) {
    if (readsDirect(out)) {
        const NativeError error = hashBack(out, length, read, pieces, Reads::Direct);
        readsThroughCache(out);
        if (error != EINVAL)
            return error;
    }
    ::posix_fadvise(out, 0, 0, POSIX_FADV_DONTNEED);
    return hashBack(out, length, read, pieces, Reads::Cached);
}

NativeError compareRead(const char* bytes, long got, off_t length, const ContentHash& read) {
    if (got < 0)
        return static_cast<NativeError>(-got);
    if (got != length)
        return CopyNotVerified;
    ContentHash back;
    back.add(bytes, static_cast<std::size_t>(got));
    return back == read ? 0 : CopyNotVerified;
}

// The write-out startWriteOut began, waited for as writeOut waits.
NativeError awaitWriteOut(int out, bool network) {
    constexpr unsigned int WriteAndWait =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    if (!network) {
        if (::sync_file_range(out, 0, 0, WriteAndWait) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS && errno != ESPIPE && errno != EOPNOTSUPP)
            return errno;
    }
    return ::fdatasync(out) == 0 ? 0 : errno;
}

} // namespace

// The copy as the device holds it: written out, then read again. A stick that keeps wrong bytes without an
// error shows them here.
NativeError confirmReadBack(int out, off_t length, const ContentHash& read, CopyPieces& pieces) {
    if (NativeError error = writeOut(out, length, pieces))
        return error;
    return readBack(out, length, read, pieces);
}

void startWriteOut(int out) {
    if (!keepsWrittenPages(out))
        ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void confirmReadBacks(std::span<ReadBack> batch) {
    // A batch is small enough that no stop need wait for it.
    static const CopyGoOn unasked;
    static thread_local ReadQueue queue;
    std::vector<iocb> reads;
    std::vector<iocb*> sent;
    reads.reserve(batch.size());
    std::size_t used = 0;
    for (std::size_t at = 0; at < batch.size(); ++at) {
        ReadBack& copy = batch[at];
        if (copy.read == nullptr)
            continue;
        const bool network = keepsWrittenPages(copy.out);
        copy.error = awaitWriteOut(copy.out, network);
        if (copy.error != 0)
            continue;
        const std::size_t room = inBlocks(copy.length);
        if (queue.usable() && copy.length > 0 && !network && reads.size() < MostConfirmedAtOnce &&
            used + room <= MostConfirmedBytes + MostConfirmedAtOnce * DirectBlock && readsDirect(copy.out)) {
            iocb& read = reads.emplace_back();
            read.aio_data = at;
            read.aio_lio_opcode = IOCB_CMD_PREAD;
            read.aio_fildes = static_cast<std::uint32_t>(copy.out);
            read.aio_buf = reinterpret_cast<std::uint64_t>(batchBuffer() + used);
            read.aio_nbytes = room;
            read.aio_offset = 0;
            used += room;
            continue;
        }
        CopyPieces pieces(unasked);
        copy.error = readBack(copy.out, copy.length, *copy.read, pieces);
    }
    for (iocb& read : reads)
        sent.push_back(&read);
    std::vector<io_event> events;
    queue.await(queue.submit(sent), events);
    std::vector<bool> answered(batch.size(), false);
    for (const io_event& event : events) {
        const iocb& read = *reinterpret_cast<const iocb*>(event.obj);
        // A direct read the device's blocks refuse is read again as readBack reads.
        if (static_cast<long>(event.res) == -EINVAL)
            continue;
        ReadBack& copy = batch[read.aio_data];
        copy.error = compareRead(reinterpret_cast<const char*>(read.aio_buf), static_cast<long>(event.res),
                                 copy.length, *copy.read);
        answered[read.aio_data] = true;
    }
    for (const iocb& read : reads) {
        if (answered[read.aio_data])
            continue;
        ReadBack& copy = batch[read.aio_data];
        readsThroughCache(copy.out);
        CopyPieces pieces(unasked);
        copy.error = readBack(copy.out, copy.length, *copy.read, pieces);
    }
}

} // namespace kvl::fs::posix
