/*
 * Drives a main window on a recording view and a scripted desktop, and lets tests act in the
 * middle of a run. The constructor prepares the program folder, hooks into the desktop's yields
 * and only then makes the window through restart.
 */
#include "form_harness.h"

#include <gtest/gtest.h>

namespace kvl::test {

FormHarness::FormHarness(std::string_view appSubfolder,
                         const std::function<void(const TempTree&)>& prepareAppFolder)
    : appPath_(appSubfolder.empty() ? appFolder.root() : appFolder.folder(appSubfolder)) {
    if (prepareAppFolder)
        prepareAppFolder(appFolder);
    // Set before restart, so that yields during the start are caught too. Each action is taken out
    // of its slot before it runs, so it runs once at most. An action must not call atYield, which
    // would grow the vector being walked.
    desktop.onYield = [this](int yield) {
        for (auto& [at, action] : yieldActions_)
            if (at == yield && action)
                std::exchange(action, {})();
    };
    restart();
}

FormHarness::~FormHarness() = default;

void FormHarness::restart() {
    // The old window goes first, while the view it refers to still holds its state.
    window_.reset();
    view = RecordingMainView();
    // The display's clock stands still: past the first change, only a flush paints, and the view shows what
    // the window flushed, however fast or slow the run.
    window_ = std::make_unique<MainWindow>(
        view, desktop, appPath_, [] { return RunDisplay::Clock::time_point() + std::chrono::hours(1); });
    view.shown = true;
}

void FormHarness::atYield(int n, std::function<void()> action) {
    yieldActions_.emplace_back(n, std::move(action));
}

std::vector<std::string> FormHarness::reportLines() {
    ReportList& list = window_->report();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.size(); ++i)
        lines.emplace_back(list.line(i));
    return lines;
}

RecordingReportView& FormHarness::reportView() {
    // Called for its effect: making the window sets view.report, which the next line dereferences.
    window_->reportWindow().get();
    return *view.report;
}

void expectIdle(FormHarness& h) {
    EXPECT_EQ(h.window().runState(), RunState::Idle);
    EXPECT_EQ(h.view.captions[RunControl::CheckButton], "开始检查");
    EXPECT_EQ(h.view.captions[RunControl::UpdateButton], "开始更新");
    for (const auto& [control, enabled] : h.view.enabled)
        EXPECT_TRUE(enabled) << static_cast<int>(control);
    EXPECT_FALSE(h.view.progressVisible);
    EXPECT_EQ(h.view.outerHeight, 2050);
}

} // namespace kvl::test
