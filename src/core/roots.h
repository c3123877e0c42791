// Folder roots of a run: the normalised folder form, the existence test and the validation of the two boxes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvl {

class Prompt;

struct Roots {
    std::string SourceRoot;
    std::string TargetRoot;
};

// Trailing blanks removed where the file system drops them (Windows); a separator appended unless the text is
// empty or already ends in one.
std::string NormalizeFolder(std::string_view path);

// Whether the process could make path its current folder.
bool FolderExists(const std::string& path);

Roots ReadPathBoxes(const std::string& sourceBox, const std::string& targetBox);

// True when a run may start, false when refused (after its one message box). Reloads roots from the boxes
// once both hold text, also when a later test refuses. A missing target whose parent exists is offered to be
// made first; Yes makes it and the run may start.
bool ValidatePaths(const std::string& sourceBox, const std::string& targetBox, Roots& roots, Prompt& prompt);

} // namespace kvl
