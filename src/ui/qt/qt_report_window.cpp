/*
 * Holds the report window's widget and most of the view through which its ReportWindow drives it.
 * Control keys, menu picks, OK, resizes and closing go from the widget to the form through form_;
 * captions, progress, visibility and selection come back through QtReportView. The view deletes
 * the widget, but first calls letGoOfLines, which sets form_ to null and cuts the model off from
 * the form's list. The event handlers therefore test form_ before each call, since events can
 * still arrive in between.
 */
#include "qt_report_window.h"

#include <optional>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "display_text.h"
#include "report_selection.h"
#include "texts/texts.h"
#include "twips.h"

namespace kvl {

namespace {

// The design client area.
constexpr int DesignClientWidth = 6600;
// In twips, 15 to a pixel at 96 pixels per inch, so the client area is 440 x 249 pixels there.
constexpr int DesignClientHeight = 3735;

// The character code that Ctrl and a letter type.
std::optional<int> controlCharacterOf(const QKeyEvent& key) {
    // Shift and the keypad flag are ignored, so Ctrl+Shift+C counts as Ctrl+C, but Alt or Meta
    // held as well rules the key out.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers != Qt::ControlModifier || key.key() < Qt::Key_A || key.key() > Qt::Key_Z)
        return std::nullopt;
    // A gives 1, C gives 3 and Z gives 26, the ASCII control codes.
    return key.key() - Qt::Key_A + 1;
}

} // namespace

QtReportWindow::QtReportWindow(ReportWindow& form) : model(form.list()), form_(&form) {
    setObjectName("reportWindow");
    resize(twipsX(*this, DesignClientWidth), twipsY(*this, DesignClientHeight));
    setMinimumSize(twipsX(*this, ReportWindow::MinimumClientSize.width),
                   twipsY(*this, ReportWindow::MinimumClientSize.height));
    createControls();
    createContextMenu();
}

QtReportWindow::~QtReportWindow() {
    // The controls go first: the view refers to the model, and this filters their keys.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void QtReportWindow::createControls() {
    list = new QListView(this);
    list->setObjectName("reportList");
    list->setModel(&model);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setUniformItemSizes(true);
    list->setToolTip(toDisplay(texts::ReportTip));
    list->installEventFilter(this);
    // setModel gives the view a new selection model, so this has to come after it.
    selection = new ReportSelection(form_->list(), *list->selectionModel(), list);

    okButton = new QPushButton(toDisplay(texts::Ok), this);
    okButton->setObjectName("okButton");
    okButton->setDefault(true);
    okButton->installEventFilter(this);
    connect(okButton, &QPushButton::clicked, this, [this] {
        if (form_)
            form_->onOk();
    });

    progressBar = new QProgressBar(this);
    progressBar->setObjectName("progressBar");
    progressBar->setRange(0, 100);
    progressBar->setTextVisible(false);
}

void QtReportWindow::createContextMenu() {
    contextMenu = new QMenu(this);
    contextMenu->setObjectName("reportMenu");
    for (const ReportMenuItem& item : ReportWindow::ContextMenu) {
        QAction* action = contextMenu->addAction(toDisplay(item.caption));
        // The code is copied into the lambda, which outlives the loop's item, and goes to the same
        // onKeyPress as the typed key.
        connect(action, &QAction::triggered, this, [this, code = item.characterCode] {
            if (form_)
                form_->onKeyPress(code);
        });
    }
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the signal's point is in the viewport's coordinates, so the viewport, not
    // the list, maps it to the screen.
    connect(list, &QListView::customContextMenuRequested, this,
            [this](const QPoint& at) { contextMenu->popup(list->viewport()->mapToGlobal(at)); });
}

void QtReportWindow::letGoOfLines() {
    // Cleared first, so that no event during the rest reaches the form. The selection helper works
    // on the form's list, so it goes before the model resets.
    form_ = nullptr;
    delete selection;
    selection = nullptr;
    model.letGoOfLines();
}

// Key preview: the list's and the button's keys reach the ReportWindow first. The window may be gone when
// it answers, so nothing of this is touched after.
bool QtReportWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || (watched != list && watched != okButton) || !form_)
        return QWidget::eventFilter(watched, event);
    const std::optional<int> character = controlCharacterOf(*static_cast<QKeyEvent*>(event));
    // False lets the key go on to the list or the button.
    if (!character)
        return false;
    // An answer of 0 means the key is used up: returning true keeps it from the control. Any other
    // answer lets the control handle it too.
    return form_->onKeyPress(*character) == 0;
}

// A default button answers Enter by itself only in a QDialog, and this is a plain QWidget. The
// keypad's Enter carries KeypadModifier, so that flag is masked out; Shift, Ctrl or Alt with Enter
// does not count.
void QtReportWindow::keyPressEvent(QKeyEvent* event) {
    // Enter anywhere in the window presses the default button, as in a dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        okButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QtReportWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (form_)
        form_->onResize();
}

void QtReportWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Lines still waiting for the model's timer are in the list as soon as the window appears.
    model.showNewLines();
    if (centred_ || !screen())
        return;
    centred_ = true;
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
}

void QtReportWindow::closeEvent(QCloseEvent* event) {
    // Accepted before the form is told, so nothing here is touched after onClose.
    event->accept();
    if (form_)
        form_->onClose();
}

QtReportView::QtReportView(ReportWindow& form) : widget_(new QtReportWindow(form)) {}

QtReportView::~QtReportView() {
    // The QPointer is null if the widget has already been destroyed some other way.
    if (!widget_)
        return;
    widget_->letGoOfLines();
    delete widget_.data();
}

std::unique_ptr<ReportWindowView> makeQtReportView(ReportWindow& window) {
    return std::make_unique<QtReportView>(window);
}

// The cast is unchecked: the window's view must have been made by makeQtReportView.
QtReportWindow& widgetOf(ReportWindow& window) {
    return static_cast<QtReportView&>(window.view()).widget();
}

void QtReportView::setCaption(const std::string& caption) {
    widget_->setWindowTitle(toDisplay(caption));
}

void QtReportView::showWindow() {
    widget_->show();
}

void QtReportView::hideWindow() {
    widget_->hide();
}

void QtReportView::setListVisible(bool visible) {
    QListView& list = *widget_->list;
    if (!visible) {
        // Hiding a focused widget moves the focus elsewhere, so it is noted first and given back
        // when the list shows again.
        listHadFocus_ = list.hasFocus();
        list.hide();
        return;
    }
    list.show();
    if (listHadFocus_)
        list.setFocus();
}

// The fraction is cut off. A maximum from 0 to below 1 becomes 0, which with the minimum of 0
// makes Qt show a busy bar.
void QtReportView::setProgressMaximum(float maximum) {
    widget_->progressBar->setMaximum(static_cast<int>(maximum));
}

void QtReportView::setProgressValue(float value) {
    widget_->progressBar->setValue(static_cast<int>(value));
}

void QtReportView::showSelection() {
    // The rows come first: a line still waiting for the timer has no row yet that could be
    // selected.
    widget_->model.showNewLines();
    widget_->selection->showFlags();
}

} // namespace kvl
