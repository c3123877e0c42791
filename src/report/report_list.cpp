/*
 * Stores the lines' text end to end in blocks and gives each line back as a view worked out from
 * neighbouring places. Both AddReportLine forms meet in append, which stores first and then tells
 * the observer.
 */
#include "report_list.h"

#include <algorithm>

namespace kvl {

namespace {

// Reserved a block at a time; pages not yet written take no memory.
constexpr std::size_t BlockBytes = std::size_t(1) << 20;

} // namespace

void ReportList::AddReportLine(const ReportLine& line) {
    formatted_.clear();
    AppendReportLine(formatted_, line);
    append(formatted_, line.kind);
}

void ReportList::AddReportLine(std::string_view line) {
    append(line, std::nullopt);
}

void ReportList::append(std::string_view line, std::optional<LineKind> kind) {
    ++count_;
    if (keeping_ == Keeping::Lines) {
        // A block is not grown past its reserve, so views from line() hold until ClearReport. With
        // 10 bytes left, an 11-byte line begins a new block.
        if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < line.size())
            blocks_.emplace_back().reserve(std::max(BlockBytes, line.size()));
        std::string& block = blocks_.back();
        places_.push_back(
            {static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(block.size())});
        block.append(line);
        kinds_.push_back(kind ? static_cast<std::uint8_t>(*kind) : NoKind);
        selected_.push_back(false);
    }
    if (observer_)
        observer_->lineAppended(line, kind);
}

std::string_view ReportList::line(std::size_t index) const {
    const Place place = places_[index];
    const std::string& block = blocks_[place.block];
    const bool lastOfBlock = index + 1 == places_.size() || places_[index + 1].block != place.block;
    // With lines of 5 and 3 bytes alone in a block, the first ends at offset 5, the second at the
    // block's size, 8.
    const std::size_t end = lastOfBlock ? block.size() : places_[index + 1].offset;
    return std::string_view(block).substr(place.offset, end - place.offset);
}

std::optional<LineKind> ReportList::kind(std::size_t index) const {
    if (kinds_[index] == NoKind)
        return std::nullopt;
    return static_cast<LineKind>(kinds_[index]);
}

void ReportList::ClearReport() {
    if (observer_)
        observer_->linesAboutToBeCleared();
    blocks_ = {};
    places_ = {};
    kinds_ = {};
    selected_ = {};
    count_ = 0;
    formatted_ = {};
    // Not reset like the count, so a clear followed by as many new lines still shows.
    ++generation_;
    if (observer_)
        observer_->linesCleared();
}

} // namespace kvl
