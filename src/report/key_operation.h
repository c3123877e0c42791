// The three key operations of the report window as one pass over the lines, free of any window toolkit.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "report_list.h"

namespace kvl {

enum class KeyOperation { SelectAll, Invert, Copy };

struct KeyOperationOutcome {
    // False when the pass ended early: its lines were cleared under it, or yield asked it to stop.
    bool completed = false;
    // Copy: a bit a line, set for each line selected when the pass reached it; the text is built from them
    // once, in the form the clipboard takes, only when the pass completed.
    std::vector<bool> copied;
    std::size_t copiedCount = 0;
};

// For every line in order: showProgress(index), the operation's step, yield(). Lines appended meanwhile are
// left out. yield answers false when the list may no longer be touched (its window is going away).
KeyOperationOutcome runKeyOperation(ReportList& list, KeyOperation operation,
                                    const std::function<void(std::size_t)>& showProgress,
                                    const std::function<bool()>& yield);

} // namespace kvl
