// What a target folder's file system cannot hold of a source folder, found before anything is written, so
// that the run says why instead of copying onto a sibling's name or failing at its prompt.
#pragma once

#include <optional>
#include <vector>

#include "fs/fs.h"
#include "texts/report_line.h"

namespace kvl {

// Per file and per subfolder of a listing, the line that leaves it out, if one does; both empty when the
// target holds every name.
struct NameScreen {
    std::vector<std::optional<LineKind>> files;
    std::vector<std::optional<LineKind>> subfolders;
};

// Names the target refuses, and where it ignores letter case, every name it takes for an earlier one in the
// walk's order: the folder's files come first, visited before any subfolder.
NameScreen ScreenNames(const fs::Listing& listing, const fs::FileSystemTraits& target);

// Whether the target's file system limits what CannotHold looks at.
bool LimitsFiles(const fs::FileSystemTraits& target);
// Why the target cannot hold a file of these facts, if it cannot.
std::optional<LineKind> CannotHold(const fs::FileSystemTraits& target, const fs::FileFacts& source);

} // namespace kvl
