// Putting kept versions back: the runs a target's versions folder holds, and the restore of one of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run.h"

namespace kvl {

struct KeptRun {
    std::string name; // the run's stamp
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
};

// The run folders of the target's versions folder in the order of their names (and so of their starts), each
// with its files' count and bytes; a folder whose name is no stamp is no run. Links are never followed.
std::vector<KeptRun> ListKeptRuns(const std::string& TargetRoot);
bool KeptRunExists(const std::string& TargetRoot, const std::string& RunName);

// Puts the versions the run kept back at their places in the target tree: all of them, or those at or below
// the given paths (relative to the target root, either slash). Each is copied as the update copies, fail-safe
// through a temporary and a rename, under the target's lock; the file it replaces is kept in a run folder of
// the restore's own, so a restore can itself be undone. One line for each file, and for each path the run
// does not hold; failures are asked through the copy error prompt.
void RestoreRun(const RunContext& run, const std::string& RunName, const std::vector<std::string>& paths);

} // namespace kvl
