// The windows' views without a toolkit: each records what its form shows, as the controls would hold it. They
// start as a front end makes them: run buttons with their start captions, everything enabled, the progress
// bar hidden, both windows hidden.
#pragma once

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>

#include "forms/main_window_view.h"
#include "forms/report_window_view.h"

namespace kvl::test {

class RecordingMainView;

// Places are held as a toolkit at 96 pixels per inch holds them: in whole pixels of 15 twips.
class RecordingReportView : public ReportWindowView {
public:
    static constexpr int TwipsPerPixel = 15;

    explicit RecordingReportView(RecordingMainView* owner = nullptr) : owner_(owner) {}
    ~RecordingReportView() override;

    std::string caption;
    bool shown = false;
    // The design client area with a frame of 8 x 28 pixels.
    TwipsSize outer{6720, 4155};
    std::map<ReportControl, TwipsRect> places;
    bool listVisible = true;
    float progressMaximum = 100;
    float progressValue = 0;
    float highestProgressValue = 0; // since the window was made
    int selectionsShown = 0;

    void setCaption(const std::string& text) override { caption = text; }
    void showWindow() override { shown = true; }
    void hideWindow() override { shown = false; }
    TwipsSize outerSize() const override { return outer; }
    TwipsRect placeOf(ReportControl control) const override;
    void place(ReportControl control, const TwipsRect& where) override;
    void setListVisible(bool visible) override { listVisible = visible; }
    void setProgressMaximum(float maximum) override { progressMaximum = maximum; }
    void setProgressValue(float value) override {
        progressValue = value;
        highestProgressValue = std::max(highestProgressValue, value);
    }
    void showSelection() override { ++selectionsShown; }

private:
    RecordingMainView* owner_;
};

// Its own run painter too: the status box and the bar hold what was painted, not what is pending.
class RecordingMainView : public MainWindowView, public RunDisplay::Painter {
public:
    std::string title;
    std::array<std::string, 2> folderTexts;
    std::map<RunControl, std::string> captions{{RunControl::CheckButton, "开始检查"},
                                               {RunControl::UpdateButton, "开始更新"}};
    std::map<RunControl, bool> enabled{{RunControl::CheckButton, true},
                                       {RunControl::CheckMenuItem, true},
                                       {RunControl::ContentCheckMenuItem, true},
                                       {RunControl::UpdateButton, true},
                                       {RunControl::UpdateMenuItem, true}};
    std::map<OptionItem, bool> checked;
    std::string status;
    int progressStep = 0;
    bool paintTimerRunning = false;
    bool progressVisible = false;
    int outerHeight = 0;
    bool shown = false;
    // The report window's view while it exists.
    RecordingReportView* report = nullptr;

    void setTitle(const std::string& text) override { title = text; }
    void setFolderText(int side, const std::string& text) override { folderTexts[side] = text; }
    void setButtonCaption(RunControl button, std::string_view caption) override;
    void setEnabled(RunControl control, bool state) override { enabled[control] = state; }
    void setChecked(OptionItem item, bool state) override { checked[item] = state; }
    RunDisplay::Painter& runPainter() override { return *this; }
    void setProgressVisible(bool visible) override { progressVisible = visible; }
    void setOuterHeight(int twips) override { outerHeight = twips; }
    void showWindow() override { shown = true; }
    void hideWindow() override { shown = false; }
    std::unique_ptr<ReportWindowView> createReportWindow(ReportWindow& window) override;

    void paintStatus(const std::string& text) override { status = text; }
    void paintProgress(int step) override { progressStep = step; }
    void startTimer(std::chrono::milliseconds) override { paintTimerRunning = true; }
    void stopTimer() override { paintTimerRunning = false; }
};

} // namespace kvl::test
