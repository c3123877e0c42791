// The upper case of a name as FAT, exFAT and NTFS compare names: each character of the Basic Multilingual
// Plane mapped to its simple upper case by a table of the volume (exFAT and NTFS write Unicode's into it).
// Below, the ranges of that mapping for the scripts of names users write: Latin, Greek, Cyrillic, Armenian
// and the full-width forms. A character outside them is its own upper case, as it is for a volume whose
// table lacks it.
#include <array>

#include "fs/fs.h"
#include "fs/utf8.h"

namespace kvl::fs {

namespace {

// The lower-case letters first to last (with alternate, only every other one from first, as where upper and
// lower case alternate) and what to add to each for its upper case.
struct CaseRange {
    char32_t first;
    char32_t last;
    int delta;
    bool alternate;
};

constexpr std::array<CaseRange, 33> UpperCase{{
    {0x0061, 0x007A, -32, false}, // a-z
    {0x00E0, 0x00F6, -32, false}, // à-ö
    {0x00F8, 0x00FE, -32, false}, // ø-þ
    {0x00FF, 0x00FF, 121, false}, // ÿ
    {0x0101, 0x012F, -1, true},   // Latin Extended-A
    {0x0133, 0x0137, -1, true},   {0x013A, 0x0148, -1, true},   {0x014B, 0x0177, -1, true},
    {0x017A, 0x017E, -1, true},   {0x01DF, 0x01EF, -1, true}, // Latin Extended-B
    {0x01F9, 0x021F, -1, true},   {0x0223, 0x0233, -1, true},   {0x03AC, 0x03AC, -38, false}, // Greek
    {0x03AD, 0x03AF, -37, false}, {0x03B1, 0x03C1, -32, false}, {0x03C2, 0x03C2, -31, false},
    {0x03C3, 0x03CB, -32, false}, {0x03CC, 0x03CC, -64, false}, {0x03CD, 0x03CE, -63, false},
    {0x0430, 0x044F, -32, false}, // Cyrillic
    {0x0450, 0x045F, -80, false}, {0x0461, 0x0481, -1, true},   {0x048B, 0x04BF, -1, true},
    {0x04C2, 0x04CE, -1, true},   {0x04CF, 0x04CF, -15, false}, {0x04D1, 0x052F, -1, true},
    {0x0561, 0x0586, -48, false},                               // Armenian
    {0x1E01, 0x1E95, -1, true},                                 // Latin Extended Additional
    {0x1EA1, 0x1EFF, -1, true},   {0x2170, 0x217F, -16, false}, // Roman numerals
    {0x24D0, 0x24E9, -26, false},                               // circled letters
    {0x2C30, 0x2C5F, -48, false},                               // Glagolitic
    {0xFF41, 0xFF5A, -32, false},                               // full-width a-z
}};

char32_t upperCase(char32_t c) {
    for (const CaseRange& range : UpperCase) {
        if (c < range.first || c > range.last)
            continue;
        if (range.alternate && (c - range.first) % 2 != 0)
            return c;
        return static_cast<char32_t>(static_cast<int>(c) + range.delta);
    }
    return c;
}

} // namespace

std::string caseKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        std::size_t start = at;
        utf8::Decoded decoded = utf8::next(name, at);
        if (decoded.valid)
            utf8::append(key, upperCase(decoded.character));
        else
            key.append(name.substr(start, at - start));
    }
    return key;
}

} // namespace kvl::fs
