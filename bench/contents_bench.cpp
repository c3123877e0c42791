// The content check with no window, and the large pairs it is timed on.
//   contents_bench run SRC DST [READERS]   checks by contents, prints "seconds lines peak-KiB"
//   contents_bench big ROOT PAIRS MIB      makes ROOT/src and ROOT/dst, PAIRS files of MIB MiB each, the same
//                                          bytes and times on both sides
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/content_check.h"
#include "null_run.h"

namespace {

using kvl::bench::NullPrompt;
using kvl::bench::NullWindow;

int run(const std::string& source, const std::string& target, std::size_t readers) {
    kvl::Roots roots{kvl::NormalizeFolder(source), kvl::NormalizeFolder(target)};
    NullWindow window;
    NullPrompt prompt;
    auto start = std::chrono::steady_clock::now();
    kvl::ContentCheckTree(
        kvl::RunContext{.roots = roots, .window = window, .prompt = prompt, .readers = readers});
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%.4f %zu %ld\n", seconds.count(), window.report().ReportLineCount(), usage.ru_maxrss);
    return 0;
}

// Random bytes, so that no file system stores them in less room than they take.
int big(const std::string& root, long pairs, long mebibytes) {
    for (const char* side : {"/src", "/dst"})
        ::mkdir((root + side).c_str(), 0755);
    std::vector<std::uint64_t> piece(1024 * 1024 / sizeof(std::uint64_t));
    for (long pair = 0; pair < pairs; ++pair) {
        for (const char* side : {"/src", "/dst"}) {
            const std::string path = root + side + "/big" + std::to_string(pair) + ".dat";
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            std::mt19937_64 random(static_cast<std::uint64_t>(pair) + 1);
            bool written = fd >= 0;
            for (long m = 0; written && m < mebibytes; ++m) {
                for (std::uint64_t& word : piece)
                    word = random();
                const auto size = static_cast<ssize_t>(piece.size() * sizeof(std::uint64_t));
                written = ::write(fd, piece.data(), static_cast<std::size_t>(size)) == size;
            }
            const timespec times[2] = {{0, UTIME_OMIT}, {1'600'000'000, 5}};
            const bool dated = fd >= 0 && ::futimens(fd, times) == 0;
            if (fd < 0 || ::close(fd) != 0 || !written || !dated) {
                std::perror(path.c_str());
                return 1;
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "big")
        return big(args[1], std::atol(args[2].c_str()), std::atol(args[3].c_str()));
    if ((args.size() == 3 || args.size() == 4) && args[0] == "run")
        return run(args[1], args[2],
                   args.size() == 4 ? std::strtoul(args[3].c_str(), nullptr, 10)
                                    : kvl::ahead::defaultReaders());
    std::fprintf(stderr, "usage: contents_bench big ROOT PAIRS MIB | contents_bench run SRC DST [READERS]\n");
    return 2;
}
