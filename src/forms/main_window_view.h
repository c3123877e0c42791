// What the main window's behaviour (MainWindow) needs of its widgets, in the window's own words. A front end
// makes the window with all its controls, captions, tooltips, menus and shortcuts (they never change), then
// the MainWindow, whose construction is the window's Load; it passes every click, menu item and shortcut to
// the MainWindow's commands, and the close box to onClose().
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "run_display.h"

namespace kvl {

class ReportWindow;
class ReportWindowView;

// The folder boxes and their browse buttons come in pairs: index 0 the source side, 1 the target side.
inline constexpr int SourceSide = 0;
inline constexpr int TargetSide = 1;

// The controls whose state changes: the run buttons' captions, and the enabled state of both run buttons and
// the run menu items.
enum class RunControl { CheckButton, CheckMenuItem, ContentCheckMenuItem, UpdateButton, UpdateMenuItem };

// The menu items that show a setting's state with their check mark.
enum class OptionItem { KeepVersions, VerifyCopies };

class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    virtual void setTitle(const std::string& title) = 0;
    // The folder box of that side shows the text (bytes as the forms hold them; the view shows what it can).
    virtual void setFolderText(int side, const std::string& text) = 0;
    // CheckButton or UpdateButton only.
    virtual void setButtonCaption(RunControl button, std::string_view caption) = 0;
    virtual void setEnabled(RunControl control, bool enabled) = 0;
    virtual void setChecked(OptionItem item, bool checked) = 0;

    // What paints the status box and the progress bar; its timer's firing goes to
    // MainWindow::onRunDisplayTimer().
    virtual RunDisplay::Painter& runPainter() = 0;
    virtual void setProgressVisible(bool visible) = 0;
    // The window's outer height in twips (title bar, menu bar and border included); its width never changes.
    virtual void setOuterHeight(int twips) = 0;

    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;

    // The report window, made hidden on its first reference, for that ReportWindow. Destroying the view
    // destroys the window (later, if the toolkit is still inside one of the window's own events).
    virtual std::unique_ptr<ReportWindowView> createReportWindow(ReportWindow& window) = 0;
};

} // namespace kvl
