// What the POSIX error numbers mean to the layer's callers, and their file error numbers in the prompts.
#include <array>
#include <cerrno>
#include <cstring>

#include "fs/error_table.h"
#include "fs/fs.h"

namespace kvl::fs {

namespace {

// EOVERFLOW: a time the target's file system cannot hold.
constexpr std::array<ErrorRow, 21> Rows{{
    {ENOTDIR, 76},      {EMFILE, 67}, {ENFILE, 67}, {EACCES, 70}, {EPERM, 70},     {EROFS, 70},
    {ETXTBSY, 70},      {EBUSY, 70},  {ENXIO, 71},  {ENODEV, 71}, {ENOMEDIUM, 71}, {EISDIR, 75},
    {ENAMETOOLONG, 75}, {ELOOP, 75},  {EEXIST, 75}, {EINVAL, 75}, {EOVERFLOW, 75}, {EIO, 57},
    {ENOSPC, 61},       {EDQUOT, 61}, {EFBIG, 61},
}};

constexpr ErrorTable Table{ENOENT, Rows};

} // namespace

const ErrorTable& errorTable() {
    return Table;
}

bool isNotFound(NativeError error) {
    return error == ENOENT || error == ENOTDIR;
}

// Folder::openBelow's answer for a link to a folder where a folder should be.
bool isLinkInTheWay(NativeError error) {
    return error == ELOOP;
}

bool isShortage(NativeError error) {
    return error == EMFILE || error == ENFILE || error == ENOSPC || error == EDQUOT || error == ENOMEM;
}

// strerror_r in its GNU form answers a text of its own or one written into the buffer.
std::string systemMessage(NativeError error) {
    char buffer[256];
    return ::strerror_r(error, buffer, sizeof buffer);
}

} // namespace kvl::fs
