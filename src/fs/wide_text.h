// Text between the layer's UTF-8 and the wide Win32 API, for the Windows files that call it beside the layer.
#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

namespace kvl::fs::windows {

// UTF-8 to UTF-16 and back, a lone surrogate as its three-byte form both ways, as a name may hold one;
// widen is false for other bytes that are not UTF-8.
bool widen(std::string_view text, std::wstring& out);
std::string narrow(std::wstring_view text);

} // namespace kvl::fs::windows

#endif
