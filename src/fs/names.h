// Names in folders, alike on every platform: the order of a listing (nameLess, declared in fs.h) and the
// splitting of a relative folder path for the walks below a root one folder at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvl::fs {

struct Listing;

// Puts both lists of a listing in the order of nameLess.
void sortByName(Listing& listing);

// The names between any of the separators; empty names (doubled or trailing separators) are left out.
std::vector<std::string> folderNames(std::string_view relative, std::string_view separators);

} // namespace kvl::fs
