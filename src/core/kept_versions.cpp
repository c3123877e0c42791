#include "kept_versions.h"

#include <array>

namespace kvl {

std::string versionStamp(std::time_t start) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &start);
#else
    localtime_r(&start, &local);
#endif
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%d %H%M%S", &local);
    return text.data();
}

KeptVersions::KeptVersions(std::string TargetRoot, std::string stamp)
    : root_(std::move(TargetRoot)), stamp_(std::move(stamp)) {}

const fs::Folder* KeptVersions::folderFor(std::string_view below, fs::NativeError& error) {
    std::string relative = std::string(VersionsFolderName) + fs::FolderSeparator + stamp_;
    if (!below.empty())
        relative.append(1, fs::FolderSeparator).append(below);
    while (!relative.empty() && relative.back() == fs::FolderSeparator)
        relative.pop_back();
    error = 0;
    if (opened_.isOpen() && openedBelow_ == relative)
        return &opened_;
    opened_ = fs::Folder();
    // Each folder from the top down, as the walk makes the target's own.
    for (std::size_t end = relative.find(fs::FolderSeparator);;
         end = relative.find(fs::FolderSeparator, end + 1)) {
        std::string_view part = std::string_view(relative).substr(0, end);
        if (!fs::folderBelowExists(root_, part))
            if ((error = fs::makeFolderBelow(root_, part)) != 0)
                return nullptr;
        if (end == std::string::npos)
            break;
    }
    opened_ = fs::Folder::openBelow(root_, relative, error);
    if (!opened_.isOpen())
        return nullptr;
    openedBelow_ = relative;
    return &opened_;
}

} // namespace kvl
