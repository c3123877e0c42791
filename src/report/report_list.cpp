#include "report_list.h"

#include <utility>

namespace kvl {

void ReportList::AddReportLine(std::string line) {
    if (ReportLineCount() < ReportLimit)
        append(std::move(line));
}

void ReportList::AddStopLine(std::string line) {
    append(std::move(line));
}

void ReportList::ClearReport() {
    if (observer_)
        observer_->linesAboutToBeCleared();
    lines_.clear();
    ++generation_;
    if (observer_)
        observer_->linesCleared();
}

std::int16_t ReportList::ReportLineCount() const {
    return static_cast<std::int16_t>(lines_.size());
}

void ReportList::append(std::string text) {
    lines_.push_back({std::move(text), false});
    if (observer_)
        observer_->lineAppended();
}

} // namespace kvl
