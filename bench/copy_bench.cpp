// The core's update and check runs as a program for bench/run-copy, with no window and no prompts, and the
// maker of its source tree.
//   copy_bench make SOURCE      ~1 GiB in 2,000 files plus 50,000 small files
//   copy_bench update SOURCE TARGET
//   copy_bench check SOURCE TARGET
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/check_run.h"
#include "core/update_run.h"
#include "null_run.h"

namespace {

using kvl::bench::NullPrompt;
using kvl::bench::NullWindow;

bool writeFile(const std::string& path, std::size_t length, unsigned seed) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 2654435761u + seed) >> 13);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && written;
}

// 20 folders of 100 files of 512 KiB, and 500 folders of 100 files of 1 to 4 KiB.
int makeSource(const std::string& root) {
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
    return fill("large", 20, 512 * 1024, 0) && fill("small", 500, 1024, 3072) ? 0 : 1;
}

std::string asFolder(std::string path) {
    return path.back() == '/' ? path : path + "/";
}

int run(const char* kind, const std::string& source, const std::string& target) {
    kvl::Roots roots{asFolder(source), asFolder(target)};
    NullWindow window;
    NullPrompt prompt;
    kvl::RunContext context{roots, window, prompt};
    if (std::strcmp(kind, "update") == 0)
        kvl::UpdateTree(context);
    else
        kvl::CheckTree(context);
    std::fprintf(stderr, "%s: %zu lines, %d prompts\n", kind, window.lines(), prompt.questions);
    return prompt.questions == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "make") == 0)
        return makeSource(argv[2]);
    if (argc == 4 && (std::strcmp(argv[1], "update") == 0 || std::strcmp(argv[1], "check") == 0))
        return run(argv[1], argv[2], argv[3]);
    std::fprintf(stderr, "usage: copy_bench make SOURCE | update SOURCE TARGET | check SOURCE TARGET\n");
    return 2;
}
