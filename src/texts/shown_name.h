// A file or folder name as the program shows it. A name is whatever bytes the file system holds (POSIX) or
// whatever UTF-16 units (Windows, where the file-system layer keeps a lone surrogate as its three-byte form),
// so it may hold a line break, a terminal's escape or bytes that are not text: shown as they are, such a
// name could end a report line and forge the next one. Only for showing: every file operation takes the
// real name.
#pragma once

#include <string>
#include <string_view>

namespace kvl {

enum class NameRules {
    Posix,   // names are bytes; a backslash is part of a name
    Windows, // names are UTF-16; a backslash separates names and is never part of one
};

#ifdef _WIN32
constexpr NameRules NativeNameRules = NameRules::Windows;
#else
constexpr NameRules NativeNameRules = NameRules::Posix;
#endif

// Appends the name with every control character escaped (\n, \t, \r, \x1b for the other C0 ones and DEL,
// a C1 one as its two bytes, \xc2\x85) and every byte that begins no well-formed UTF-8 character as \xff.
// Under the POSIX rules a backslash shows as \\, so that no name can pass for the escape of another; under
// the Windows rules it stays as it is, and a lone surrogate shows as \u{d800}. A character that breaks a
// line in a window or reorders the text after it (U+2028, U+2029, the bidirectional controls) shows as
// \u{202e} under both.
void AppendShownName(std::string& out, std::string_view name, NameRules rules = NativeNameRules);
std::string ShownName(std::string_view name, NameRules rules = NativeNameRules);

} // namespace kvl
