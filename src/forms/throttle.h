// Lets an event that comes for every file or line through at most once per interval: a pass of the event loop
// in a yield, a repaint of the report window's bar. Both front ends throttle with it, to the same intervals.
#pragma once

#include <chrono>
#include <optional>

namespace kvl {

class Throttle {
public:
    using Clock = std::chrono::steady_clock;
    // A pass of the event loop costs as much as comparing a file, so the loop is given a turn at most every
    // millisecond: input then waits no longer than a millisecond, as if it had come that much later.
    static constexpr std::chrono::milliseconds YieldInterval{1};
    // A repaint of the report window's bar on every line would cost ten times the rest of the pass.
    static constexpr std::chrono::milliseconds ReportProgressInterval{30};

    explicit Throttle(Clock::duration interval) : interval_(interval) {}

    // True the first time and whenever the interval has passed since the last restart().
    bool due() const { return !last_ || Clock::now() - *last_ >= interval_; }
    void restart() { last_ = Clock::now(); }

private:
    Clock::duration interval_;
    std::optional<Clock::time_point> last_;
};

} // namespace kvl
