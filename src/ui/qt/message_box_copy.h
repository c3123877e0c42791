#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvl {

// What Ctrl+C in a message box puts on the clipboard, as Windows boxes do: rules of 27 hyphens around the
// title, the text (its lone CRs as CR LF) and the button captions (access-key marks removed, each followed by
// three blanks), every line ending in CR LF.
std::string messageBoxCopyText(std::string_view title, std::string_view text,
                               const std::vector<std::string>& captions);

} // namespace kvl
