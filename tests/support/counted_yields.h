// A quiet limit no run reaches, for the tests that count a run's yields: the walk then yields once for each
// file it visits and never for the clock's sake, however slowly a loaded machine runs it.
#pragma once

#include <chrono>

namespace kvl::test {

constexpr std::chrono::steady_clock::duration NeverQuiet = std::chrono::steady_clock::duration::max();

} // namespace kvl::test
