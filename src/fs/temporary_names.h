// The making of the layer's temporary names, for its files only; isTemporaryName (fs.h) tells them apart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvl::fs {

// ".kvl-" & the process and the count in hexadecimal, 8 digits each & ".tmp": 25 bytes, which fit beside
// any name.
std::string temporaryName(std::uint32_t process, std::uint32_t count);
// The process a name of the pattern (isTemporaryName) was made by.
std::uint32_t temporaryNameProcess(std::string_view name);

// A temporary this process is still writing, as a report file written while a run goes on: removing the
// temporaries a run finds must pass it by, should its folder lie in the run's target.
void holdTemporaryName(const std::string& name);
void releaseTemporaryName(const std::string& name);
bool temporaryNameHeld(std::string_view name);
// Such a temporary is no file of either tree: a listing leaves it out, so that a report written inside the
// source is not copied half written.
bool isHeldTemporary(std::string_view name);

} // namespace kvl::fs
