// The main window's behaviour, free of any toolkit: Load, the run control, folder selection, project open and
// save, the options menu's settings, help, about and exit, written once for every front end. The toolkit's
// widgets are a MainWindowView; the runs reach this window as their RunWindow. How a run and the commands
// inside it share the one thread is written down in run_model.md beside this file.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/roots.h"
#include "core/run_window.h"
#include "desktop.h"
#include "end_guard_desktop.h"
#include "main_window_layout.h"
#include "main_window_view.h"
#include "project/project_settings.h"
#include "report_window.h"
#include "run_display.h"

namespace kvl {

class MainWindow : public RunWindow {
public:
    // Outer heights in twips; the title bar, menu bar and border take FrameAndMenuHeight of them.
    static constexpr int IdleHeight = 2050;
    static constexpr int RunHeight = 3120;
    static constexpr int FrameAndMenuHeight = 660;
    // The client area the layout is drawn for, at RunHeight.
    static constexpr int ClientWidth = 6690;

    // The window's Load. AppPath: the folder of the program's executable, without a trailing separator. now:
    // the run display's clock.
    MainWindow(MainWindowView& view, Desktop& desktop, std::string AppPath,
               std::function<RunDisplay::Clock::time_point()> now = RunDisplay::Clock::now);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow() override;

    // Commands. A menu item that duplicates a button calls the button's command.
    void onCheck();          // the check button; the check menu item, F3
    void onContentCheck();   // the content check menu item; the check button stops it
    void onUpdate();         // the update button; the update menu item
    void onShowReport();     // the show-report menu item, F5
    void onBrowse(int side); // the browse button beside the folder box of that side
    // A folder dropped onto the folder box of that side, as from a file manager: the box takes it as browse
    // does.
    void onFolderDropped(int side, std::string folder);
    void onSwapFolders(); // the swap menu item, F8
    void onOpenProject(); // Ctrl+O
    void onSaveProject(); // Ctrl+S
    void onHelp();        // the help button; the help menu item, F1
    void onAbout();       // the about menu item
    void onExit();        // the exit button; the exit menu item
    void onClose();       // the close box, and every other way of closing the window

    // The options menu's settings, kept in the project's settings, which a save writes.
    void onToggleKeepVersions();     // check item: on with the days chosen last, or off
    void onChooseKeepVersionsDays(); // the days asked in the number dialog; keeping on with them
    void onOpenVersionsFolder();     // the target's versions folder in the file manager
    void onToggleVerifyCopies();     // check item
    void onChooseTimeShift();        // the FAT time shift in whole hours, 0 for none

    // A control's or a menu item's command from the window's layout.
    void perform(MainCommand command);
    // The run painter's timer fired.
    void onRunDisplayTimer();

    // The folder boxes' texts as bytes; the boxes show them.
    const std::string& folderText(int side) const { return folderTexts_[side]; }
    void setFolderText(int side, std::string text);

    ReportWindowSlot& reportWindow() { return reportWindow_; }
    const Roots& roots() const { return roots_; }
    // The settings of the project opened or loaded last, which a save writes back.
    ProjectSettings& settings() { return settings_; }

    // RunWindow
    ReportList& report() override;
    void beginRunDisplay() override;
    void endRunDisplay() override;
    void showStatus(const std::string& text) override;
    void showFileStatus(std::string_view doing, std::string_view file) override;
    void setProgress(float value, float maximum) override;
    void hideProgress() override;
    RunState runState() const override { return runState_; }
    void showReport(const std::string& caption) override;
    void runAborted() override;

private:
    struct RunKind;
    static const RunKind RunKinds[3];

    void setConstants();
    void LoadDefaultProject();
    // A project's settings take the window's: its check marks, and the days keeping starts with.
    void takeSettings(ProjectSettings settings);
    void showSettings();

    void SetUpdateEnabled(bool enabled);
    void SetCheckEnabled(bool enabled);
    void startStopRun(const RunKind& kind);
    void startRun(const RunKind& kind);
    void stopRun(const RunKind& kind);
    void endRun(const RunKind& kind);

    MainWindowView& view_;
    RunDisplay runDisplay_;
    // Every question stands over what the run display shows: it is painted before the question comes.
    EndGuardDesktop desktop_;
    const std::string AppPath;
    ReportWindowSlot reportWindow_;
    FileDialogSettings commonDialog_;
    std::array<std::string, 2> folderTexts_;
    ProjectSettings settings_;
    // The days keeping turns on with: those chosen or read last.
    static constexpr int DefaultKeepVersionsDays = 30;
    int keepVersionsDays_ = DefaultKeepVersionsDays;

    // Members of the main window, in the order of its data model
    Roots roots_; // SourceRoot and TargetRoot
    std::string AppName;
    std::string TitleText;
    RunState runState_ = RunState::Idle;
    std::string ProjectSignature;
    // From a run's start to the end of its Click handling, stopped or not: the run owns roots_.
    bool runUnderway_ = false;
};

} // namespace kvl
