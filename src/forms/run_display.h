// The status box and the progress bar during a run. Painting them for every file costs a hundred times the
// walk, so the latest values are kept at once and painted at most every PaintInterval (a timer paints the
// last ones), and on flush().
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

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
    // The text of what the run does and the file it is at, made into the status only when it is painted.
    void setStatus(std::string_view doing, std::string_view file);
    void setProgress(float value, float maximum);
    // Paints what is pending now.
    void flush();

private:
    void changed();

    Painter& painter_;
    std::function<Clock::time_point()> now_;
    std::string statusText_;
    // Set where the status was given in parts not made into statusText_ yet.
    bool statusInParts_ = false;
    std::string statusDoing_;
    std::string statusFile_;
    bool statusPending_ = false;
    float value_ = 0;
    float maximum_ = 1;
    bool progressPending_ = false;
    bool timerSet_ = false;
    Clock::time_point lastPaint_{};
};

} // namespace kvl
