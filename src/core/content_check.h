// The content check: the check run, and for every pair of equal time and length a comparison of the two
// files' bytes. It changes nothing; it reads every byte of those pairs, so it costs what reading both trees
// costs.
#pragma once

#include "run.h"

namespace kvl {

void ContentCheckTree(const RunContext& run);

} // namespace kvl
