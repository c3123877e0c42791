/*
 * Runs one operation over the report's lines in order, calling back before and after each step, so
 * the list can change while the pass is under way. The size and generation read before the first
 * step bound the pass and show a clear.
 */
#include "key_operation.h"

namespace kvl {
namespace {

void runStep(ReportList& list, KeyOperation operation, std::size_t index, KeyOperationOutcome& outcome) {
    switch (operation) {
    case KeyOperation::SelectAll:
        list.setSelected(index, true);
        break;
    case KeyOperation::Invert:
        list.setSelected(index, !list.selected(index));
        break;
    case KeyOperation::Copy:
        if (list.selected(index)) {
            outcome.copied[index] = true;
            ++outcome.copiedCount;
        }
        break;
    }
}

} // namespace

KeyOperationOutcome runKeyOperation(ReportList& list, KeyOperation operation,
                                    const std::function<void(std::size_t)>& showProgress,
                                    const std::function<bool()>& yield) {
    KeyOperationOutcome outcome;
    const std::size_t count = list.size();
    if (operation == KeyOperation::Copy)
        outcome.copied.assign(count, false);
    const auto generation = list.generation();
    for (std::size_t index = 0; index < count; ++index) {
        showProgress(index);
        runStep(list, operation, index, outcome);
        // yield() comes first because the list may be cleared during it, and after a false answer
        // the list is not touched again.
        if (!yield() || list.generation() != generation)
            return {};
    }
    outcome.completed = true;
    return outcome;
}

} // namespace kvl
