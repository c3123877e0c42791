#include "key_operation.h"

namespace kvl {
namespace {

void runStep(ReportList& list, KeyOperation operation, std::size_t index, std::string& copyText) {
    switch (operation) {
    case KeyOperation::SelectAll:
        list.setSelected(index, true);
        break;
    case KeyOperation::Invert:
        list.setSelected(index, !list.selected(index));
        break;
    case KeyOperation::Copy:
        if (list.selected(index)) {
            copyText += list.line(index);
            copyText += "\r\n";
        }
        break;
    }
}

// The copy text's length as the flags stand: reserved at once, a copy of a million lines is not moved again
// and again as it grows. Flags changed during the pass only make the guess a little off.
std::size_t copyLength(const ReportList& list) {
    std::size_t length = 0;
    for (std::size_t index = 0; index < list.size(); ++index)
        if (list.selected(index))
            length += list.line(index).size() + 2;
    return length;
}

} // namespace

KeyOperationOutcome runKeyOperation(ReportList& list, KeyOperation operation,
                                    const std::function<void(std::size_t)>& showProgress,
                                    const std::function<bool()>& yield) {
    KeyOperationOutcome outcome;
    if (operation == KeyOperation::Copy)
        outcome.copyText.reserve(copyLength(list));
    const std::size_t count = list.size();
    const auto generation = list.generation();
    for (std::size_t index = 0; index < count; ++index) {
        showProgress(index);
        runStep(list, operation, index, outcome.copyText);
        if (!yield() || list.generation() != generation)
            return {};
    }
    outcome.completed = true;
    return outcome;
}

} // namespace kvl
