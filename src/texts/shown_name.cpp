#include "texts/shown_name.h"

namespace kvl {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character that begins at text[at], or 0 where none does (a stray
// byte, an overlong form, a surrogate, beyond U+10FFFF, or cut short).
std::size_t characterLength(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || text.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!continuation(byte(i)))
            return 0;
    const unsigned char second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// The surrogate whose three-byte form begins at text[at], or 0.
unsigned surrogateAt(std::string_view text, std::size_t at) {
    if (text.size() - at < 3)
        return 0;
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const auto third = static_cast<unsigned char>(text[at + 2]);
    if (lead != 0xED || second < 0xA0 || second > 0xBF || !continuation(third))
        return 0;
    return 0xD000u | ((second & 0x3Fu) << 6) | (third & 0x3Fu);
}

void appendByte(std::string& out, unsigned char byte) {
    out += "\\x";
    out += HexDigits[byte >> 4];
    out += HexDigits[byte & 0x0F];
}

void appendUnit(std::string& out, unsigned unit) {
    out += "\\u{";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += HexDigits[(unit >> shift) & 0x0F];
    out += '}';
}

void appendControl(std::string& out, unsigned char byte) {
    switch (byte) {
    case '\n':
        out += "\\n";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\r':
        out += "\\r";
        return;
    default:
        appendByte(out, byte);
    }
}

// U+0080 to U+009F, the C1 controls.
bool c1Control(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]) == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
}

// The code point of the well-formed character of the given length at text[at].
unsigned codePoint(std::string_view text, std::size_t at, std::size_t length) {
    constexpr unsigned LeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    unsigned point = static_cast<unsigned char>(text[at]) & LeadBits[length];
    for (std::size_t i = 1; i < length; ++i)
        point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
    return point;
}

// Characters that are text but break a line in a window (U+2028, U+2029) or reorder what follows them
// (the bidirectional marks, embeddings, overrides and isolates), so a name could hide what it ends in.
bool lineOrOrderControl(unsigned point) {
    return point == 0x061C || point == 0x200E || point == 0x200F || (point >= 0x2028 && point <= 0x202E) ||
           (point >= 0x2066 && point <= 0x2069);
}

// The end of the run from at that shows as it is, to be appended whole.
std::size_t plainEnd(std::string_view name, std::size_t at, NameRules rules) {
    // A byte no name holds stands in for the backslash where it is plain.
    const unsigned char escapedBackslash = rules == NameRules::Posix ? '\\' : 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    while (at < name.size()) {
        const unsigned char byte = bytes[at];
        if (byte >= 0x20 && byte < 0x7F && byte != escapedBackslash) {
            ++at;
            continue;
        }
        if (byte < 0x80)
            return at;
        const std::size_t length = characterLength(name, at);
        if (length == 0 || (length == 2 && c1Control(name, at)) ||
            lineOrOrderControl(codePoint(name, at, length)))
            return at;
        at += length;
    }
    return at;
}

// Appends the escaped form of what begins at name[at], which plainEnd stopped at, and answers its length.
std::size_t appendEscaped(std::string& out, std::string_view name, std::size_t at, NameRules rules) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (byte == '\\') {
        out += "\\\\";
        return 1;
    }
    if (byte < 0x80) {
        appendControl(out, byte);
        return 1;
    }
    const std::size_t length = characterLength(name, at);
    if (length == 2 && c1Control(name, at)) {
        appendByte(out, byte);
        appendByte(out, static_cast<unsigned char>(name[at + 1]));
        return 2;
    }
    if (length != 0) { // a line or order control
        appendUnit(out, codePoint(name, at, length));
        return length;
    }
    if (rules == NameRules::Windows)
        if (const unsigned unit = surrogateAt(name, at)) {
            appendUnit(out, unit);
            return 3;
        }
    appendByte(out, byte);
    return 1;
}

} // namespace

void AppendShownName(std::string& out, std::string_view name, NameRules rules) {
    out.reserve(out.size() + name.size());
    std::size_t at = 0;
    while (at < name.size()) {
        const std::size_t end = plainEnd(name, at, rules);
        out.append(name.substr(at, end - at));
        at = end;
        if (at < name.size())
            at += appendEscaped(out, name, at, rules);
    }
}

std::string ShownName(std::string_view name, NameRules rules) {
    std::string out;
    AppendShownName(out, name, rules);
    return out;
}

} // namespace kvl
