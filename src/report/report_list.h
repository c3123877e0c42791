// The report of the last run: ordered lines, each with a selected flag. Lines are the bytes the runs built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvl {

// Told of every change of the lines, so a view can keep its rows in step.
class ReportListObserver {
public:
    virtual void lineAppended() = 0;
    virtual void linesAboutToBeCleared() = 0;
    virtual void linesCleared() = 0;

protected:
    ~ReportListObserver() = default;
};

class ReportList {
public:
    static constexpr std::int16_t ReportLimit = 32726;

    // Appends while fewer than ReportLimit lines are held; otherwise drops the line silently.
    void AddReportLine(std::string line);
    // The stop line goes in whatever the count.
    void AddStopLine(std::string line);
    void ClearReport();
    std::int16_t ReportLineCount() const;

    std::size_t size() const { return lines_.size(); }
    const std::string& line(std::size_t index) const { return lines_[index].text; }
    bool selected(std::size_t index) const { return lines_[index].selected; }
    void setSelected(std::size_t index, bool selected) { lines_[index].selected = selected; }

    // Grows with every ClearReport: a pass that yields between lines tells by it that its lines were
    // replaced.
    std::uint64_t generation() const { return generation_; }

    void setObserver(ReportListObserver* observer) { observer_ = observer; }

private:
    struct Line {
        std::string text;
        bool selected = false;
    };

    void append(std::string text);

    std::vector<Line> lines_;
    std::uint64_t generation_ = 0;
    ReportListObserver* observer_ = nullptr;
};

} // namespace kvl
