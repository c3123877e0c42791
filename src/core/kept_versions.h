// The versions an update keeps of the targets it replaces: by run, below the target root, on its volume.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "fs/fs.h"

namespace kvl {

// The folder at the root of the target tree that holds one folder for each run that kept versions. Both
// walks pass over a folder of this name at the root of either tree.
inline constexpr std::string_view VersionsFolderName = ".korvalinde-versions";

// A run's folder name: its local start time as "YYYY-MM-DD HHMMSS".
std::string versionStamp(std::time_t start);
// The start time a folder's name gives, when it has exactly the stamp's form and names a real local time.
std::optional<std::time_t> stampTime(std::string_view name);

// The start of a run that keeps versions and the name of its folder.
struct RunStamp {
    std::time_t start = 0;
    std::string name;
};
// Now, as a stamp no run folder below the target root bears yet: a run that began in the same second as an
// earlier one waits for the next, so that the two never share a folder and a file replaced by both is kept
// twice.
RunStamp unusedStamp(const std::string& TargetRoot);

// The run folder of one update: TargetRoot & VersionsFolderName & stamp & the folder below the root, made
// the first time a file of that folder is replaced. The versions folder is marked hidden where it is made.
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
