/*
 * Decodes and encodes UTF-8 one character at a time. After a malformed sequence next moves on by a
 * single byte, so a loop over a text still ends and can resume at the byte after. The surrogates
 * that next refuses are read by surrogateAt, and append would write them, since it checks no
 * range.
 */
#include "fs/utf8.h"

namespace kvl::fs::utf8 {

namespace {

bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

Decoded next(std::string_view text, std::size_t& at) {
    // The caller keeps at below text.size().
    const auto lead = static_cast<unsigned char>(text[at]);
    // C0 and C1 could begin only overlong forms, and F5 upwards only values past 0x10FFFF: they
    // get 0, like a stray continuation byte.
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xF0 && lead < 0xF5 ? 4
                                                       : 0;
    if (length == 1 || length == 0 || at + length > text.size()) {
        ++at;
        return {lead, length == 1};
    }
    // The mask keeps the lead's own bits: for E2 82 AC it is 0x0F, and the value grows from 2 to
    // 0x82 to 0x20AC.
    char32_t character = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!continuation(byte)) {
            ++at;
            return {lead, false};
        }
        character = (character << 6) | (byte & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are no characters.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (character < smallest[length] || (character >= 0xD800 && character < 0xE000) || character > 0x10FFFF) {
        ++at;
        return {lead, false};
    }
    at += length;
    return {character, true};
}

unsigned surrogateAt(std::string_view text, std::size_t at) {
    // Written as a subtraction, this needs at to be no greater than the size, or it would wrap.
    if (text.size() - at < 3)
        return 0;
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const auto third = static_cast<unsigned char>(text[at + 2]);
    if (lead != 0xED || second < 0xA0 || second > 0xBF || !continuation(third))
        return 0;
    // ED A0 80 gives 0xD800 and ED BF BF gives 0xDFFF, the two ends of the range.
    return 0xD000u | ((second & 0x3Fu) << 6) | (third & 0x3Fu);
}

void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace kvl::fs::utf8
