// The core's update and check runs as a program for bench/run-copy, with no window and no prompts, and the
// maker of its source tree.
//   copy_bench make SOURCE [SCALE]   ~1 GiB in 2,000 files plus 50,000 small files, SCALE times as many
//   copy_bench tree ROOT FILES FOLDERS SMALLEST LARGEST   FILES of SMALLEST to LARGEST bytes in FOLDERS
//   copy_bench update SOURCE TARGET [READERS]
//   copy_bench check SOURCE TARGET [READERS]   READERS as a run's readers (the machine's default when left
//   out)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/check_run.h"
#include "core/update_run.h"
#include "null_run.h"

namespace {

using kvl::bench::NullPrompt;
using kvl::bench::NullWindow;

// Bytes that neither compress nor leave holes, written a piece at a time so that a file of gigabytes needs
// no more memory than a small one.
bool writeFile(const std::string& path, std::uint64_t length, unsigned seed) {
    constexpr std::uint64_t Piece = 1 << 20;
    std::string bytes(static_cast<std::size_t>(std::min(length, Piece)), '\0');
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    bool written = true;
    for (std::uint64_t at = 0; written && at < length; at += Piece) {
        const std::size_t piece = static_cast<std::size_t>(std::min(length - at, Piece));
        for (std::size_t i = 0; i < piece; ++i)
            bytes[i] = static_cast<char>(((at + i) * 2654435761u + seed) >> 13);
        written = ::write(fd, bytes.data(), piece) == static_cast<ssize_t>(piece);
    }
    return ::close(fd) == 0 && written;
}

// 20 folders of 100 files of 512 KiB, and 500 folders of 100 files of 1 to 4 KiB; scaled, as many folders
// times scale (at least one of each).
int makeSource(const std::string& root, double scale) {
    ::mkdir(root.c_str(), 0755);
    unsigned seed = 1;
    auto fill = [&](const char* prefix, int folders, std::size_t smallest, std::size_t spread) {
        for (int f = 0; f < folders; ++f) {
            std::string folder = root + "/" + prefix + std::to_string(f);
            ::mkdir(folder.c_str(), 0755);
            for (int i = 0; i < 100; ++i, ++seed)
                if (!writeFile(folder + "/file" + std::to_string(i), smallest + seed % (spread + 1), seed))
                    return false;
        }
        return true;
    };
    auto scaled = [scale](int folders) { return std::max(1, static_cast<int>(folders * scale)); };
    return fill("large", scaled(20), 512 * 1024, 0) && fill("small", scaled(500), 1024, 3072) ? 0 : 1;
}

// files spread evenly over folders (f0, f1, ...) right below root, each of smallest to largest bytes.
int makeTree(const std::string& root, std::uint64_t files, std::uint64_t folders, std::uint64_t smallest,
             std::uint64_t largest) {
    ::mkdir(root.c_str(), 0755);
    folders = std::max<std::uint64_t>(folders, 1);
    for (std::uint64_t i = 0; i < files; ++i) {
        std::string folder = root + "/f" + std::to_string(i % folders);
        if (i < folders)
            ::mkdir(folder.c_str(), 0755);
        const unsigned seed = static_cast<unsigned>(i * 7919 + 1);
        const std::uint64_t length = smallest + (largest > smallest ? seed % (largest - smallest + 1) : 0);
        if (!writeFile(folder + "/file" + std::to_string(i / folders), length, seed))
            return 1;
    }
    return 0;
}

std::string asFolder(std::string path) {
    return path.back() == '/' ? path : path + "/";
}

int run(const char* kind, const std::string& source, const std::string& target, std::size_t readers) {
    kvl::Roots roots{asFolder(source), asFolder(target)};
    NullWindow window;
    NullPrompt prompt;
    kvl::RunContext context{.roots = roots, .window = window, .prompt = prompt, .readers = readers};
    if (std::strcmp(kind, "update") == 0)
        kvl::UpdateTree(context);
    else
        kvl::CheckTree(context);
    std::fprintf(stderr, "%s: %zu lines, %d prompts\n", kind, window.lines(), prompt.questions);
    return prompt.questions == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "make") == 0)
        return makeSource(argv[2], argc == 4 ? std::strtod(argv[3], nullptr) : 1.0);
    if (argc == 7 && std::strcmp(argv[1], "tree") == 0)
        return makeTree(argv[2], std::strtoull(argv[3], nullptr, 10), std::strtoull(argv[4], nullptr, 10),
                        std::strtoull(argv[5], nullptr, 10), std::strtoull(argv[6], nullptr, 10));
    if ((argc == 4 || argc == 5) &&
        (std::strcmp(argv[1], "update") == 0 || std::strcmp(argv[1], "check") == 0))
        return run(argv[1], argv[2], argv[3],
                   argc == 5 ? std::strtoul(argv[4], nullptr, 10) : kvl::ahead::defaultReaders());
    std::fprintf(stderr, "usage: copy_bench make SOURCE [SCALE] | tree ROOT FILES FOLDERS SMALLEST LARGEST | "
                         "update|check SOURCE TARGET [READERS]\n");
    return 2;
}
