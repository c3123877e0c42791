#pragma once

#include "walk.h"

namespace kvl {

void UpdateFileAction(const RunContext& run, const WalkFile& file);
void UpdateTree(const RunContext& run);

} // namespace kvl
