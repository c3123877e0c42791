// KeyPress of the report window: Ctrl+A, Ctrl+I and Ctrl+C, each a pass over the lines that yields after
// every line, so anything may happen in between, this window's unloading included.
#include <optional>

#include "desktop.h"
#include "report/report_text.h"
#include "report_window.h"

namespace kvl {

namespace {

std::optional<KeyOperation> keyOperationOf(int characterCode) {
    switch (characterCode) {
    case ReportWindow::CtrlA:
        return KeyOperation::SelectAll;
    case ReportWindow::CtrlI:
        return KeyOperation::Invert;
    case ReportWindow::CtrlC:
        return KeyOperation::Copy;
    default:
        return std::nullopt;
    }
}

} // namespace

int ReportWindow::onKeyPress(int characterCode) {
    if (characterCode == CtrlS) {
        onSaveLines();
        return 0;
    }
    const std::optional<KeyOperation> operation = keyOperationOf(characterCode);
    if (!operation)
        return characterCode;
    // A key whose pass ended early is dropped: its control may be gone, or the list's own Ctrl+A would select
    // lines the pass never saw.
    const bool completed = runKeyOperation(*operation);
    return !completed || *operation == KeyOperation::Copy ? 0 : characterCode;
}

bool ReportWindow::runKeyOperation(KeyOperation operation) {
    const std::size_t count = lines_.size();
    if (count == 0)
        return true;
    Desktop& desktop = slot_.desktop_;
    const std::weak_ptr<int> alive = alive_;
    beginKeyOperation(count);
    const KeyOperationOutcome outcome = kvl::runKeyOperation(
        lines_, operation, [this](std::size_t index) { showProgress(index); },
        [&] {
            desktop.yield();
            return !alive.expired();
        });
    if (alive.expired())
        return false;
    if (outcome.completed && outcome.copiedCount != 0)
        desktop.setClipboardText(ReportText(lines_, "\r\n", &outcome.copied));
    endKeyOperation();
    return outcome.completed;
}

void ReportWindow::beginKeyOperation(std::size_t count) {
    if (operationDepth_++ == 0)
        view_->setListVisible(false);
    view_->setProgressMaximum(static_cast<float>(count));
    progressMaximum_ = count;
    progressShown_.restart();
}

void ReportWindow::showProgress(std::size_t index) {
    // The clock is read every so many lines only: on a million lines the reading alone would cost a tenth of
    // a second.
    constexpr std::size_t LinesPerClockRead = 64;
    const bool ends = index == 0 || index + 1 == progressMaximum_;
    if (!ends && (index % LinesPerClockRead != 0 || !progressShown_.due()))
        return;
    view_->setProgressValue(static_cast<float>(index));
    progressShown_.restart();
}

// The bar is emptied again: left full, it would tell of a pass that is no longer going on.
void ReportWindow::endKeyOperation() {
    view_->showSelection();
    if (--operationDepth_ != 0)
        return;
    view_->setListVisible(true);
    view_->setProgressValue(0);
}

} // namespace kvl
