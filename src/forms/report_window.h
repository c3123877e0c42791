// The report window's behaviour, free of any toolkit: its Load, Resize, KeyPress, OK and QueryUnload, and the
// one accessor through which everything refers to it. The toolkit's widgets are a ReportWindowView.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "desktop.h"
#include "report/key_operation.h"
#include "report/report_list.h"
#include "report_window_view.h"
#include "throttle.h"

namespace kvl {

class ReportWindowSlot;

// An item of the list's context menu: its caption, and the control key whose work it does.
struct ReportMenuItem {
    std::string_view caption;
    int characterCode;
};

class ReportWindow {
public:
    // The character codes of the three control keys.
    static constexpr int CtrlA = 1;
    static constexpr int CtrlI = 9;
    static constexpr int CtrlC = 3;
    static constexpr int CtrlS = 19;

    // The list's context menu, in its order. A front end shows these captions and passes a chosen item's
    // character code to onKeyPress, as if its key had been typed.
    static const std::array<ReportMenuItem, 4> ContextMenu;
    // The smallest client area the window may be given: its OK button stays in view under a list of a few
    // lines.
    static constexpr TwipsSize MinimumClientSize{2400, 1800};

    ReportWindow(const ReportWindow&) = delete;
    ReportWindow& operator=(const ReportWindow&) = delete;
    ~ReportWindow();

    ReportList& list() { return lines_; }
    // For the front end that made it.
    ReportWindowView& view() { return *view_; }
    void setCaption(const std::string& caption);
    // Not modal; whoever shows it has hidden the main window first.
    void show();

    // Events of the window, from its view.
    void onResize();
    // KeyPress with the typed character's code: answers the code passed on to the focused control, 0 for
    // none. Select all, invert and copy yield after every line, so anything may happen meanwhile, this
    // window's unloading included.
    int onKeyPress(int characterCode);
    // Ctrl+S (passed to onKeyPress too): the lines saved as a text file the user chooses.
    void onSaveLines();
    // OK, or Enter: hides this window, then shows the main window.
    void onOk();
    // The close box: as OK. The lines stay until a new run clears them, so that F5 shows them again.
    void onClose();
    // Runs before every unload, which it never cancels: presses OK.
    void QueryUnload();

private:
    friend class ReportWindowSlot;
    explicit ReportWindow(ReportWindowSlot& slot);

    void load();
    void placeAtLoad();
    // False when the pass ended early; then this window may be gone.
    bool runKeyOperation(KeyOperation operation);
    void beginKeyOperation(std::size_t count);
    void endKeyOperation();
    void showProgress(std::size_t index);
    bool saveLines(const std::string& path) const;

    ReportWindowSlot& slot_;
    ReportList lines_;
    // The save dialog keeps its settings from one use to the next, as the main window's does.
    FileDialogSettings saveDialog_;
    std::unique_ptr<ReportWindowView> view_;
    // Nested key operations keep the list hidden until the outermost one ends.
    int operationDepth_ = 0;
    // The bar shows the first and the last line of a pass, and between them a line now and then.
    Throttle progressShown_{Throttle::ReportProgressInterval};
    std::size_t progressMaximum_ = 0;
    // Expires with this window: a key operation tells by it, after each yield, that it must not go on.
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

// Creates the report window, hidden and empty, on first reference; unload() drops it with its lines, and the
// next reference makes a fresh one.
class ReportWindowSlot {
public:
    using ViewMaker = std::function<std::unique_ptr<ReportWindowView>(ReportWindow& window)>;

    ReportWindowSlot(Desktop& desktop, ViewMaker makeView, std::function<void()> showMainWindow);
    ~ReportWindowSlot();

    ReportWindow& get();
    bool exists() const { return window_ != nullptr; }
    // Runs the window's QueryUnload, then destroys it.
    void unload();

private:
    friend class ReportWindow;

    Desktop& desktop_;
    ViewMaker makeView_;
    std::function<void()> showMainWindow_;
    std::unique_ptr<ReportWindow> window_;
};

} // namespace kvl
