// The main window. Its handlers are split by command over form1_*.cpp files.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <QMainWindow>

#include "forms/desktop.h"
#include "core/roots.h"
#include "core/run_window.h"
#include "forms/end_guard_desktop.h"
#include "form2.h"

class QAction;
class QCheckBox;
class QFrame;
class QKeySequence;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kvl {

class RunDisplay;

class Form1 : public QMainWindow, public RunWindow {
    Q_OBJECT
public:
    // Outer heights in twips; the title bar, menu bar and border take FrameAndMenuHeight of them.
    static constexpr int IdleHeight = 2050;
    static constexpr int RunHeight = 3120;
    static constexpr int FrameAndMenuHeight = 660;
    // The client area the layout is drawn for, at RunHeight.
    static constexpr int ClientWidth = 6690;

    // appPath: the folder of the program's executable, without a trailing separator.
    Form1(Desktop& desktop, std::string appPath, QWidget* parent = nullptr);
    ~Form1() override;

    // RunWindow
    ReportList& report() override;
    void beginRunDisplay() override;
    void endRunDisplay() override;
    void showStatus(const std::string& text) override;
    void setProgress(float value, float maximum) override;
    void hideProgress() override;
    RunState runState() const override { return runState_; }
    void showReport(const std::string& caption) override;
    void runAborted() override;

    // The folder boxes' texts as bytes; the boxes show them.
    const std::string& boxText(int index) const { return boxTexts_[index]; }
    void setBoxText(int index, std::string text);

    ReportWindowSlot& reportWindow() { return reportWindow_; }
    FileDialogSettings& commonDialog() { return CommonDialog1; }
    const Roots& roots() const { return roots_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct RunKind;
    static const RunKind RunKinds[2];

    // Load, form1.cpp
    void setConstants();
    void setWindowFrame();
    void createControls();
    void createFolderRows();
    void createButtons();
    void createRunDisplay();
    void createMenus();
    QAction* addMenuItem(QMenu& menu, const char* name, std::string_view caption,
                         const QKeySequence& shortcut, void (Form1::*handler)());
    void setOuterHeight(int twips);
    void LoadDefaultProject();

    // Exit, help, about, form1_exit_help_about.cpp
    void cmdEND_Click();
    void cmdHelp_Click();
    void mnuAbout_Click();

    // Run control, form1_run_control.cpp
    void cmdCheck_Click();
    void cmdUpdate_Click();
    void mnuShowMSG_Click();
    void SetUpdateEnabled(bool enabled);
    void SetCheckEnabled(bool enabled);
    void startStopRun(const RunKind& kind);
    void startRun(const RunKind& kind);
    void stopRun(const RunKind& kind);
    void endRun(const RunKind& kind);

    // Folder selection, form1_folder_selection.cpp
    void cmdBrowseRT_Click(int index);
    void mnuSwitchRD_Click();

    // Project files, form1_project.cpp
    void mnuOpen_Click();
    void mnuSave_Click();

    EndGuardDesktop desktop_;
    const std::string AppPath;
    ReportWindowSlot reportWindow_;
    FileDialogSettings CommonDialog1;
    std::array<std::string, 2> boxTexts_;
    bool centred_ = false;

    // Members of the main window, in the order of its data model
    Roots roots_; // SourceRoot and TargetRoot
    std::string VersionText;
    std::string AppName;
    std::string TitleText;
    RunState runState_ = RunState::Idle;
    std::string ProjectSignature;
    // From a run's start to the end of its Click handling, stopped or not: the run owns roots_.
    bool runUnderway_ = false;

    QFrame* Line1 = nullptr;
    std::array<QLabel*, 2> lblResouce{};
    std::array<QLineEdit*, 2> Text1{};
    std::array<QPushButton*, 2> cmdBrowseRT{};
    QCheckBox* Check1 = nullptr;
    QPushButton* cmdCheck = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdEND = nullptr;
    QPushButton* cmdHelp = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPlainTextEdit* txtMSG = nullptr;
    std::unique_ptr<RunDisplay> runDisplay_;

    QAction* mnuOpen = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuEND = nullptr;
    QAction* mnuCheckFile = nullptr;
    QAction* mnuUpdateFile = nullptr;
    QAction* mnuShowMSG = nullptr;
    QAction* mnuSwitchRD = nullptr;
    QAction* mnuBidirectional = nullptr;
    QAction* mnuHekp1 = nullptr;
    QAction* mnuAbout = nullptr;
};

} // namespace kvl
