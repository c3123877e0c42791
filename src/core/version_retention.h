// How long kept versions stay: at the end of an update, the run folders past their days are removed.
#pragma once

#include <string_view>

#include "kept_versions.h"
#include "run.h"

namespace kvl {

// Removes each folder directly inside the target's versions folder whose name is a stamp older than days
// before the run's start, never the run's own; nothing else there, nothing through a link. A folder that
// cannot be removed (wholly) is one report line.
void RemoveOldVersions(const RunContext& run, const RunStamp& own, int days);

} // namespace kvl
