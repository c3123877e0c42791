// Times far from 1970 either way, in their order: before 1970, around the 32-bit end of 2038, the 64-bit
// nanosecond end of 2262 and beyond.
#pragma once

#include <vector>

#include "support/temp_tree.h"

namespace kvl::test {

struct Moment {
    const char* name;
    fs::FileTime time;
};

inline const std::vector<Moment> FarMoments = {
    {"1901-12-14", timeAt(-2'147'472'000, 250'000'000)}, {"1969-12-31 23:59:59.5", timeAt(-1, 500'000'000)},
    {"2038-01-19 03:14:08", timeAt(2'147'483'648, 0)},   {"2262-04-12", timeAt(9'223'372'800, 0)},
    {"2300-01-01", timeAt(10'413'792'000, 700'000'000)},
};

} // namespace kvl::test
