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

// Told of every change of the lines, so a view can keep its rows in step. An appended line is handed over
// as it is, so that a list which keeps no lines can still pass them on.
class ReportListObserver {
public:
    virtual void lineAppended(std::string_view line, std::optional<LineKind> kind) = 0;
    virtual void linesAboutToBeCleared() = 0;
    virtual void linesCleared() = 0;

protected:
    ~ReportListObserver() = default;
};

// The lines' bytes lie in large blocks that never move, each line a place in one of them: a million lines
// take little more than their text, where a string of its own per line would take twice that.
class ReportList {
public:
    // A list that hands every line to its observer and then forgets it keeps only their count: a
    // command line's report of millions of lines then takes no memory.
    enum class Keeping : std::uint8_t { Lines, CountOnly };

    explicit ReportList(Keeping keeping = Keeping::Lines) : keeping_(keeping) {}

    // Every line is kept: a failure or a stop past a list control's capacity is still seen.
    void AddReportLine(const ReportLine& line);
    // A line given as text has no kind.
    void AddReportLine(std::string_view line);
    void ClearReport();
    // The lines reported since the last ClearReport, kept or not.
    std::size_t ReportLineCount() const { return count_; }

    // The lines kept.
    std::size_t size() const { return places_.size(); }
    std::string_view line(std::size_t index) const;
    std::optional<LineKind> kind(std::size_t index) const;
    bool selected(std::size_t index) const { return selected_[index]; }
    void setSelected(std::size_t index, bool selected) { selected_[index] = selected; }

    // Grows with every ClearReport: a pass that yields between lines tells by it that its lines were
    // replaced.
    std::uint64_t generation() const { return generation_; }

    void setObserver(ReportListObserver* observer) { observer_ = observer; }

private:
    void append(std::string_view line, std::optional<LineKind> kind);

    // A line's kind as a byte of its own beside the places, so that a million lines pay a megabyte for it.
    static constexpr std::uint8_t NoKind = 0xFF;

    // Where a line begins; it ends where the next line of its block begins, or at its block's end, since a
    // block takes no more lines once a later one is begun.
    struct Place {
        std::uint32_t block;
        std::uint32_t offset;
    };

    Keeping keeping_;
    std::vector<std::string> blocks_;
    std::vector<Place> places_;
    std::vector<std::uint8_t> kinds_;
    std::vector<bool> selected_; // a bit a line
    std::size_t count_ = 0;
    std::string formatted_; // the formatter's scratch, kept between lines
    std::uint64_t generation_ = 0;
    ReportListObserver* observer_ = nullptr;
};

} // namespace kvl
