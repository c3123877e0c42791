// The encoding of a project file's text. The program holds text as UTF-8; the format's other readers write
// and read the system's ANSI code page (GBK on a Chinese Windows). A file is read in UTF-8 when it starts
// with a byte-order mark, or when its bytes can only be UTF-8 (ReadsAsUtf8), otherwise in the code page; a
// save writes the code page where every character fits it, so the other readers can still read the file,
// and UTF-8 with a byte-order mark otherwise. On POSIX the code page is UTF-8 and the bytes stay as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvl {

inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// Whether bytes without a byte-order mark are UTF-8 (a Notepad file) rather than GBK. GBK text is often valid
// UTF-8 by chance (one Chinese character in seven is), so validity is not enough: every character beyond
// ASCII must be a CJK ideograph, CJK punctuation or a full-width form, each three bytes in UTF-8, and the
// bytes must not read as GB2312 (ASCII, and pairs of bytes A1 to FE whose first starts a row of symbols or
// characters), as the name of any of the common Chinese characters does. Names of the rarest characters in
// GBK and UTF-8 names in other scripts are left to the code page.
bool ReadsAsUtf8(std::string_view bytes);

// The lines of a file as read, the first with a byte-order mark if the file has one, as UTF-8 texts.
std::vector<std::string> DecodeProjectLines(std::vector<std::string> lines);

// The bytes of a file of these lines, each followed by CR LF. None of them may hold a line end.
std::string EncodeProjectLines(const std::vector<std::string>& lines);

} // namespace kvl
