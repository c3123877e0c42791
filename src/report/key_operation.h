// The three key operations of the report window as one pass over the lines, free of any window toolkit.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "report_list.h"

namespace kvl {

enum class KeyOperation { SelectAll, Invert, Copy };

struct KeyOperationOutcome {
    // False when the pass ended early: its lines were cleared under it, or yield asked it to stop.
    bool completed = false;
    // Copy: the selected lines in list order, each followed by CR LF.
    std::string copyText;
};

// For every line in order: showProgress(index), the operation's step, yield(). Lines appended meanwhile are
// left out. yield answers false when the list may no longer be touched (its window is going away).
KeyOperationOutcome runKeyOperation(ReportList& list, KeyOperation operation,
                                    const std::function<void(std::size_t)>& showProgress,
                                    const std::function<bool()>& yield);

} // namespace kvl
