#include <cstdio>

#include "fs/fs.h"
#include "fs/temporary_names.h"

namespace kvl::fs {

namespace {

constexpr std::string_view Prefix = ".kvl-";
constexpr std::string_view Suffix = ".tmp";
constexpr std::size_t Digits = 16;

bool isLowerHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

} // namespace

std::string temporaryName(std::uint32_t process, std::uint32_t count) {
    char digits[Digits + 1];
    std::snprintf(digits, sizeof digits, "%08x%08x", process, count);
    return std::string(Prefix) + digits + std::string(Suffix);
}

bool isTemporaryName(std::string_view name) {
    if (name.size() != Prefix.size() + Digits + Suffix.size() || !name.starts_with(Prefix) ||
        !name.ends_with(Suffix))
        return false;
    for (char c : name.substr(Prefix.size(), Digits))
        if (!isLowerHexDigit(c))
            return false;
    return true;
}

} // namespace kvl::fs
