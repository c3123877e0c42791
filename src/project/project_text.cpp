/*
 * Chooses and recognises the encoding of a project file, which is either the platform's project
 * text or UTF-8. Writing prefers project text and falls back to UTF-8 with a byte-order mark when
 * that would lose characters or be misread. Reading trusts the mark first, then guesses from the
 * bytes of the whole file. Both sides use ReadsAsUtf8, so a change to the guess also changes which
 * files are written with a mark.
 */
#include "project_text.h"

#include "platform/code_page.h"

namespace kvl {

namespace {

constexpr std::string_view LineEnd = "\r\n";

bool isAscii(unsigned char byte) {
    return byte < 0x80;
}

bool isContinuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

bool isChineseCharacter(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF)     // CJK unified ideographs
           || (c >= 0x3000 && c <= 0x303F)  // CJK symbols and punctuation
           || (c >= 0xFF00 && c <= 0xFFEF); // full-width forms
}

// UTF-8 of ASCII and the characters above only: three bytes each, never two or four.
bool isChineseUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (isAscii(lead)) {
            ++i;
            continue;
        }
        // Wants a lead of E0 to EF with two continuation bytes still inside the text; a character
        // cut off at the end makes the whole text fail.
        if ((lead & 0xF0) != 0xE0 || i + 2 >= bytes.size() ||
            !isContinuation(static_cast<unsigned char>(bytes[i + 1])) ||
            !isContinuation(static_cast<unsigned char>(bytes[i + 2])))
            return false;
        // The lead gives four bits and the others six each: E4 B8 AD gives 4000 + E00 + 2D = 4E2D,
        // a unified ideograph.
        const char32_t c = (char32_t(lead & 0x0F) << 12) |
                           (char32_t(static_cast<unsigned char>(bytes[i + 1]) & 0x3F) << 6) |
                           char32_t(static_cast<unsigned char>(bytes[i + 2]) & 0x3F);
        if (!isChineseCharacter(c))
            return false;
        i += 3;
    }
    return true;
}

bool isGb2312Trail(unsigned char byte) {
    return byte >= 0xA1 && byte <= 0xFE;
}

// Rows A1 to A9 hold the symbols, B0 to F7 the characters; the rows between are empty.
bool isGb2312Lead(unsigned char byte) {
    return (byte >= 0xA1 && byte <= 0xA9) || (byte >= 0xB0 && byte <= 0xF7);
}

bool readsAsGb2312(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (isAscii(lead)) {
            ++i;
            continue;
        }
        // A lead at the end of a line fails too, because the CR after it in the joined text is no
        // trail byte.
        if (!isGb2312Lead(lead) || i + 1 >= bytes.size() ||
            !isGb2312Trail(static_cast<unsigned char>(bytes[i + 1])))
            return false;
        i += 2;
    }
    return true;
}

bool hasNonAscii(std::string_view bytes) {
    for (char byte : bytes)
        if (!isAscii(static_cast<unsigned char>(byte)))
            return true;
    return false;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes.append(line).append(LineEnd);
    return bytes;
}

} // namespace

// Bytes that fit both encodings count as project text, so UTF-8 is assumed only where GB2312 is
// ruled out. E4 B8 AD is such a case: E4 B8 makes a pair, but AD is no lead byte. Pure ASCII
// answers false, having nothing to tell the two apart.
bool ReadsAsUtf8(std::string_view bytes) {
    return hasNonAscii(bytes) && isChineseUtf8(bytes) && !readsAsGb2312(bytes);
}

std::vector<std::string> DecodeProjectLines(std::vector<std::string> lines) {
    if (!lines.empty() && lines.front().starts_with(Utf8ByteOrderMark)) {
        // The mark must go, or the first line would not equal the signature.
        lines.front().erase(0, Utf8ByteOrderMark.size());
        return lines;
    }
    // One verdict for all lines: a folder too short to tell is decided by the others.
    if (ReadsAsUtf8(joined(lines)))
        return lines;
    for (std::string& line : lines)
        line = platform::fromProjectText(line);
    return lines;
}

std::string EncodeProjectLines(const std::vector<std::string>& lines) {
    const std::string utf8 = joined(lines);
    std::string inCodePage;
    for (const std::string& line : lines) {
        std::string encoded;
        // A single line that does not fit puts the whole file in UTF-8, since a file has one
        // encoding.
        if (!platform::toProjectText(line, encoded))
            return std::string(Utf8ByteOrderMark) + utf8;
        inCodePage.append(encoded).append(LineEnd);
    }
    // Code-page bytes that the reader would take for UTF-8 would come back as other folders.
    if (inCodePage != utf8 && ReadsAsUtf8(inCodePage))
        return std::string(Utf8ByteOrderMark) + utf8;
    return inCodePage;
}

} // namespace kvl
