/*
 * Appends title, message and captions to one string with Rule before, between and after them.
 */
#include "message_box_copy.h"

namespace kvl {

namespace {

constexpr std::string_view Rule = "---------------------------\r\n";

std::string withCrLf(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // A CR at the very end gets its LF too, while an existing CR LF stays as it is.
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            out += '\n';
    }
    return out;
}

std::string withoutAccessMark(std::string_view caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // The character after the mark is copied untested: "&Yes" gives "Yes" and "A&&B" gives
        // "A&B". A lone mark at the end is kept.
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

} // namespace

std::string messageBoxCopyText(std::string_view title, std::string_view text,
                               const std::vector<std::string>& captions) {
    std::string out(Rule);
    out.append(title).append("\r\n").append(Rule);
    out.append(withCrLf(text)).append("\r\n").append(Rule);
    for (const std::string& caption : captions)
        out.append(withoutAccessMark(caption)).append("   ");
    out.append("\r\n").append(Rule);
    return out;
}

} // namespace kvl
