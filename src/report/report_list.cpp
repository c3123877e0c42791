#include "report_list.h"

namespace kvl {

void ReportList::AddReportLine(std::string line) {
    if (ReportLineCount() < ReportLimit)
        lines_.push_back(std::move(line));
}

void ReportList::AddStopLine(std::string line) { lines_.push_back(std::move(line)); }

void ReportList::ClearReport() { lines_.clear(); }

std::int16_t ReportList::ReportLineCount() const { return static_cast<std::int16_t>(lines_.size()); }

} // namespace kvl
