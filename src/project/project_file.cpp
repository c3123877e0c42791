/*
 * Turns the bytes of a project file into lines and settings, and back into bytes. The reader takes
 * pieces of any size, keeping the unfinished line and the memory of a last CR between calls. Then
 * finish or broken hands the gathered lines to decoded, which settles the encoding over all of
 * them together before it parts folders from settings. ProjectFileBytes goes the other way and
 * leaves the encoding to EncodeProjectLines.
 */
#include "project_file.h"

#include <algorithm>

#include "project_text.h"
#include "texts/texts.h"

namespace kvl {

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr std::size_t FolderLines = 3;

ProjectLines decoded(std::vector<std::string> raw) {
    std::vector<std::string> lines = DecodeProjectLines(std::move(raw));
    ProjectLines read;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i < FolderLines)
            read.lines[i] = std::move(lines[i]);
        else
            read.settings.readLine(lines[i]);
    }
    read.count = static_cast<int>(std::min(lines.size(), FolderLines));
    return read;
}

} // namespace

std::string OurProjectSignature() {
    return std::string(texts::AppName) + std::string(texts::ProjectExtension);
}

void ProjectLineReader::endLine() {
    lines_.push_back(std::move(line_));
    line_.clear();
}

void ProjectLineReader::take(char byte) {
    // The CR has already ended the line, so its LF is dropped, even when it opens the next piece;
    // otherwise "a", CR, LF, "b" would give an empty line between the two.
    const bool ownLineFeed = afterCarriageReturn_ && byte == LineFeed;
    afterCarriageReturn_ = byte == CarriageReturn;
    if (ownLineFeed)
        return;
    if (byte == CarriageReturn || byte == LineFeed) {
        endLine();
        done_ = lines_.size() >= FolderLines + SettingsLineLimit;
        return;
    }
    line_ += byte;
    // The overlong line is kept, cut short, so that the caller sees a first line and not an empty
    // file. With a signature of 10 bytes the 14th byte ends it, and 11 remain even after a mark is
    // removed, so it cannot match.
    if (lines_.empty() && line_.size() > signatureLength_ + Utf8ByteOrderMark.size()) {
        endLine();
        done_ = true;
    } else if (lines_.size() < FolderLines && line_.size() > FolderLineLimit) {
        lines_.clear();
        line_.clear();
        done_ = true;
    } else if (lines_.size() >= FolderLines && line_.size() > SettingsLineBytes) {
        // A settings line longer than any setting: what follows is no project's.
        line_.clear();
        done_ = true;
    }
}

bool ProjectLineReader::feed(std::string_view bytes) {
    for (char byte : bytes) {
        if (done_)
            return false;
        take(byte);
    }
    return !done_;
}

ProjectLines ProjectLineReader::finish() {
    // A file that ends in a line end leaves line_ empty here and gains no extra line.
    if (!done_ && !line_.empty())
        endLine();
    return decoded(lines_);
}

ProjectLines ProjectLineReader::broken() const {
    return decoded(lines_);
}

std::optional<std::string> ProjectFileBytes(std::string_view signature, const std::string& sourceFolder,
                                            const std::string& targetFolder,
                                            const ProjectSettings& settings) {
    std::vector<std::string> lines{std::string(signature), sourceFolder, targetFolder};
    for (const std::string& line : lines)
        if (line.find_first_of("\r\n") != std::string::npos)
            return std::nullopt;
    for (std::string& line : settings.lines())
        lines.push_back(std::move(line));
    return EncodeProjectLines(lines);
}

} // namespace kvl
