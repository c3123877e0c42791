#pragma once

#include "walk.h"

namespace kvl {

// Answers the comparison, whose line (if any) it has written.
CompareResult CheckFileAction(const RunContext& run, const WalkFile& file);
void CheckTree(const RunContext& run);

} // namespace kvl
