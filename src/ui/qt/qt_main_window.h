// The main window's widgets for Qt, made from the main window's layout: the controls placed in twips, the
// menus with their shortcuts, and the view that the MainWindow behind them drives. Every click, menu item and
// shortcut goes to the MainWindow as its row's command.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <QMainWindow>

#include "forms/main_window.h"
#include "forms/main_window_layout.h"

class QAction;
class QFrame;
class QMenu;
class QWidget;

namespace kvl {

class Desktop;
class QtReportWindow;
class RunPainter;

class QtMainWindow : public QMainWindow {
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
    // The MainWindowView over these widgets, in qt_main_window_view.cpp.
    class View;
    std::unique_ptr<MainWindowView> makeView();

    void setWindowFrame();
    void createControls();
    void createTopRule();
    QWidget* createControl(const ControlLayout& row);
    void createRunPainter();
    void createMenus();
    QAction* createMenuItem(QMenu& menu, const MenuItemLayout& row);

    template <class Widget> Widget& control(MainControl which) const {
        return *static_cast<Widget*>(controls_[indexOf(which)]);
    }
    QAction& menuItem(MainMenuItem which) const { return *menuItems_[indexOf(which)]; }

    bool centred_ = false;

    QFrame* topRule_ = nullptr;
    std::array<QWidget*, std::size(MainControls)> controls_{};
    std::array<QAction*, std::size(MainMenuItems)> menuItems_{};
    std::unique_ptr<RunPainter> runPainter_;
    std::unique_ptr<MainWindowView> view_;

    // Made last, when the controls it drives exist: its construction is the window's Load.
    std::unique_ptr<MainWindow> form_;
};

} // namespace kvl
