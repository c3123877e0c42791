#include "command_line.h"

namespace kvl::win32 {

namespace {

// Quotes only where needed. Inside quotes, backslashes count only before a quote: each run of them that ends
// at a quote (or at the closing quote) is doubled.
void appendArgument(std::wstring& line, const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            backslashes = backslashes * 2 + 1;
        line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

} // namespace

std::wstring commandLine(const std::wstring& program, const std::vector<std::wstring>& arguments) {
    std::wstring line;
    appendArgument(line, program);
    for (const std::wstring& argument : arguments) {
        line += L' ';
        appendArgument(line, argument);
    }
    return line;
}

} // namespace kvl::win32
