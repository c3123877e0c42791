// The status box and the progress bar during a run. Painting them for every file costs a hundred times the
// walk, so the latest values are kept at once and painted at most every PaintInterval, and on flush().
#pragma once

#include <string>

#include <QElapsedTimer>
#include <QTimer>

class QPlainTextEdit;
class QProgressBar;

namespace kvl {

class RunDisplay {
public:
    static constexpr int PaintInterval = 30; // milliseconds
    // The bar's int range that the floating-point value and maximum are mapped onto.
    static constexpr int ProgressSteps = 10000;

    RunDisplay(QPlainTextEdit& status, QProgressBar& progress);

    void clearStatus();
    void setStatus(const std::string& text);
    void setProgress(float value, float maximum);
    // Paints what is pending now.
    void flush();

private:
    void changed();

    QPlainTextEdit& status_;
    QProgressBar& progress_;
    std::string statusText_;
    bool statusPending_ = false;
    float value_ = 0;
    float maximum_ = 1;
    bool progressPending_ = false;
    QElapsedTimer sincePaint_;
    QTimer paintLater_;
};

} // namespace kvl
