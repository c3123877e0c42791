/*
 * Copies text both ways without checking it, so toProjectText never answers false here.
 */
#include "platform/code_page.h"

namespace kvl::platform {

bool toProjectText(const std::string& text, std::string& out) {
    out = text;
    return true;
}

std::string fromProjectText(const std::string& bytes) {
    return bytes;
}

} // namespace kvl::platform
