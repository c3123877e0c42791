// The report window for Win32 and the view its ReportWindow drives: a virtual list view (LVS_OWNERDATA) that
// asks for each line's text as it paints it, so any number of lines costs nothing until shown; the OK button,
// default for Enter; and the progress bar of the key operations. Its key preview sends Ctrl+A, Ctrl+I,
// Ctrl+C and Ctrl+S to the ReportWindow before the list sees them.
#pragma once

#include <memory>
#include <string>

#include <windows.h>

#include "forms/report_window.h"
#include "forms/report_window_view.h"
#include "message_pump.h"
#include "song_font.h"
#include "tooltips.h"

namespace kvl::win32 {

class Win32ReportWindow : public ReportWindowView, private ReportListObserver {
public:
    enum Id : int { List = 100, OkButton = IDOK, ProgressBar = 102 };
    // The context menu's items are FirstMenuItem plus their place in ReportWindow::ContextMenu.
    static constexpr int FirstMenuItem = 200;
    static constexpr const wchar_t* ClassName = L"KorvalindeReportWindow";

    Win32ReportWindow(MessagePump& pump, ReportWindow& form);
    Win32ReportWindow(const Win32ReportWindow&) = delete;
    Win32ReportWindow& operator=(const Win32ReportWindow&) = delete;
    // Destroys the window, also from inside one of its own messages: nothing of it is touched after.
    ~Win32ReportWindow() override;

    void setCaption(const std::string& caption) override;
    void showWindow() override;
    void hideWindow() override;
    TwipsSize outerSize() const override;
    TwipsRect placeOf(ReportControl control) const override;
    void place(ReportControl control, const TwipsRect& where) override;
    void setListVisible(bool visible) override;
    void setProgressMaximum(float maximum) override;
    void setProgressValue(float value) override;
    void showSelection() override;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void applyFont();
    bool previewKey(const MSG& message);
    LRESULT onNotify(const NMHDR& header);
    void showContextMenu(LPARAM at);
    void limitSize(MINMAXINFO& limits) const;
    void takeSelection(int first, int last, bool selected);
    // Makes the list view's row count the lines' count, and its column as wide as the longest line.
    void showNewLines();

    // ReportListObserver
    void lineAppended(std::string_view line, std::optional<LineKind> kind) override;
    void linesAboutToBeCleared() override;
    void linesCleared() override;

    HWND control(int id) const { return ::GetDlgItem(window_, id); }

    MessagePump& pump_;
    ReportWindow& form_;
    HWND window_ = nullptr;
    HWND list_ = nullptr;
    UINT dpi_ = 0; // until the window is made
    Font font_;
    std::unique_ptr<Tooltips> tooltips_;
    bool shownOnce_ = false;
    bool listHadFocus_ = false;
    bool showingSelection_ = false;
    bool newLinesPending_ = false;
    std::size_t rows_ = 0;
    std::size_t longestLine_ = 0;
    std::wstring lineText_; // the text of the row being painted, which the list reads from here
};

} // namespace kvl::win32
