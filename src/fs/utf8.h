// Reading UTF-8 one character at a time, for the name rules of the file systems that count and fold
// characters rather than bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvl::fs::utf8 {

// One character of text from at, which is moved past it; a byte that begins no well-formed character is
// taken as itself, with valid false.
struct Decoded {
    char32_t character = 0;
    bool valid = false;
};
Decoded next(std::string_view text, std::size_t& at);
void append(std::string& out, char32_t character);
// The surrogate whose three-byte form begins at text[at], or 0: well-formed UTF-8 holds none, but a Windows
// name may (wide_text.h).
unsigned surrogateAt(std::string_view text, std::size_t at);

} // namespace kvl::fs::utf8
