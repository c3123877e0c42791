/*
 * Builds the main window's widgets from the layout tables and turns their events into calls on the
 * MainWindow behind them. The constructor makes the frame, controls and menus first, then the view
 * over them, and the form last, because the form gets the view and may use it at once. Clicks,
 * menu items, folder drops and the painter's timer read form_ when they fire, not when they are
 * connected. Qt's parenting owns the widgets; controls_ and menuItems_ hold plain pointers,
 * indexed by control and item.
 */
#include "qt_main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>

#include "command_button.h"
#include "display_text.h"
#include "folder_drop.h"
#include "run_painter.h"
#include "song_font.h"
#include "twips.h"
#include "wrapping_check_box.h"

namespace kvl {

QtMainWindow::QtMainWindow(Desktop& desktop, std::string appPath, QWidget* parent) : QMainWindow(parent) {
    setWindowFrame();
    createControls();
    createMenus();
    view_ = makeView();
    form_ = std::make_unique<MainWindow>(*view_, desktop, std::move(appPath));
}

// Defined here because the header only declares RunPainter, and unique_ptr needs the whole type to
// delete it. Members go in reverse order of declaration: the form before the view it was given,
// the view before the painter.
QtMainWindow::~QtMainWindow() = default;

void QtMainWindow::setWindowFrame() {
    setObjectName("mainWindow");
    // CustomizeWindowHint makes the title bar carry only what is listed here, so there is no
    // maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(songFont(pointsOf(ControlFont::Window)));
}

void QtMainWindow::createControls() {
    setCentralWidget(new QWidget(this));
    centralWidget()->setObjectName("client");
    createTopRule();
    for (const ControlLayout& row : MainControls)
        controls_[indexOf(row.control)] = createControl(row);
    // The painter takes references to the status box and the progress bar, so the loop must have
    // made them.
    createRunPainter();
}

void QtMainWindow::createTopRule() {
    topRule_ = new QFrame(centralWidget());
    topRule_->setObjectName("topRule");
    // Two pixels high, starting one above the converted place: a rule at pixel 10 covers rows 9
    // and 10.
    topRule_->setGeometry(0, twipsY(*this, TopRuleTop) - 1, twipsX(*this, TopRuleWidth), 2);
    topRule_->setAutoFillBackground(true);
    // This QPalette constructor takes the button colour, so the frame must paint its background in
    // the Button role to come out red.
    topRule_->setPalette(QPalette(Qt::red));
    topRule_->setBackgroundRole(QPalette::Button);
}

QWidget* QtMainWindow::createControl(const ControlLayout& row) {
    QWidget& client = *centralWidget();
    const QString caption = toDisplay(row.caption);
    QWidget* made = nullptr;
    switch (row.kind) {
    case ControlKind::Label:
        made = new QLabel(caption, &client);
        break;
    case ControlKind::FolderBox: {
        auto* box = new QLineEdit(&client);
        box->setReadOnly(true);
        const int side = row.control == MainControl::SourceBox ? SourceSide : TargetSide;
        new FolderDrop(*box,
                       [this, side](std::string folder) { form_->onFolderDropped(side, std::move(folder)); });
        made = box;
        break;
    }
    case ControlKind::PushButton: {
        auto* button = new CommandButton(caption, &client);
        const MainCommand command = row.command;
        connect(button, &QPushButton::clicked, this, [this, command] { form_->perform(command); });
        made = button;
        break;
    }
    case ControlKind::CheckBox:
        made = new WrappingCheckBox(caption, &client);
        break;
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(&client);
        bar->setTextVisible(false);
        // A child hidden explicitly stays hidden when its window is shown, so the bar waits for
        // the view's setProgressVisible(true).
        bar->hide();
        made = bar;
        break;
    }
    case ControlKind::StatusBox:
        made = new QPlainTextEdit(&client);
        // It takes no input, so Tab passes it by; a click still lets the user select its text.
        made->setFocusPolicy(Qt::ClickFocus);
        break;
    }
    made->setObjectName(row.name);
    // Other controls inherit the font that setWindowFrame gave the window.
    if (row.font != ControlFont::Window)
        made->setFont(songFont(pointsOf(row.font)));
    if (!row.tip.empty())
        made->setToolTip(toDisplay(row.tip));
    made->setEnabled(row.enabled);
    const TwipsRect& place = row.place;
    // A label takes only its corner from the layout and its size from its text. adjustSize
    // measures with the current font, so the font has to be set before this.
    if (row.kind == ControlKind::Label) {
        made->move(twipsX(*this, place.left), twipsY(*this, place.top));
        made->adjustSize();
    } else {
        made->setGeometry(twipsRect(*this, place.left, place.top, place.width, place.height));
    }
    return made;
}

void QtMainWindow::createRunPainter() {
    runPainter_ = std::make_unique<RunPainter>(control<QPlainTextEdit>(MainControl::StatusBox),
                                               control<QProgressBar>(MainControl::ProgressBar),
                                               [this] { form_->onRunDisplayTimer(); });
}

void QtMainWindow::createMenus() {
    for (int index = 0; index < static_cast<int>(std::size(MainMenus)); ++index) {
        QMenu* menu = menuBar()->addMenu(toDisplay(MainMenus[index].caption));
        menu->setObjectName(MainMenus[index].name);
        // row.menu is an index into MainMenus, and items join their menu in table order: a row
        // with menu 1 goes into the second menu.
        for (const MenuItemLayout& row : MainMenuItems)
            if (row.menu == index)
                menuItems_[indexOf(row.item)] = createMenuItem(*menu, row);
    }
}

QAction* QtMainWindow::createMenuItem(QMenu& menu, const MenuItemLayout& row) {
    if (row.separatorBefore)
        menu.addSeparator();
    QAction* item = menu.addAction(toDisplay(row.caption));
    item->setCheckable(row.checkable);
    item->setObjectName(row.name);
    item->setShortcut(
        QKeySequence(QString::fromLatin1(row.shortcut.text.data(), qsizetype(row.shortcut.text.size())),
                     QKeySequence::PortableText));
    item->setEnabled(row.enabled);
    const MainCommand command = row.command;
    // The signal fires for a click and for the shortcut alike. The view's setChecked does not emit
    // it, so updating a check mark cannot come back as a command.
    connect(item, &QAction::triggered, this, [this, command] { form_->perform(command); });
    return item;
}

// The form hears of the close first, and cannot refuse it: the event is accepted whatever onClose
// did.
void QtMainWindow::closeEvent(QCloseEvent* event) {
    form_->onClose();
    event->accept();
}

void QtMainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events come again after each hide, so only the first one centres the window and later
    // ones leave it where the user put it. Without a screen the flag stays false and the next show
    // tries again.
    if (centred_ || !screen())
        return;
    centred_ = true;
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
}

} // namespace kvl
