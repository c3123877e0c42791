// What a front end needs of a run: what it works with, and what it has done so far.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "roots.h"
#include "time_shift.h"

namespace kvl {

class Prompt;
class RunWindow;

namespace ahead {
// Threads that read the trees for a run on this machine, from its processors, at most MostReaders
// (work_ahead.h).
std::size_t defaultReaders();
} // namespace ahead

// What a run has done so far, for a front end that shows it as it goes; kept on the run's own thread.
struct RunTally {
    std::uint64_t filesLookedAt = 0;
    std::uint64_t filesCopied = 0;
    std::uint64_t bytesCopied = 0;
    std::string folder; // the source folder in hand
};

// How long a walk goes without a yield when a front end does not say otherwise.
inline constexpr std::chrono::milliseconds DefaultQuietLimit{50};

// Everything a run works with. The run holds its own roots, so that nothing the front end does to its copy
// during the run reaches the run or the threads that read ahead for it. readers: the threads that read the
// trees, the run's own included (one reads nothing ahead). quietLimit: folders whose files are not visited
// pass without a yield; after this long without one the walk yields anyway, so that a long stretch of such
// folders cannot freeze the window or the stop button.
struct RunContext {
    Roots roots;
    RunWindow& window;
    Prompt& prompt;
    RunTally* tally = nullptr;
    std::size_t readers = ahead::defaultReaders();
    TimeShift timeShift = {};
    // An update keeps the targets it replaces for this many days; 0 keeps none.
    int keepVersionsDays = 0;
    // the copy reads its bytes back from the device and compares them
    bool verifyCopies = false;
    std::chrono::steady_clock::duration quietLimit = DefaultQuietLimit;
};

} // namespace kvl
