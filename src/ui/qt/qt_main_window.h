// The main window's widgets for Qt: the controls laid out in twips, the menus with their shortcuts, and the
// view that the MainWindow behind them drives. Every click, menu item and shortcut goes to the MainWindow.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include <QMainWindow>

#include "forms/main_window.h"
#include "forms/main_window_view.h"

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

class Desktop;
class QtReportWindow;
class RunPainter;

class QtMainWindow : public QMainWindow, private MainWindowView {
    Q_OBJECT
public:
    // appPath: the folder of the program's executable, without a trailing separator.
    QtMainWindow(Desktop& desktop, std::string appPath, QWidget* parent = nullptr);
    ~QtMainWindow() override;

    MainWindow& form() { return *form_; }
    // The report window's widget while it exists; its first reference makes it.
    QtReportWindow* reportWidget();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setWindowFrame();
    void createControls();
    void createFolderRows();
    void createButtons();
    void createRunDisplay();
    void createMenus();
    QAction* addMenuItem(QMenu& menu, const char* name, std::string_view caption,
                         const QKeySequence& shortcut, void (MainWindow::*command)());

    // MainWindowView
    void setTitle(const std::string& title) override;
    void setFolderText(int side, const std::string& text) override;
    void setButtonCaption(RunControl button, std::string_view caption) override;
    void setEnabled(RunControl control, bool enabled) override;
    RunDisplay::Painter& runPainter() override;
    void setProgressVisible(bool visible) override;
    void setOuterHeight(int twips) override;
    void showWindow() override;
    void hideWindow() override;
    std::unique_ptr<ReportWindowView> createReportWindow(ReportWindow& window) override;

    bool centred_ = false;

    QFrame* topRule_ = nullptr;
    std::array<QLabel*, 2> folderLabels_{};
    std::array<QLineEdit*, 2> folderBoxes_{};
    std::array<QPushButton*, 2> browseButtons_{};
    QCheckBox* bidirectionalBox_ = nullptr;
    QPushButton* checkButton_ = nullptr;
    QPushButton* updateButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPlainTextEdit* statusBox_ = nullptr;
    std::unique_ptr<RunPainter> runPainter_;

    QAction* checkItem_ = nullptr;
    QAction* updateItem_ = nullptr;

    // Made last, when the controls it drives exist: its construction is the window's Load.
    std::unique_ptr<MainWindow> form_;
};

} // namespace kvl
