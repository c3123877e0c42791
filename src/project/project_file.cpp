#include "project_file.h"

#include "platform/code_page.h"

namespace kvl {

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr std::string_view LineEnd = "\r\n";

bool appendLine(std::string& out, const std::string& text) {
    if (text.find_first_of(LineEnd) != std::string::npos)
        return false;
    std::string encoded;
    if (!platform::toProjectText(text, encoded))
        return false;
    out += encoded;
    out += LineEnd;
    return true;
}

} // namespace

void ProjectLineReader::endLine() {
    read_.lines[static_cast<std::size_t>(read_.count++)] = platform::fromProjectText(line_);
    line_.clear();
}

// false when the reading ends with this byte.
bool ProjectLineReader::takeByte(char byte) {
    bool ownLineFeed = afterCarriageReturn_ && byte == LineFeed;
    afterCarriageReturn_ = byte == CarriageReturn;
    if (ownLineFeed)
        return true;
    if (byte == CarriageReturn) {
        endLine();
        return read_.count < 3;
    }
    line_ += byte;
    const std::size_t limit = read_.count == 0 ? signatureLength_ : FolderLineLimit;
    if (line_.size() <= limit)
        return true;
    if (read_.count == 0)
        endLine();
    else
        read_ = {};
    refused_ = true;
    return false;
}

bool ProjectLineReader::feed(std::string_view bytes) {
    for (char byte : bytes)
        if (refused_ || read_.count == 3 || !takeByte(byte))
            return false;
    return !refused_ && read_.count < 3;
}

ProjectLines ProjectLineReader::finish() {
    if (!refused_ && read_.count < 3 && !line_.empty())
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
