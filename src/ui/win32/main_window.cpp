/*
 * Builds the main window and routes its messages. The constructor makes the window, fonts, menus
 * and controls, then the painter and the view, and last the MainWindow that drives them. Messages
 * enter through windowProc, which finds the owning object and hands them to handle(); from there
 * they go to a method here, to the form or to Windows' default handling.
 */
#include "main_window.h"

#include <windows.h>

#include <commctrl.h>

#include "twips.h"
#include "window_class.h"
#include "window_dpi.h"

namespace kvl::win32 {

namespace {

// Given to the RunPainter and compared in WM_TIMER, so both must use the same id.
constexpr UINT_PTR RunDisplayTimer = 1;
// Fixed single border, no maximise button: the user cannot resize it.
constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

} // namespace

Win32MainWindow::Win32MainWindow(MessagePump& pump, Desktop& desktop, std::string appPath) : pump_(pump) {
    registerWindowClass(ClassName, &windowProc);
    window_ = ::CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, ClassName, L"", WindowStyle,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), this);
    // The same order as in onDpiChanged: the DPI first, then the fonts, then the controls.
    dpi_ = dpiForWindow(window_);
    makeFonts();
    createMenus();
    createControls();
    accelerators_ = createAccelerators();
    pump_.addWindow(window_, accelerators_);
    runPainter_ = std::make_unique<RunPainter>(window_, RunDisplayTimer, control(MainControl::StatusBox),
                                               control(MainControl::ProgressBar));
    view_ = makeView();
    form_ = std::make_unique<MainWindow>(*view_, desktop, std::move(appPath));
}

// The form goes first, while the view and the controls it drives still exist. GWLP_USERDATA is
// cleared before DestroyWindow, whose messages would otherwise still find this object during its
// destruction.
Win32MainWindow::~Win32MainWindow() {
    form_.reset();
    pump_.removeWindow(window_);
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
    ::DestroyAcceleratorTable(accelerators_);
}

void Win32MainWindow::show() {
    view_->showWindow();
}

LRESULT CALLBACK Win32MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = ownerOf<Win32MainWindow>(window, message, lParam);
    if (!self)
        return ::DefWindowProcW(window, message, wParam, lParam);
    // CreateWindowExW has not returned yet, so window_ is still null, but handle() already needs
    // it to pass this message to DefWindowProcW.
    if (message == WM_NCCREATE)
        self->window_ = window;
    return self->handle(message, wParam, lParam);
}

LRESULT Win32MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // Menu items, shortcuts and button clicks; a control's other notifications carry other codes.
        if (HIWORD(wParam) <= 1)
            onCommand(LOWORD(wParam));
        return 0;
    case WM_DROPFILES:
        onDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case DM_GETDEFID:
        return focusedButton();
    case WM_TIMER:
        if (wParam == RunDisplayTimer)
            form_->onRunDisplayTimer();
        return 0;
    case WM_PAINT:
        paintTopRule();
        return 0;
    case WM_DPICHANGED:
        onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    // WM_ENDSESSION with a zero wParam means that the session is not ending after all, so the form
    // is not told to close.
    case WM_CLOSE:
    case WM_ENDSESSION:
        // Every way of closing, Windows' shutdown included: the program ends inside it.
        if (message == WM_CLOSE || wParam)
            form_->onClose();
        return 0;
    default:
        return ::DefWindowProcW(window_, message, wParam, lParam);
    }
}

// Enter presses the focused command button, as in a dialog: the dialog keys ask for the default button, and
// it is the focused one.
LRESULT Win32MainWindow::focusedButton() const {
    HWND focus = ::GetFocus();
    if (!focus || ::GetParent(focus) != window_)
        return 0;
    // Check boxes and option buttons are of the Button class too, so the type bits must also be
    // compared. An answer of 0 means there is no default button.
    const auto style = ::GetWindowLongW(focus, GWL_STYLE) & BS_TYPEMASK;
    wchar_t windowClass[16] = {};
    ::GetClassNameW(focus, windowClass, 16);
    if (::lstrcmpiW(windowClass, WC_BUTTONW) != 0 || (style != BS_PUSHBUTTON && style != BS_DEFPUSHBUTTON))
        return 0;
    return MAKELRESULT(::GetDlgCtrlID(focus), DC_HASDEFID);
}

void Win32MainWindow::onDpiChanged(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    makeFonts();
    placeControls();
    // Only the position comes from Windows' suggestion. The size is worked out afresh from twips,
    // so rounding does not build up as the window moves between screens.
    const SIZE outer =
        outerSizeFor(window_, twipsToPixels(MainWindow::ClientWidth, dpi_),
                     twipsToPixels(outerHeightTwips_ - MainWindow::FrameAndMenuHeight, dpi_), dpi_);
    ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, outer.cx, outer.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace kvl::win32
