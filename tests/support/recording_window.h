// A RunWindow without a window: it records what a run displays and owns the report list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/run_window.h"
#include "report/report_list.h"

namespace kvl::test {

struct Progress {
    float value;
    float maximum;
};

class RecordingWindow : public RunWindow {
public:
    ReportList list;
    std::int16_t state = 1;
    std::vector<std::string> statuses;
    std::vector<std::string> events; // "begin", "end", "hideProgress", "showReport", "pressUpdate", in order
    std::vector<Progress> progress;
    std::string reportCaption;
    // What pressing the update button does; by default the run control's stop branch.
    std::function<void()> onPressUpdate;

    ReportList& report() override { return list; }
    void beginRunDisplay() override { events.push_back("begin"); }
    void endRunDisplay() override { events.push_back("end"); }
    void showStatus(const std::string& text) override { statuses.push_back(text); }
    void setProgress(float value, float maximum) override { progress.push_back({value, maximum}); }
    void hideProgressBar() override { events.push_back("hideProgress"); }
    std::int16_t runState() const override { return state; }
    void showReportWindow(const std::string& caption) override {
        events.push_back("showReport");
        reportCaption = caption;
    }
    void pressUpdateButton() override;

    // The stop branch of the run control: the stop line, then idle.
    void stop();
    std::vector<std::string> lines() const;
};

} // namespace kvl::test
