// The making of the layer's temporary names, for its files only; isTemporaryName (fs.h) tells them apart.
#pragma once

#include <cstdint>
#include <string>

namespace kvl::fs {

// ".kvl-" & the process and the count in hexadecimal, 8 digits each & ".tmp": 25 bytes, which fit beside
// any name.
std::string temporaryName(std::uint32_t process, std::uint32_t count);

} // namespace kvl::fs
