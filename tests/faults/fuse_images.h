// File systems that keep coarse times, as the USB sticks and SD cards users copy to: a small image made with
// the file system's own tools and mounted through FUSE (the kernel's FAT drivers are not reachable here) for
// as long as the guard lives.
#pragma once

#include <string>

namespace kvl::test::faults {

enum class ImageKind {
    Fat16, // mkfs.vfat -F 16, mounted with fusefat -o rw+
    Exfat, // mkfs.exfat on a loop device, mounted with exfat-fuse
};

class FuseImage {
public:
    // Makes the image beside folder (folder & ".img") and mounts it on folder, which must exist and be empty.
    FuseImage(ImageKind kind, std::string folder);
    ~FuseImage();
    FuseImage(const FuseImage&) = delete;
    FuseImage& operator=(const FuseImage&) = delete;

    bool mounted() const { return mounted_; }
    // A tool that tools/install-deps installs is not there: a broken machine, not a refused mount.
    bool toolMissing() const { return toolMissing_; }
    // Why it is not mounted: the failing command and what it said.
    const std::string& refusal() const { return refusal_; }
    const std::string& folder() const { return folder_; }

private:
    bool haveTools(ImageKind kind);
    bool run(const std::string& command);
    bool mountFat(const std::string& image);
    bool mountExfat(const std::string& image);

    std::string folder_;
    std::string loopDevice_;
    std::string refusal_;
    bool mounted_ = false;
    bool toolMissing_ = false;
};

} // namespace kvl::test::faults
