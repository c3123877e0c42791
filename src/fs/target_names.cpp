#include <algorithm>
#include <array>

#include "fs/fs.h"
#include "fs/utf8.h"

namespace kvl::fs {

namespace {

#ifdef _WIN32
constexpr bool DeviceNamesReserved = true;
#else
constexpr bool DeviceNamesReserved = false;
#endif

constexpr std::string_view ForbiddenCharacters = "\\/:*?\"<>|";
constexpr std::size_t MostUtf16Units = 255;

bool forbidden(char32_t c) {
    return c < 0x20 || (c < 0x80 && ForbiddenCharacters.find(static_cast<char>(c)) != std::string_view::npos);
}

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, with any extension and blanks before it.
bool deviceName(std::string_view name) {
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    std::string upper = caseKey(stem);
    static constexpr std::array<std::string_view, 4> Plain = {"CON", "PRN", "AUX", "NUL"};
    if (std::ranges::find(Plain, upper) != Plain.end())
        return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
           upper[3] <= '9';
}

} // namespace

bool nameRefused(NameRule rule, std::string_view name) {
    if (rule == NameRule::Any)
        return false;
    if (name.empty() || name.back() == '.' || name.back() == ' ')
        return true;
    std::size_t units = 0;
    for (std::size_t at = 0; at < name.size();) {
        utf8::Decoded decoded = utf8::next(name, at);
        // A byte that is no UTF-8 names no character Windows could spell.
        if (!decoded.valid || forbidden(decoded.character))
            return true;
        if (rule == NameRule::WindowsAscii && decoded.character >= 0x80)
            return true;
        units += decoded.character >= 0x10000 ? 2 : 1;
    }
    return units > MostUtf16Units || (DeviceNamesReserved && deviceName(name));
}

} // namespace kvl::fs
