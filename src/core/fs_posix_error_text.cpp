// The system's words for a failure on POSIX.
#include <cstring>

#include "fs.h"

namespace kvl::fs {

// strerror_r in its GNU form answers a text of its own or one written into the buffer.
std::string systemMessage(NativeError error) {
    char buffer[256];
    return ::strerror_r(error, buffer, sizeof buffer);
}

} // namespace kvl::fs
