/*
 * Manages the report window's life through its slot: get() makes it on demand, and unload()
 * destroys it together with its lines. OK, the close box and unloading all take the same path
 * through onOk(), which brings the main window back.
 */
#include "report_window.h"

#include "desktop.h"
#include "texts/texts.h"

namespace kvl {

const std::array<ReportMenuItem, 4> ReportWindow::ContextMenu{{
    {texts::ReportMenuSelectAll, CtrlA},
    {texts::ReportMenuInvert, CtrlI},
    {texts::ReportMenuCopy, CtrlC},
    {texts::ReportMenuSave, CtrlS},
}};

ReportWindow::ReportWindow(ReportWindowSlot& slot) : slot_(slot) {
    // The maker receives this window while view_ is still null, so it must not call view() yet.
    view_ = slot_.makeView_(*this);
    view_->setCaption(std::string(texts::ReportDesignCaption));
    load();
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::setCaption(const std::string& caption) {
    view_->setCaption(caption);
}

void ReportWindow::show() {
    view_->showWindow();
}

void ReportWindow::load() {
    lines_.ClearReport();
    placeAtLoad();
}

void ReportWindow::onOk() {
    view_->hideWindow();
    slot_.showMainWindow_();
}

void ReportWindow::QueryUnload() {
    onOk();
}

void ReportWindow::onClose() {
    onOk();
}

ReportWindowSlot::ReportWindowSlot(Desktop& desktop, ViewMaker makeView, std::function<void()> showMainWindow)
    : desktop_(desktop), makeView_(std::move(makeView)), showMainWindow_(std::move(showMainWindow)) {}

ReportWindowSlot::~ReportWindowSlot() = default;

ReportWindow& ReportWindowSlot::get() {
    if (!window_)
        window_.reset(new ReportWindow(*this));
    return *window_;
}

void ReportWindowSlot::unload() {
    if (!window_)
        return;
    // window_ is still set here, so a get() from the showMainWindow_ callback finds this window.
    window_->QueryUnload();
    window_.reset();
}

} // namespace kvl
