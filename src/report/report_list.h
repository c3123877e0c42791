// The report of the last run: ordered lines, each with a selected flag. Lines are the bytes the runs built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvl {

class ReportList {
public:
    static constexpr std::int16_t ReportLimit = 32726;

    // Appends while fewer than ReportLimit lines are held; otherwise drops the line silently.
    void AddReportLine(std::string line);
    // The stop line goes in whatever the count.
    void AddStopLine(std::string line);
    void ClearReport();
    std::int16_t ReportLineCount() const;

    const std::string& line(std::size_t index) const { return lines_[index]; }

private:
    std::vector<std::string> lines_;
};

} // namespace kvl
