/*
 * Hands out each chosen line and its line end as separate pieces, so neither is copied or joined
 * on the way.
 */
#include "report_text.h"

#include <algorithm>

#include "report_list.h"

namespace kvl {

void ReportText::forEachPiece(const std::function<void(std::string_view)>& take) const {
    const std::size_t count = chosen_ ? std::min(chosen_->size(), report_.size()) : report_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (chosen_ && !(*chosen_)[i])
            continue;
        take(report_.line(i));
        take(lineEnd_);
    }
}

} // namespace kvl
