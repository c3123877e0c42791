// Temporary files that a killed run left in a target folder: the update run removes them before it visits the
// folder's files, so that the target never keeps a name the source does not have.
#pragma once

#include <string>
#include <vector>

#include "walk.h"

namespace kvl {

// Removes every temporary file of the layer's own pattern from target whose name none of sourceFiles (in the
// listing's order) bears; a removal that fails is a report line, the others make none.
void RemoveLeftovers(const RunContext& run, const fs::Folder& target,
                     const std::vector<std::string>& sourceFiles);

} // namespace kvl
