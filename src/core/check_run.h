#pragma once

#include "walk.h"

namespace kvl {

void CheckFileAction(const RunContext& run, const WalkFile& file);
void CheckTree(const RunContext& run);

} // namespace kvl
