// The three-line project file: the signature, the source folder and the target folder.
#pragma once

#include <array>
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
// needs no line end; nothing after the third line is read.
class ProjectLineReader {
public:
    // Answers false once the third line is complete and no more bytes are wanted.
    bool feed(std::string_view bytes);
    // At the end of the file, which also ends a last line that has no line end.
    ProjectLines finish();
    // After a failed read, when only the lines completed so far count.
    ProjectLines broken() const { return read_; }

private:
    void endLine();

    ProjectLines read_;
    std::string line_;
    bool afterCarriageReturn_ = false;
};

// The first line of every project file of this program, which also names the pair it keeps.
std::string OurProjectSignature();

// The bytes of a project file: each line followed by CR LF, in the project text encoding. nullopt when a
// folder cannot be held by the format: a line end inside it, or a character the encoding lacks.
std::optional<std::string> ProjectFileBytes(std::string_view signature, const std::string& sourceFolder,
                                            const std::string& targetFolder);

} // namespace kvl
