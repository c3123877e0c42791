// The POSIX half of FileReader: pread on a descriptor opened below the folder, holes found with SEEK_DATA.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs/fs.h"
#include "fs/posix/native.h"

namespace kvl::fs {

// One reader owns the descriptor at a time: the source is left at -1, so its destructor does not
// close what now belongs here.
FileReader::FileReader(FileReader&& other) noexcept : handle_(other.handle_) {
    other.handle_ = -1;
}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
    // Moving a reader onto itself would otherwise close its descriptor and leave it at -1.
    if (this != &other) {
        if (isOpen())
            ::close(static_cast<int>(handle_));
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

FileReader::~FileReader() {
    if (isOpen())
        ::close(static_cast<int>(handle_));
}

// O_NONBLOCK for the opening only: a FIFO put at the name fails the regular-file test instead of hanging.
FileReader FileReader::open(const Folder& folder, std::string_view name, FileFacts& out, NativeError& error) {
    const std::string text = posix::nameText(name);
    posix::Descriptor file(
        ::openat(posix::descriptor(folder), text.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        error = errno;
        return {};
    }
    struct stat facts {};
    if (::fstat(file.get(), &facts) != 0) {
        error = errno;
        return {};
    }
    // The assignment also sets error to 0 for the success path; out is filled only afterwards, so
    // a failed open leaves it untouched.
    if ((error = posix::notRegularError(facts.st_mode)) != 0)
        return {};
    out.modified = posix::timeOf(facts.st_mtim);
    out.length = static_cast<std::uint64_t>(facts.st_size);
    return FileReader(file.release());
}

// Repeats pread until size bytes are in; 0 with got below size means the file ended. With 120
// bytes, offset 50 and size 100, got is 70.
NativeError FileReader::read(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) const {
    got = 0;
    while (got < size) {
        const ssize_t count =
            ::pread(static_cast<int>(handle_), buffer + got, size - got, static_cast<off_t>(offset + got));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (count == 0)
            break;
        got += static_cast<std::size_t>(count);
    }
    return 0;
}

std::uint64_t FileReader::dataFrom(std::uint64_t offset) const {
    const int fd = static_cast<int>(handle_);
    // This moves the descriptor's own offset, which read never uses, as pread takes its position
    // as an argument.
    const off_t data = ::lseek(fd, static_cast<off_t>(offset), SEEK_DATA);
    if (data >= 0)
        return static_cast<std::uint64_t>(data);
    struct stat facts {};
    // ENXIO means no data follows: inside a last hole the answer is the file's length. Any other
    // failure answers offset itself, as if data began there.
    if (errno == ENXIO && ::fstat(fd, &facts) == 0 && static_cast<std::uint64_t>(facts.st_size) > offset)
        return static_cast<std::uint64_t>(facts.st_size);
    return offset;
}

// Only a hint to the kernel, so its result is ignored.
void FileReader::willRead(std::uint64_t offset, std::size_t size) const {
    ::posix_fadvise(static_cast<int>(handle_), static_cast<off_t>(offset), static_cast<off_t>(size),
                    POSIX_FADV_WILLNEED);
}

} // namespace kvl::fs
