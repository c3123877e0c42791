/*
 * Builds file times from raw seconds and nanoseconds and compares them at a file system's
 * resolution. Normalised nanoseconds, from 0 to below a second, are what lets sameTime borrow at
 * most one second.
 */
#include <limits>

#include "fs/fs.h"

namespace kvl::fs {

namespace {

constexpr std::int64_t Billion = 1'000'000'000;

} // namespace

FileTime fileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
    std::int64_t carry = nanoseconds / Billion;
    std::int64_t rest = nanoseconds % Billion;
    // Division truncates toward zero, so -1 ns leaves rest -1 and carry 0; this makes them
    // 999,999,999 and -1.
    if (rest < 0) {
        rest += Billion;
        --carry;
    }
    rest -= rest % TimeTick;
    const std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const std::int64_t least = std::numeric_limits<std::int64_t>::min();
    // Tested before adding, because signed overflow is undefined.
    if (carry > 0 && seconds > most - carry)
        return FileTime{most, static_cast<std::uint32_t>(Billion - TimeTick)};
    if (carry < 0 && seconds < least - carry)
        return FileTime{least, 0};
    return FileTime{seconds + carry, static_cast<std::uint32_t>(rest)};
}

TimeResolution coarser(TimeResolution a, TimeResolution b) {
    // The chosen side's span of years comes with it.
    return a.nanoseconds < b.nanoseconds ? b : a;
}

bool canHold(TimeResolution resolution, FileTime time) {
    return time.seconds >= resolution.earliest && time.seconds <= resolution.latest;
}

// The gap is taken in unsigned seconds, which hold the distance between any two 64-bit values, and compared
// as seconds and nanoseconds, so that nothing overflows.
bool sameTime(FileTime a, FileTime b, TimeResolution resolution) {
    if (a == b)
        return true;
    if (resolution.nanoseconds <= 0)
        return false;
    const FileTime& earlier = a < b ? a : b;
    const FileTime& later = a < b ? b : a;
    std::uint64_t seconds =
        static_cast<std::uint64_t>(later.seconds) - static_cast<std::uint64_t>(earlier.seconds);
    std::int64_t nanoseconds = static_cast<std::int64_t>(later.nanoseconds) - earlier.nanoseconds;
    // From 1.9 s to 3.1 s is first 2 s and -800,000,000 ns, then 1 s and 200,000,000 ns.
    if (nanoseconds < 0) {
        nanoseconds += Billion;
        --seconds;
    }
    // The bound is exclusive: at 2 s resolution, a gap of exactly 2 s differs.
    auto resolutionSeconds = static_cast<std::uint64_t>(resolution.nanoseconds / Billion);
    return seconds < resolutionSeconds ||
           (seconds == resolutionSeconds && nanoseconds < resolution.nanoseconds % Billion);
}

} // namespace kvl::fs
