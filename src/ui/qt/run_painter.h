// Paints the run display's status box and progress bar with Qt's widgets, and keeps its timer, whose firing
// calls fired.
#pragma once

#include <functional>

#include <QTimer>

#include "forms/run_display.h"

class QPlainTextEdit;
class QProgressBar;

namespace kvl {

class RunPainter : public RunDisplay::Painter {
public:
    RunPainter(QPlainTextEdit& status, QProgressBar& progress, std::function<void()> fired);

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
