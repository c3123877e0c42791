// The core check run with no window, and the pair of trees it is timed on.
//   check_bench make ROOT FILES FOLDERS   makes ROOT/src and ROOT/dst
//   check_bench chain ROOT DEPTH          makes ROOT/src and ROOT/dst, each a chain of DEPTH folders with one
//                                         file at its end, the same on both sides
//   check_bench run SRC DST [READERS]     checks, prints "seconds lines peak-KiB"; READERS as a run's
//                                         readers (the machine's default when left out; 1 reads nothing
//                                         ahead)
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

#include "core/check_run.h"
#include "null_run.h"

namespace {

using kvl::bench::NullPrompt;
using kvl::bench::NullWindow;

int run(const std::string& source, const std::string& target, std::size_t readers) {
    kvl::Roots roots{kvl::NormalizeFolder(source), kvl::NormalizeFolder(target)};
    NullWindow window;
    NullPrompt prompt;
    auto start = std::chrono::steady_clock::now();
    kvl::CheckTree(kvl::RunContext{.roots = roots, .window = window, .prompt = prompt, .readers = readers});
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%.4f %zu %ld\n", seconds.count(), window.report().ReportLineCount(), usage.ru_maxrss);
    return 0;
}

bool writeFile(const std::string& path, std::size_t length, std::int64_t seconds, long nanoseconds) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::string bytes(length, 'k');
    bool written = ::write(fd, bytes.data(), length) == static_cast<ssize_t>(length);
    timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
    bool dated = ::futimens(fd, times) == 0;
    return ::close(fd) == 0 && written && dated;
}

// Folder k lies in folder (k-1)/10, so the trees are ten wide and a few levels deep. About 1% of the target's
// files are missing, 1% older, 1% newer and 0.5% of equal time but another length; about one folder in a
// hundred, each without subfolders, is missing under the target with its files.
int make(const std::string& root, long files, long folders) {
    std::vector<std::string> paths(static_cast<std::size_t>(folders));
    std::vector<bool> inTarget(paths.size(), true);
    for (std::size_t k = 1; k < paths.size(); ++k) {
        paths[k] = paths[(k - 1) / 10] + "/dir" + std::to_string(k);
        bool leaf = k * 10 + 1 >= paths.size();
        inTarget[k] = !leaf || k % 97 != 5;
    }
    for (const char* side : {"/src", "/dst"})
        ::mkdir((root + side).c_str(), 0755);
    std::mt19937 random(1);
    const std::int64_t base = 1'600'000'000;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        std::string source = root + "/src" + paths[k];
        std::string target = root + "/dst" + paths[k];
        if (k != 0) {
            ::mkdir(source.c_str(), 0755);
            if (inTarget[k])
                ::mkdir(target.c_str(), 0755);
        }
        long count = files / folders + (k == 0 ? files % folders : 0);
        for (long i = 0; i < count; ++i) {
            std::string name = "/file" + std::to_string(i) + ".dat";
            std::size_t length = 1 + random() % 64;
            std::int64_t seconds = base + static_cast<std::int64_t>(random() % 10'000'000);
            long nanoseconds = static_cast<long>(random() % 1'000'000'000);
            unsigned roll = random() % 1000;
            if (!writeFile(source + name, length, seconds, nanoseconds)) {
                std::perror(source.c_str());
                return 1;
            }
            if (!inTarget[k] || roll < 10)
                continue;
            std::int64_t shift = roll < 20 ? -1 : roll < 30 ? 1 : 0;
            std::size_t targetLength = roll >= 30 && roll < 35 ? length + 1 : length;
            if (!writeFile(target + name, targetLength, seconds + shift, nanoseconds)) {
                std::perror(target.c_str());
                return 1;
            }
        }
    }
    return 0;
}

// Through descriptors, since the chain's paths grow longer than the kernel takes in one piece.
int chain(const std::string& root, long depth) {
    for (const char* side : {"/src", "/dst"}) {
        std::string top = root + side;
        ::mkdir(top.c_str(), 0755);
        int folder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (long level = 0; level < depth && folder >= 0; ++level) {
            ::mkdirat(folder, "d", 0755);
            int below = ::openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(folder);
            folder = below;
        }
        int file =
            folder < 0 ? -1 : ::openat(folder, "end.dat", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        timespec times[2] = {{0, UTIME_OMIT}, {1'600'000'000, 1}};
        bool made = file >= 0 && ::write(file, "end", 3) == 3 && ::futimens(file, times) == 0;
        if (file >= 0)
            ::close(file);
        if (folder >= 0)
            ::close(folder);
        if (!made) {
            std::perror(top.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "make")
        return make(args[1], std::atol(args[2].c_str()), std::atol(args[3].c_str()));
    if (args.size() == 3 && args[0] == "chain")
        return chain(args[1], std::atol(args[2].c_str()));
    if ((args.size() == 3 || args.size() == 4) && args[0] == "run")
        return run(args[1], args[2],
                   args.size() == 4 ? std::strtoul(args[3].c_str(), nullptr, 10)
                                    : kvl::ahead::defaultReaders());
    std::fprintf(stderr, "usage: check_bench make ROOT FILES FOLDERS | check_bench chain ROOT DEPTH | "
                         "check_bench run SRC DST [READERS]\n");
    return 2;
}
