// The status box and the progress bar during a run. Painting them for every file costs a hundred times the
// walk, so the latest values are kept at once and painted at most every PaintInterval (a timer paints the
// last ones), and on flush().
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace kvl {

class RunDisplay {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds PaintInterval{30};
    // The bar's int range that the floating-point value and maximum are mapped onto.
    static constexpr int ProgressSteps = 10000;

    // What a front end paints with, and its one-shot timer, which is to call flush() when it fires.
    class Painter {
    public:
        virtual ~Painter() = default;
        virtual void paintStatus(const std::string& text) = 0;
        virtual void paintProgress(int step) = 0;
        virtual void startTimer(std::chrono::milliseconds wait) = 0;
        virtual void stopTimer() = 0;
    };

    explicit RunDisplay(Painter& painter, std::function<Clock::time_point()> now = Clock::now);

    void setStatus(const std::string& text);
    void setProgress(float value, float maximum);
    // Paints what is pending now.
    void flush();

private:
    void changed();

    Painter& painter_;
    std::function<Clock::time_point()> now_;
    std::string statusText_;
    bool statusPending_ = false;
    float value_ = 0;
    float maximum_ = 1;
    bool progressPending_ = false;
    bool timerSet_ = false;
    Clock::time_point lastPaint_{};
};

} // namespace kvl
