// The project file: the signature, the source folder and the target folder, then the settings lines.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project_settings.h"

namespace kvl {

// The lines of a project file as far as they could be read: count of them (0 to 3) are in lines, as UTF-8.
struct ProjectLines {
    std::array<std::string, 3> lines;
    int count = 0;
    ProjectSettings settings;
};

// Takes a file's bytes in pieces. A line ends at CR LF, at a lone CR or at a lone LF (a file edited on
// Linux); the last line needs no line end. The lines after the third are the settings. Nothing a file holds
// is kept beyond what a project can be: a first line longer than the signature (and a byte-order mark) ends
// the reading there, since it cannot be the signature; a folder line longer than FolderLineLimit refuses the
// whole file, as one that holds no lines; a settings line longer than SettingsLineBytes, or more than
// SettingsLineLimit of them, end the reading.
class ProjectLineReader {
public:
    explicit ProjectLineReader(std::size_t signatureLength) : signatureLength_(signatureLength) {}
    // Answers false once no more bytes are wanted.
    bool feed(std::string_view bytes);
    // At the end of the file, which also ends a last line that has no line end.
    ProjectLines finish();
    // After a failed read, when only the lines completed so far count.
    ProjectLines broken() const;

private:
    void endLine();
    void take(char byte);

    std::size_t signatureLength_;
    std::vector<std::string> lines_; // as read, in the file's encoding
    std::string line_;
    bool afterCarriageReturn_ = false;
    bool done_ = false;
};

// The first line of every project file of this program, which also names the pair it keeps.
std::string OurProjectSignature();

// Far beyond the longest path either platform can name (Windows: 32,767 characters).
inline constexpr std::size_t FolderLineLimit = 128 * 1024;
inline constexpr std::size_t SettingsLineLimit = 256;
inline constexpr std::size_t SettingsLineBytes = 4096;

// The bytes of a project file: each line followed by CR LF, in the project text encoding (project_text.h),
// the settings after the third line. nullopt when a folder holds a line end, which the format cannot hold.
std::optional<std::string> ProjectFileBytes(std::string_view signature, const std::string& sourceFolder,
                                            const std::string& targetFolder,
                                            const ProjectSettings& settings = {});

} // namespace kvl
