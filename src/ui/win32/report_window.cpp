/*
 * Shows a report's lines in a virtual list view, with an OK button and a progress bar, and passes
 * what the user does on to the form. The form's list owns the lines and their selection; the list
 * view knows only a count and asks for text as it draws. Appended lines are gathered by a timer
 * and counted in by showNewLines, while selection runs both ways, through takeSelection from the
 * user and showSelection from the form. Places and sizes cross to the form in twips, converted by
 * dpi_, so dpi_ has to be right before anything is measured or placed.
 */
#include "report_window.h"

#include <algorithm>

#include <windows.h>
#include <windowsx.h>

#include <commctrl.h>

#include "texts/texts.h"
#include "twips.h"
#include "wide_text.h"
#include "window_class.h"
#include "window_dpi.h"

namespace kvl::win32 {

namespace {

// The design client area, and what the layout counts for the sizable frame and title bar around it.
constexpr int DesignClientWidth = 6600;
constexpr int DesignClientHeight = 3735;
constexpr int FrameAllowanceWidth = 120;
constexpr int FrameAllowanceHeight = 420;
constexpr double FontPoints = 9;
constexpr UINT_PTR NewLinesTimer = 1;
// New lines show this soon after they are appended; a repaint of the bar on every line would cost more than
// the pass.
constexpr UINT NewLinesMs = 50;

// The control characters the window's key handler acts on.
bool isHandledCode(WPARAM code) {
    return code == ReportWindow::CtrlA || code == ReportWindow::CtrlI || code == ReportWindow::CtrlC ||
           code == ReportWindow::CtrlS;
}

// The high bit of GetKeyState says the key is down. Alt is ruled out because AltGr arrives as
// Ctrl+Alt, and the characters typed with it are no shortcuts.
bool ctrlAlone() {
    return (::GetKeyState(VK_CONTROL) & 0x8000) && !(::GetKeyState(VK_MENU) & 0x8000);
}

} // namespace

// The order matters: the DPI is known only once the window exists, and the outer size, the font
// and the column width are all worked out from it. The form hears nothing of the WM_SIZE messages
// sent meanwhile, since shownOnce_ is not yet set. The list is observed last, when there is a list
// view to show its lines.
Win32ReportWindow::Win32ReportWindow(MessagePump& pump, ReportWindow& form) : pump_(pump), form_(form) {
    registerWindowClass(ClassName, &windowProc);
    window_ = ::CreateWindowExW(WS_EX_CONTROLPARENT, ClassName, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), this);
    dpi_ = dpiForWindow(window_);
    const SIZE outer = outerSizeFor(window_, twipsToPixels(DesignClientWidth, dpi_),
                                    twipsToPixels(DesignClientHeight, dpi_), dpi_);
    ::SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    createControls();
    pump_.addWindow(window_, nullptr, [this](const MSG& message) { return previewKey(message); });
    form_.list().setObserver(this);
}

// The observer and the pump's entry go first, since both lead back to this object. The user data
// is cleared before DestroyWindow so that the messages it sends no longer reach an object being
// destroyed.
Win32ReportWindow::~Win32ReportWindow() {
    form_.list().setObserver(nullptr);
    pump_.removeWindow(window_);
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
}

void Win32ReportWindow::createControls() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // LVS_OWNERDATA makes the list virtual: it stores no text, and fetches each line it draws
    // through LVN_GETDISPINFOW.
    list_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT |
                                  LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
                              0, 0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(List)),
                              instance, nullptr);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    // A placeholder width; showNewLines sets the real one from the longest line.
    column.cx = 1;
    ListView_InsertColumn(list_, 0, &column);
    ::CreateWindowExW(0, WC_BUTTONW, wide(texts::Ok).c_str(),
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0, window_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(OkButton)), instance, nullptr);
    // Made last, so that it lies over the bottom of the list.
    ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(ProgressBar)), instance, nullptr);
    ::SendMessageW(control(ProgressBar), PBM_SETRANGE32, 0, 100);
    tooltips_ = std::make_unique<Tooltips>(window_);
    tooltips_->add(list_, std::string(texts::ReportTip));
    applyFont();
    ::SetWindowPos(control(ProgressBar), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Setting rows_ back to 0 makes showNewLines count every line as new, and so measure the column
// again in the new font; with rows_ left as it was, it would return early. The tooltips must exist
// by now.
void Win32ReportWindow::applyFont() {
    font_ = Font(FontPoints, dpi_);
    for (HWND child : {list_, control(OkButton)})
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
    tooltips_->setFont(font_.get());
    // The column follows the font.
    longestLine_ = 0;
    rows_ = 0;
    showNewLines();
}

LRESULT CALLBACK Win32ReportWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = ownerOf<Win32ReportWindow>(window, message, lParam);
    if (!self)
        return ::DefWindowProcW(window, message, wParam, lParam);
    // CreateWindowExW has not returned yet, but handle already needs window_ for the default
    // processing of the messages sent during creation.
    if (message == WM_NCCREATE)
        self->window_ = window;
    return self->handle(message, wParam, lParam);
}

LRESULT Win32ReportWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        // Sizes set before the first showing are not passed on; showWindow makes that first call
        // itself. A minimized window has no client area to lay out.
        if (shownOnce_ && wParam != SIZE_MINIMIZED)
            form_.onResize();
        return 0;
    case WM_COMMAND:
        // The button, or Enter anywhere in the window through the default button.
        if (LOWORD(wParam) == OkButton && HIWORD(wParam) == BN_CLICKED)
            form_.onOk();
        return 0;
    case DM_GETDEFID:
        // IsDialogMessageW asks this when Enter is pressed. The window is no real dialog, so it
        // has to name its default button itself.
        return MAKELRESULT(OkButton, DC_HASDEFID);
    case WM_NOTIFY:
        return onNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_TIMER:
        if (wParam == NewLinesTimer)
            showNewLines();
        return 0;
    case WM_DPICHANGED: {
        // The new DPI and font come before the resize: SetWindowPos sends WM_SIZE, and the layout
        // the form then does is converted by dpi_.
        dpi_ = HIWORD(wParam);
        applyFont();
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                       suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_CLOSE:
        // Not passed to DefWindowProcW, which would destroy the window; that is left to the
        // destructor, and the form decides what closing means.
        form_.onClose();
        return 0;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == list_) {
            showContextMenu(lParam);
            return 0;
        }
        return ::DefWindowProcW(window_, message, wParam, lParam);
    case WM_GETMINMAXINFO:
        // Only once the window knows its DPI; CreateWindowExW asks before.
        if (dpi_ == 0)
            return ::DefWindowProcW(window_, message, wParam, lParam);
        limitSize(*reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    default:
        return ::DefWindowProcW(window_, message, wParam, lParam);
    }
}

// At the mouse, or below the list's top left corner when it came from the keyboard (Shift+F10, the menu
// key). The chosen item does what its key does.
void Win32ReportWindow::showContextMenu(LPARAM at) {
    POINT where{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (at == -1) {
        where = {0, 0};
        ::ClientToScreen(list_, &where);
    }
    HMENU menu = ::CreatePopupMenu();
    for (std::size_t place = 0; place < ReportWindow::ContextMenu.size(); ++place)
        ::AppendMenuW(menu, MF_STRING, FirstMenuItem + place,
                      wide(ReportWindow::ContextMenu[place].caption).c_str());
    const int chosen = static_cast<int>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                         where.x, where.y, 0, window_, nullptr));
    ::DestroyMenu(menu);
    // TrackPopupMenu answers 0 when the menu is dismissed, so FirstMenuItem must stay above 0. An
    // item's id is FirstMenuItem plus its place, so the third item gives place 2.
    if (chosen < FirstMenuItem)
        return;
    const std::size_t place = static_cast<std::size_t>(chosen - FirstMenuItem);
    if (place < ReportWindow::ContextMenu.size())
        form_.onKeyPress(ReportWindow::ContextMenu[place].characterCode);
}

// ptMinTrackSize counts the frame, so the smallest client size is first turned into an outer size
// at the current DPI.
void Win32ReportWindow::limitSize(MINMAXINFO& limits) const {
    const SIZE smallest = outerSizeFor(window_, twipsToPixels(ReportWindow::MinimumClientSize.width, dpi_),
                                       twipsToPixels(ReportWindow::MinimumClientSize.height, dpi_), dpi_);
    limits.ptMinTrackSize = {smallest.cx, smallest.cy};
}

// A shortcut passes here twice. For Ctrl+A the key-down is translated, which posts a WM_CHAR of
// code 1, and is then held back from the list; that WM_CHAR comes through the pump to this preview
// again and goes to the form. An answer of 0 from onKeyPress means the key is used up; any other
// lets the message go on to the control.
bool Win32ReportWindow::previewKey(const MSG& message) {
    if (message.message == WM_KEYDOWN && ctrlAlone() &&
        (message.wParam == 'A' || message.wParam == 'I' || message.wParam == 'C' || message.wParam == 'S')) {
        // The list's own Ctrl+A and Ctrl+C would act before the window's handler saw the character.
        ::TranslateMessage(&message);
        return true;
    }
    if (message.message != WM_CHAR || !isHandledCode(message.wParam))
        return false;
    // The window may be gone when the handler answers, so nothing of it is touched after.
    return form_.onKeyPress(static_cast<int>(message.wParam)) == 0;
}

LRESULT Win32ReportWindow::onNotify(const NMHDR& header) {
    if (header.hwndFrom != list_)
        return 0;
    switch (header.code) {
    case LVN_GETDISPINFOW: {
        auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
        const auto row = static_cast<std::size_t>(info.item.iItem);
        // A row beyond the lines is left without text rather than read out of range.
        if (!(info.item.mask & LVIF_TEXT) || row >= form_.list().size())
            return 0;
        // Kept in a member because the list reads the pointer after this call has returned; the
        // next request overwrites it.
        lineText_ = wide(form_.list().line(row));
        info.item.pszText = lineText_.data();
        return 0;
    }
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Only a flip of the selected bit counts. A row going from focused (1) to focused and
        // selected (3) differs by 2, LVIS_SELECTED; one that merely gains the focus differs by 1
        // and is passed over.
        if ((change.uChanged & LVIF_STATE) && ((change.uOldState ^ change.uNewState) & LVIS_SELECTED)) {
            const bool selected = change.uNewState & LVIS_SELECTED;
            // An index of -1 stands for all the rows at once, as when a click clears the
            // selection.
            if (change.iItem < 0)
                takeSelection(0, static_cast<int>(rows_) - 1, selected);
            else
                takeSelection(change.iItem, change.iItem, selected);
        }
        return 0;
    }
    // A virtual list reports a range, such as one selected with Shift, in this single message;
    // iFrom and iTo are both part of it.
    case LVN_ODSTATECHANGED: {
        const auto& change = reinterpret_cast<const NMLVODSTATECHANGE&>(header);
        if ((change.uOldState ^ change.uNewState) & LVIS_SELECTED)
            takeSelection(change.iFrom, change.iTo, change.uNewState & LVIS_SELECTED);
        return 0;
    }
    default:
        return 0;
    }
}

// Copies a change the user made in the list view to the form's lines, both ends included. The
// range is cut to the lines there are, so 0 to -1, from an empty list, does nothing. Changes that
// showSelection makes itself are ignored, or they would be written back over the selection it is
// reading.
void Win32ReportWindow::takeSelection(int first, int last, bool selected) {
    if (showingSelection_)
        return;
    ReportList& lines = form_.list();
    const int end = std::min(last, static_cast<int>(lines.size()) - 1);
    for (int row = std::max(first, 0); row <= end; ++row)
        lines.setSelected(static_cast<std::size_t>(row), selected);
}

void Win32ReportWindow::showNewLines() {
    if (newLinesPending_) {
        ::KillTimer(window_, NewLinesTimer);
        newLinesPending_ = false;
    }
    const ReportList& lines = form_.list();
    const std::size_t count = lines.size();
    if (count == rows_)
        return;
    // Only a strictly longer line takes over: lengths 10, 30, 30 leave longestLine_ at 1.
    for (std::size_t row = rows_; row < count; ++row)
        if (lines.line(row).size() > lines.line(longestLine_ < count ? longestLine_ : 0).size())
            longestLine_ = row;
    // The flags keep the list from repainting whole and from scrolling away from what the user is
    // reading.
    rows_ = count;
    ::SendMessageW(list_, LVM_SETITEMCOUNT, count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    if (count == 0)
        return;
    // The longest line by bytes stands for the widest; a margin for the cell's own padding.
    const std::wstring longest = wide(lines.line(longestLine_));
    // 240 twips are a sixth of an inch, 16 pixels at 96 DPI.
    const int margin = twipsToPixels(240, dpi_);
    const int width = static_cast<int>(::SendMessageW(list_, LVM_GETSTRINGWIDTHW, 0,
                                                      reinterpret_cast<LPARAM>(longest.c_str()))) +
                      margin;
    ListView_SetColumnWidth(list_, 0, width);
}

// The first new line starts the timer and those after it find it running, so 200 lines within 50
// ms cost one update. WM_TIMER comes only while messages are being pumped.
void Win32ReportWindow::lineAppended(std::string_view, std::optional<LineKind>) {
    if (newLinesPending_)
        return;
    newLinesPending_ = true;
    ::SetTimer(window_, NewLinesTimer, NewLinesMs, nullptr);
}

void Win32ReportWindow::linesAboutToBeCleared() {
    // The list must never ask for a line that is gone.
    ::SendMessageW(list_, LVM_SETITEMCOUNT, 0, 0);
    // Both start over with the emptied list. A timer still pending does no harm: showNewLines
    // stops it, and returns if there are still no lines.
    rows_ = 0;
    longestLine_ = 0;
}

// Nothing is left to do, as the list view was emptied before the lines went.
void Win32ReportWindow::linesCleared() {}

void Win32ReportWindow::setCaption(const std::string& caption) {
    ::SetWindowTextW(window_, wide(caption).c_str());
}

// Lines still waiting for the timer are shown at once. shownOnce_ is set before onResize, so later
// WM_SIZE messages reach the form too, and the window is centred and laid out while still hidden,
// so the user does not see it move.
void Win32ReportWindow::showWindow() {
    showNewLines();
    if (!shownOnce_) {
        shownOnce_ = true;
        centreOnMonitor(window_);
        // The first Resize comes with the first showing, and places the progress bar.
        form_.onResize();
    }
    ::ShowWindow(window_, SW_SHOW);
    ::SetForegroundWindow(window_);
    ::SetFocus(list_);
}

void Win32ReportWindow::hideWindow() {
    ::ShowWindow(window_, SW_HIDE);
}

// Not the window's real outer size, but the client area plus the fixed allowances the layout
// counts with: a client area of 6600 by 3735 twips gives 6720 by 4155, however thick the frame is
// drawn.
TwipsSize Win32ReportWindow::outerSize() const {
    RECT client{};
    ::GetClientRect(window_, &client);
    return {pixelsToTwips(client.right, dpi_) + FrameAllowanceWidth,
            pixelsToTwips(client.bottom, dpi_) + FrameAllowanceHeight};
}

// GetWindowRect answers in screen coordinates, so both corners are mapped to the client area that
// place works in. Positions are whole pixels: at 96 DPI, 15 twips each, a control placed at 100
// twips does not come back as exactly 100.
TwipsRect Win32ReportWindow::placeOf(ReportControl which) const {
    const int id = which == ReportControl::List       ? List
                   : which == ReportControl::OkButton ? OkButton
                                                      : ProgressBar;
    RECT place{};
    ::GetWindowRect(control(id), &place);
    ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
    return {pixelsToTwips(place.left, dpi_), pixelsToTwips(place.top, dpi_),
            pixelsToTwips(place.right - place.left, dpi_), pixelsToTwips(place.bottom - place.top, dpi_)};
}

// The z-order is left alone, which keeps the progress bar above the list it overlaps.
void Win32ReportWindow::place(ReportControl which, const TwipsRect& where) {
    const int id = which == ReportControl::List       ? List
                   : which == ReportControl::OkButton ? OkButton
                                                      : ProgressBar;
    ::SetWindowPos(control(id), nullptr, twipsToPixels(where.left, dpi_), twipsToPixels(where.top, dpi_),
                   twipsToPixels(where.width, dpi_), twipsToPixels(where.height, dpi_),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// A hidden list cannot keep the keyboard focus, so whether it had it is noted before hiding, and
// the focus is given back when the list is shown again.
void Win32ReportWindow::setListVisible(bool visible) {
    if (!visible) {
        listHadFocus_ = ::GetFocus() == list_;
        ::ShowWindow(list_, SW_HIDE);
        return;
    }
    ::ShowWindow(list_, SW_SHOW);
    if (listHadFocus_)
        ::SetFocus(list_);
}

void Win32ReportWindow::setProgressMaximum(float maximum) {
    ::SendMessageW(control(ProgressBar), PBM_SETRANGE32, 0, static_cast<LPARAM>(maximum));
}

// The bar takes whole numbers, so the fraction is dropped: 99.9 shows as 99.
void Win32ReportWindow::setProgressValue(float value) {
    ::SendMessageW(control(ProgressBar), PBM_SETPOS, static_cast<WPARAM>(value), 0);
}

// Copies the selection from the form's lines to the list view. New lines are counted in first, as
// a row the list does not know of cannot be selected. The flag keeps the notifications these
// messages cause from coming back through takeSelection.
void Win32ReportWindow::showSelection() {
    showNewLines();
    const ReportList& lines = form_.list();
    showingSelection_ = true;
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    // An empty list does not count as all selected.
    bool all = rows_ > 0;
    for (std::size_t row = 0; row < rows_ && all; ++row)
        all = lines.selected(row);
    // Row -1 sets all rows with one message. If all are selected that is enough; otherwise it
    // clears them, and the selected ones are set singly: with rows 2 and 5 of 10 selected, three
    // messages in all.
    state.state = all ? LVIS_SELECTED : 0;
    ::SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    if (!all) {
        state.state = LVIS_SELECTED;
        for (std::size_t row = 0; row < rows_; ++row)
            if (lines.selected(row))
                ::SendMessageW(list_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    }
    showingSelection_ = false;
}

} // namespace kvl::win32
