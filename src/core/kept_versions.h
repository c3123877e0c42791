// The versions an update keeps of the targets it replaces: by run, below the target root, on its volume.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "fs/fs.h"

namespace kvl {

// The folder at the root of the target tree that holds one folder for each run that kept versions. Both
// walks pass over a folder of this name at the root of either tree.
inline constexpr std::string_view VersionsFolderName = ".korvalinde-versions";

// A run's folder name: its local start time as "YYYY-MM-DD HHMMSS".
std::string versionStamp(std::time_t start);

// The run folder of one update: TargetRoot & VersionsFolderName & stamp & the folder below the root, made
// the first time a file of that folder is replaced.
class KeptVersions {
public:
    KeptVersions(std::string TargetRoot, std::string stamp);
    // The open folder for the old files of the target folder below the root (platform separators, a
    // trailing one allowed), made with any folder above it that is missing; null with the failure.
    const fs::Folder* folderFor(std::string_view below, fs::NativeError& error);

private:
    std::string root_;
    std::string stamp_;
    std::string openedBelow_;
    fs::Folder opened_;
};

// Where CopyOneFile keeps the target it replaces: nowhere without versions.
struct KeepPlace {
    KeptVersions* versions = nullptr;
    std::string_view below;
};

} // namespace kvl
