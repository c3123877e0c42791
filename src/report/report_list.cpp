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
    append(formatted_, static_cast<std::uint8_t>(line.kind));
}

void ReportList::AddReportLine(std::string_view line) {
    append(line, NoKind);
}

void ReportList::append(std::string_view line, std::uint8_t kind) {
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < line.size())
        blocks_.emplace_back().reserve(std::max(BlockBytes, line.size()));
    std::string& block = blocks_.back();
    lines_.push_back({blocks_.size() - 1, block.size(), line.size()});
    block.append(line);
    kinds_.push_back(kind);
    if (observer_)
        observer_->lineAppended();
}

std::string_view ReportList::line(std::size_t index) const {
    const Line& place = lines_[index];
    return std::string_view(blocks_[place.block]).substr(place.offset, place.length);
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
    lines_ = {};
    kinds_ = {};
    formatted_ = {};
    ++generation_;
    if (observer_)
        observer_->linesCleared();
}

std::size_t ReportList::ReportLineCount() const {
    return lines_.size();
}

} // namespace kvl
