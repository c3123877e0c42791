// The Windows clipboard as another program sees it.
#pragma once

#include <optional>
#include <string>

namespace kvl::driver {

// The CF_UNICODETEXT on the clipboard, as UTF-8; nullopt when there is none.
std::optional<std::string> clipboardText();
// False when the clipboard could not be opened (another program held it) or refused the text.
[[nodiscard]] bool putOnClipboard(const std::string& text);

} // namespace kvl::driver
