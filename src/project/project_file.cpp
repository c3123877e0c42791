#include "project_file.h"

#include "fs/fs.h"
#include "texts/texts.h"

namespace kvl {

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr std::string_view LineEnd = "\r\n";

bool appendLine(std::string& out, const std::string& text) {
    if (text.find_first_of(LineEnd) != std::string::npos)
        return false;
    std::string encoded;
    if (!fs::toProjectText(text, encoded))
        return false;
    out += encoded;
    out += LineEnd;
    return true;
}

} // namespace

std::string OurProjectSignature() {
    return std::string(texts::AppName) + std::string(texts::ProjectExtension);
}

void ProjectLineReader::endLine() {
    read_.lines[static_cast<std::size_t>(read_.count++)] = fs::fromProjectText(line_);
    line_.clear();
}

bool ProjectLineReader::feed(std::string_view bytes) {
    for (char byte : bytes) {
        if (read_.count == 3)
            return false;
        bool ownLineFeed = afterCarriageReturn_ && byte == LineFeed;
        afterCarriageReturn_ = byte == CarriageReturn;
        if (ownLineFeed)
            continue;
        if (byte == CarriageReturn)
            endLine();
        else
            line_ += byte;
    }
    return read_.count < 3;
}

ProjectLines ProjectLineReader::finish() {
    if (read_.count < 3 && !line_.empty())
        endLine();
    return read_;
}

std::optional<std::string> ProjectFileBytes(std::string_view signature, const std::string& sourceFolder,
                                            const std::string& targetFolder) {
    std::string bytes;
    if (!appendLine(bytes, std::string(signature)) || !appendLine(bytes, sourceFolder) ||
        !appendLine(bytes, targetFolder))
        return std::nullopt;
    return bytes;
}

} // namespace kvl
