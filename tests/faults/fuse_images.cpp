/*
 * Makes a small FAT16 or exFAT image, mounts it through FUSE and takes it down again when the
 * guard dies. The constructor checks the tools, creates the image file, then formats and mounts it
 * by shell commands; the first step to fail ends the work and leaves its reason in refusal_.
 * Callers therefore look at mounted() before using the folder.
 */
#include "faults/fuse_images.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

namespace kvl::test::faults {

namespace {

constexpr const char* Tools = "PATH=$PATH:/usr/sbin:/sbin ";

dev_t deviceOf(const std::string& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 ? facts.st_dev : 0;
}

// The command's output, with its exit status.
int capture(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = ::popen((Tools + command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[512];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    return ::pclose(pipe);
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

FuseImage::FuseImage(ImageKind kind, std::string folder) : folder_(std::move(folder)) {
    std::string image = folder_ + ".img";
    if (!haveTools(kind) || !run("truncate -s 16M '" + image + "'"))
        return;
    // Taken before mounting: a mount gives the folder another device number, which shows that the
    // file system is really there and not just that the command returned 0.
    dev_t before = deviceOf(folder_);
    if (!(kind == ImageKind::Fat16 ? mountFat(image) : mountExfat(image)))
        return;
    mounted_ = deviceOf(folder_) != before;
    if (!mounted_)
        refusal_ = "the mount command succeeded but " + folder_ + " is still the same file system";
}

// The unmount comes first because the file system still uses the loop device. That device is
// released even when the mount failed after losetup had attached it.
FuseImage::~FuseImage() {
    std::string ignored;
    if (mounted_)
        capture("fusermount -u '" + folder_ + "'", ignored);
    if (!loopDevice_.empty())
        capture("losetup -d " + loopDevice_, ignored);
}

bool FuseImage::haveTools(ImageKind kind) {
    const std::vector<std::string> tools =
        kind == ImageKind::Fat16
            ? std::vector<std::string>{"mkfs.vfat", "fusefat", "fusermount"}
            : std::vector<std::string>{"mkfs.exfat", "mount.exfat-fuse", "losetup", "fusermount"};
    std::string output;
    for (const std::string& tool : tools)
        if (capture("command -v " + tool, output) != 0) {
            toolMissing_ = true;
            refusal_ = tool + " is not installed";
            return false;
        }
    return true;
}

bool FuseImage::run(const std::string& command) {
    std::string output;
    if (capture(command, output) == 0)
        return true;
    refusal_ = command + ": " + trimmed(output);
    return false;
}

// hard_remove: a file removed while open goes at once, as on a stick the kernel mounts, instead of lingering
// as a .fuse_hidden file until its last close reaches the file system, which a listing may see.
bool FuseImage::mountFat(const std::string& image) {
    return run("mkfs.vfat -F 16 '" + image + "'") &&
           run("fusefat -o rw+,hard_remove '" + image + "' '" + folder_ + "'");
}

// exfat-fuse run as root insists on a block device.
bool FuseImage::mountExfat(const std::string& image) {
    if (!run("mkfs.exfat '" + image + "'"))
        return false;
    std::string device;
    if (capture("losetup --find --show '" + image + "'", device) != 0) {
        refusal_ = "losetup: " + trimmed(device);
        return false;
    }
    // losetup ends its answer with a newline, which would split the mount command in two:
    // "/dev/loop3\n" becomes "/dev/loop3".
    loopDevice_ = trimmed(device);
    return run("mount.exfat-fuse " + loopDevice_ + " '" + folder_ + "'");
}

} // namespace kvl::test::faults
