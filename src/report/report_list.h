// The report of the last run: ordered lines, each with a selected flag and, where a run made it, its kind.
// Lines are the bytes the formatter made of the runs' outcomes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "texts/report_line.h"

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

// The lines' bytes lie in large blocks that never move, each line a place in one of them: a million lines
// take little more than their text, where a string of its own per line would take twice that.
class ReportList {
public:
    // Every line is kept: a failure or a stop past a list control's capacity is still seen.
    void AddReportLine(const ReportLine& line);
    // A line given as text has no kind.
    void AddReportLine(std::string_view line);
    void ClearReport();
    std::size_t ReportLineCount() const;

    std::size_t size() const { return lines_.size(); }
    std::string_view line(std::size_t index) const;
    std::optional<LineKind> kind(std::size_t index) const;
    bool selected(std::size_t index) const { return lines_[index].selected; }
    void setSelected(std::size_t index, bool selected) { lines_[index].selected = selected; }

    // Grows with every ClearReport: a pass that yields between lines tells by it that its lines were
    // replaced.
    std::uint64_t generation() const { return generation_; }

    void setObserver(ReportListObserver* observer) { observer_ = observer; }

private:
    void append(std::string_view line, std::uint8_t kind);

    // A line's kind as a byte of its own beside the places, so that a million lines pay a megabyte for it.
    static constexpr std::uint8_t NoKind = 0xFF;

    struct Line {
        std::size_t block;
        std::size_t offset;
        std::size_t length;
        bool selected = false;
    };

    std::vector<std::string> blocks_;
    std::vector<Line> lines_;
    std::vector<std::uint8_t> kinds_;
    std::string formatted_; // the formatter's scratch, kept between lines
    std::uint64_t generation_ = 0;
    ReportListObserver* observer_ = nullptr;
};

} // namespace kvl
