#pragma once

#include "copy_ahead.h"
#include "walk.h"

namespace kvl {

void UpdateFileAction(const RunContext& run, const WalkFile& file, CopyAhead& ahead);
void UpdateTree(const RunContext& run);

} // namespace kvl
