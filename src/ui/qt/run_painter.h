// Paints the run display's status box and progress bar with Qt's widgets, and keeps its timer.
#pragma once

#include <QTimer>

#include "forms/run_display.h"

class QPlainTextEdit;
class QProgressBar;

namespace kvl {

class RunPainter : public RunDisplay::Painter {
public:
    RunPainter(QPlainTextEdit& status, QProgressBar& progress);
    // The display whose flush() the timer calls.
    void attach(RunDisplay& display);

    void paintStatus(const std::string& text) override;
    void paintProgress(int step) override;
    void startTimer(std::chrono::milliseconds wait) override;
    void stopTimer() override;

private:
    QPlainTextEdit& status_;
    QProgressBar& progress_;
    QTimer paintLater_;
};

} // namespace kvl
