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
    RunState state = RunState::Running;
    std::vector<std::string> statuses;
    std::vector<std::string> events; // "begin", "end", "hideProgress", "showReport", "aborted", in order
    std::vector<Progress> progress;
    std::string reportCaption;
    // What the run control does when told the run aborted; by default its stop branch.
    std::function<void()> onAborted;

    ReportList& report() override { return list; }
    void beginRunDisplay() override { events.push_back("begin"); }
    void endRunDisplay() override { events.push_back("end"); }
    void showStatus(const std::string& text) override { statuses.push_back(text); }
    void setProgress(float value, float maximum) override { progress.push_back({value, maximum}); }
    void hideProgress() override { events.push_back("hideProgress"); }
    RunState runState() const override { return state; }
    void showReport(const std::string& caption) override {
        events.push_back("showReport");
        reportCaption = caption;
    }
    void runAborted() override;

    // The stop branch of the run control: the stop line, then idle.
    void stop();
    std::vector<std::string> lines() const;
};

} // namespace kvl::test
