/*
 * Asks about the terminal and writes text through the descriptors of standard output and standard
 * error. write carries on after partial and interrupted writes, and answers 0 or the errno value
 * that stopped it.
 */
#include "console.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kvl::cli {

namespace {

int descriptor(Stream stream) {
    return stream == Stream::Out ? STDOUT_FILENO : STDERR_FILENO;
}

} // namespace

bool isTerminal(Stream stream) {
    return ::isatty(descriptor(stream)) == 1;
}

int terminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

int write(Stream stream, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(descriptor(stream), text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        // A return of 0 sets no errno, and without this the loop would try the same text forever.
        if (written == 0)
            return EIO;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

} // namespace kvl::cli
