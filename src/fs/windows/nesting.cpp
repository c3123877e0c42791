// What tells whether one root lies within another on Windows.
#include "fs/windows/native.h"

namespace kvl::fs {

namespace {

std::wstring withBackslashes(std::wstring text) {
    for (wchar_t& c : text)
        if (c == L'/')
            c = L'\\';
    return text;
}

} // namespace

// CompareStringOrdinal's ignore-case rule is the upcase table NTFS compares names with, one UTF-16 unit at a
// time, so a prefix keeps its length.
bool pathBeginsWith(std::string_view path, std::string_view prefix) {
    std::wstring widePath;
    std::wstring widePrefix;
    if (!windows::widen(path, widePath) || !windows::widen(prefix, widePrefix))
        return path.starts_with(prefix);
    if (widePrefix.size() > widePath.size())
        return false;
    if (widePrefix.empty())
        return true;
    widePath = withBackslashes(std::move(widePath));
    widePrefix = withBackslashes(std::move(widePrefix));
    const int length = static_cast<int>(widePrefix.size());
    return ::CompareStringOrdinal(widePath.data(), length, widePrefix.data(), length, TRUE) == CSTR_EQUAL;
}

} // namespace kvl::fs
