// Splitting a relative folder path into its names, for the layer's walks below a root one folder at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvl::fs {

// The names between any of the separators; empty names (doubled or trailing separators) are left out.
std::vector<std::string> folderNames(std::string_view relative, std::string_view separators);

} // namespace kvl::fs
