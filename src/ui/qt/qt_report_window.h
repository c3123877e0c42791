// The report window's widgets for Qt and the view that its ReportWindow drives. The widget passes the
// window's events (control keys, Enter, OK, resizes, the close box) to the ReportWindow; the view owns the
// widget.
#pragma once

#include <QPointer>
#include <QWidget>

#include "forms/report_window.h"
#include "forms/report_window_view.h"
#include "report_model.h"

class QListView;
class QMenu;
class QProgressBar;
class QPushButton;

namespace kvl {

class ReportSelection;

class QtReportWindow : public QWidget {
    Q_OBJECT
public:
    explicit QtReportWindow(ReportWindow& form);
    ~QtReportWindow() override;

    // The lines are about to go with their ReportWindow: the widget shows none and touches them no more.
    void letGoOfLines();

    QListView* list = nullptr;
    QPushButton* okButton = nullptr;
    QProgressBar* progressBar = nullptr;
    // The list's context menu: ReportWindow::ContextMenu's items, each doing what its key does.
    QMenu* contextMenu = nullptr;
    ReportModel model;
    ReportSelection* selection = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createContextMenu();

    ReportWindow* form_;
    bool centred_ = false;
};

class QtReportView : public ReportWindowView {
public:
    explicit QtReportView(ReportWindow& form);
    ~QtReportView() override;

    QtReportWindow& widget() { return *widget_; }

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
    QWidget& control(ReportControl control) const;

    QPointer<QtReportWindow> widget_;
    bool listHadFocus_ = false;
};

// The view maker of a ReportWindowSlot whose windows are Qt's.
std::unique_ptr<ReportWindowView> makeQtReportView(ReportWindow& window);
// The widget of a report window made so.
QtReportWindow& widgetOf(ReportWindow& window);

} // namespace kvl
