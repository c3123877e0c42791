// Project files on disk: what open and start-up take from one, and the writes of a save.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "project_file.h"

namespace kvl {

// The folder (DefaultProjectFolder), a separator and the signature: the default project file.
std::string DefaultProjectFile(const std::string& folder, std::string_view signature);

// The file's lines as far as they could be read (ProjectLineReader, for a file with that signature); none
// when it cannot be opened. failed: when it could not be opened or a read broke off.
ProjectLines ReadProjectFile(const std::string& path, std::string_view signature, bool& failed);

enum class OpenVerdict {
    Silent,     // not opened, or a read failed: the boxes keep their text
    NotProject, // the first line is not the signature, or the file ends before the third line
    Folders,
};

// The pair a project keeps, with the settings that follow it in the file.
struct ProjectFolders {
    std::string source;
    std::string target;
    ProjectSettings settings;
};

struct OpenedProject {
    OpenVerdict verdict = OpenVerdict::Silent;
    ProjectFolders folders;
};

// Open project: the folders only when all three lines were read; a file read whole that is not a project
// file, an empty one too, is NotProject.
OpenedProject OpenProjectFile(const std::string& path, std::string_view signature);

// Start-up: nullopt leaves the boxes as they are; a line the file lacks is an empty folder.
std::optional<ProjectFolders> LoadProjectFile(const std::string& path, std::string_view signature);

// Writes the chosen file, then the default file unless the chosen one could not even be opened. Answers
// whether the chosen file now holds the bytes; the default file's failures are silent.
bool SaveProjectFiles(const std::string& chosenFile, const std::string& defaultFile,
                      const std::string& bytes);

} // namespace kvl
