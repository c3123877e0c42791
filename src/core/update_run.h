#pragma once

#include "copy_ahead.h"
#include "kept_versions.h"
#include "walk.h"

namespace kvl {

// versions: where the run keeps the targets it replaces, or null.
void UpdateFileAction(const RunContext& run, const WalkFile& file, CopyAhead& ahead, KeptVersions* versions);
void UpdateTree(const RunContext& run);

} // namespace kvl
