// Key preview of the report window: Ctrl+A, Ctrl+I and Ctrl+C, each a pass over the lines that yields after
// every line, so anything may happen in between, this window's destruction included.
#include <optional>

#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "form2.h"
#include "report_selection.h"
#include "report_window_parts.h"

namespace kvl {
namespace {

// A repaint of the bar on every line would cost ten times the rest of the pass.
constexpr qint64 ProgressRepaintMs = 30;

std::optional<KeyOperation> keyOperationOf(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers != Qt::ControlModifier)
        return std::nullopt;
    switch (key.key()) {
    case Qt::Key_A:
        return KeyOperation::SelectAll;
    case Qt::Key_I:
        return KeyOperation::Invert;
    case Qt::Key_C:
        return KeyOperation::Copy;
    default:
        return std::nullopt;
    }
}

} // namespace

bool Form2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || (watched != parts_->List1 && watched != parts_->Command1))
        return QWidget::eventFilter(watched, event);
    const std::optional<KeyOperation> operation = keyOperationOf(*static_cast<QKeyEvent*>(event));
    if (!operation)
        return false;
    // A key whose pass ended early is dropped: its control may be gone, or the list's own Ctrl+A would
    // select lines the pass never saw.
    return !runKeyOperation(*operation) || *operation == KeyOperation::Copy;
}

bool Form2::runKeyOperation(KeyOperation operation) {
    Parts& p = *parts_;
    const std::size_t count = p.lines.size();
    if (count == 0)
        return true;
    Desktop& desktop = p.desktop;
    QPointer<Form2> alive(this);
    beginKeyOperation(count);
    const KeyOperationOutcome outcome = kvl::runKeyOperation(
        p.lines, operation, [&](std::size_t index) { showProgress(index, count); },
        [&] {
            desktop.yield();
            return alive && !p.unloading;
        });
    if (!alive)
        return false;
    if (outcome.completed && !outcome.copyText.empty())
        desktop.setClipboardText(outcome.copyText);
    endKeyOperation();
    return outcome.completed;
}

void Form2::beginKeyOperation(std::size_t count) {
    Parts& p = *parts_;
    if (p.operationDepth++ == 0) {
        p.listHadFocus = p.List1->hasFocus();
        p.List1->hide();
    }
    p.ProgressBar1->setMaximum(static_cast<int>(count));
    p.sinceProgressShown.start();
}

void Form2::showProgress(std::size_t index, std::size_t count) {
    Parts& p = *parts_;
    if (index != 0 && index + 1 != count && p.sinceProgressShown.elapsed() < ProgressRepaintMs)
        return;
    p.ProgressBar1->setValue(static_cast<int>(index));
    p.sinceProgressShown.restart();
}

void Form2::endKeyOperation() {
    Parts& p = *parts_;
    p.model.showNewLines();
    p.selection->showFlags();
    if (--p.operationDepth == 0) {
        p.List1->show();
        if (p.listHadFocus)
            p.List1->setFocus();
    }
}

} // namespace kvl
