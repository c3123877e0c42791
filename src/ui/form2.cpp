/*
 * Builds the report window and, through ReportWindowSlot, keeps at most one in use. The OK button,
 * the close box and unload() all pass through Command1_Click, which hides the window and calls
 * showMainWindow; only the last two also destroy it. For the close box, closeEvent marks the
 * window as unloading and emits unloadRequested, and the slot then lets go of it and leaves the
 * deletion to the event loop. The lines live in parts_, so they outlast a hide but not an unload.
 */
#include "form2.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "core/texts.h"
#include "display_text.h"
#include "report_selection.h"
#include "report_window_parts.h"
#include "twips.h"

namespace kvl {
namespace {

// The design client area.
constexpr int DesignClientWidth = 6600;
constexpr int DesignClientHeight = 3735;

} // namespace

Form2::Form2(Desktop& desktop, std::function<void()> showMainWindow)
    : parts_(std::make_unique<Parts>(desktop, std::move(showMainWindow))) {
    setObjectName("Form2");
    setWindowTitle(toDisplay(texts::ReportDesignCaption));
    resize(twipsX(*this, DesignClientWidth), twipsY(*this, DesignClientHeight));
    createControls();
    // Must follow the resize and createControls: placeAtLoad measures the window and places the
    // controls.
    Form_Load();
}

Form2::~Form2() {
    // The controls go first: the view refers to the model and lines in parts_, and this filters their keys.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

ReportList& Form2::list() {
    return parts_->lines;
}

void Form2::setCaption(const std::string& caption) {
    setWindowTitle(toDisplay(caption));
}

void Form2::createControls() {
    Parts& p = *parts_;
    p.List1 = new QListView(this);
    p.List1->setObjectName("List1");
    p.List1->setModel(&p.model);
    p.List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    p.List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.List1->setUniformItemSizes(true);
    p.List1->setToolTip(toDisplay(texts::ReportTip));
    p.List1->installEventFilter(this);
    // Must follow setModel, which gives the view a new selection model.
    p.selection = new ReportSelection(p.lines, *p.List1->selectionModel(), p.List1);

    p.Command1 = new QPushButton(toDisplay(texts::Ok), this);
    p.Command1->setObjectName("Command1");
    p.Command1->setDefault(true);
    p.Command1->installEventFilter(this);
    connect(p.Command1, &QPushButton::clicked, this, &Form2::Command1_Click);

    // Created last so that it lies over the bottom of the list.
    p.ProgressBar1 = new QProgressBar(this);
    p.ProgressBar1->setObjectName("ProgressBar1");
    p.ProgressBar1->setRange(0, 100);
    p.ProgressBar1->setTextVisible(false);
}

void Form2::Form_Load() {
    parts_->lines.ClearReport();
    placeAtLoad();
}

void Form2::Command1_Click() {
    hide();
    parts_->showMainWindow();
}

void Form2::QueryUnload() {
    Command1_Click();
}

void Form2::keyPressEvent(QKeyEvent* event) {
    // Enter anywhere in the window presses the default button, as in a dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        parts_->Command1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    parts_->model.showNewLines();
    // Centred once, on the first show that has a screen; later shows keep the window where it is.
    if (parts_->centred || !screen())
        return;
    parts_->centred = true;
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
}

void Form2::closeEvent(QCloseEvent* event) {
    QueryUnload();
    // A key pass that is under way tests this after each yield and stops early.
    parts_->unloading = true;
    event->accept();
    emit unloadRequested();
}

ReportWindowSlot::ReportWindowSlot(Desktop& desktop, std::function<void()> showMainWindow)
    : desktop_(desktop), showMainWindow_(std::move(showMainWindow)) {}

ReportWindowSlot::~ReportWindowSlot() = default;

Form2& ReportWindowSlot::get() {
    if (!window_) {
        window_ = std::make_unique<Form2>(desktop_, showMainWindow_);
        Form2* window = window_.get();
        QObject::connect(window, &Form2::unloadRequested, window, [this, window] { unloadLater(window); });
    }
    return *window_;
}

bool ReportWindowSlot::exists() const {
    return window_ != nullptr;
}

void ReportWindowSlot::unload() {
    if (!window_)
        return;
    window_->QueryUnload();
    window_.reset();
}

void ReportWindowSlot::unloadLater(Form2* window) {
    // The slot is emptied before the deletion, so a get() in between builds a fresh window. A
    // window the slot no longer holds is left alone.
    if (window_.get() == window)
        window_.release()->deleteLater();
}

} // namespace kvl
