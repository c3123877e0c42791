// The three-line project file: the signature, the source folder and the target folder.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kvl {

// The lines of a project file as far as they could be read: count of them (0 to 3) are in lines.
struct ProjectLines {
    std::array<std::string, 3> lines;
    int count = 0;
};

// Takes a file's bytes in pieces. A line ends at CR LF or at a lone CR, never at a lone LF; the last line
// needs no line end; nothing after the third line is read. Nothing a file holds is kept beyond what a project
// can be: a first line longer than the signature ends the reading there, since it cannot be the signature,
// and a folder line longer than FolderLineLimit refuses the whole file, as one that holds no lines.
class ProjectLineReader {
public:
    explicit ProjectLineReader(std::size_t signatureLength) : signatureLength_(signatureLength) {}
    // Answers false once the third line is complete, or the file is refused, and no more bytes are wanted.
    bool feed(std::string_view bytes);
    // At the end of the file, which also ends a last line that has no line end.
    ProjectLines finish();
    // After a failed read, when only the lines completed so far count.
    ProjectLines broken() const { return read_; }

private:
    void endLine();
    bool takeByte(char byte);

    std::size_t signatureLength_;
    ProjectLines read_;
    std::string line_;
    bool afterCarriageReturn_ = false;
    bool refused_ = false; // a line too long for a project file
};

// Far beyond the longest path either platform can name (Windows: 32,767 characters).
inline constexpr std::size_t FolderLineLimit = 128 * 1024;

// The bytes of a project file: each line followed by CR LF, in the project text encoding. nullopt when a
// folder cannot be held by the format: a line end inside it, or a character the encoding lacks.
std::optional<std::string> ProjectFileBytes(std::string_view signature, const std::string& sourceFolder,
                                            const std::string& targetFolder);

} // namespace kvl
