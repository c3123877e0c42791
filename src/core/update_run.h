/*
 * Declares the entry that updates a target tree from its source.
 */
#pragma once

#include "copy_ahead.h"
#include "kept_versions.h"
#include "walk.h"

namespace kvl {

void UpdateTree(const RunContext& run);

} // namespace kvl
