#include "qt_main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "command_button.h"
#include "display_text.h"
#include "folder_drop.h"
#include "qt_report_window.h"
#include "run_painter.h"
#include "song_font.h"
#include "texts/texts.h"
#include "twips.h"
#include "wrapping_check_box.h"

namespace kvl {

namespace {

constexpr double WindowFontPoints = 9;
constexpr double LabelFontPoints = 12;
constexpr double ButtonFontPoints = 10.5;

QPushButton* makeButton(QWidget& parent, const QString& name, std::string_view caption, QRect place) {
    auto* button = new CommandButton(toDisplay(caption), &parent);
    button->setObjectName(name);
    button->setGeometry(place);
    return button;
}

} // namespace

QtMainWindow::QtMainWindow(Desktop& desktop, std::string appPath, QWidget* parent) : QMainWindow(parent) {
    setWindowFrame();
    createControls();
    createMenus();
    form_ = std::make_unique<MainWindow>(static_cast<MainWindowView&>(*this), desktop, std::move(appPath));
}

QtMainWindow::~QtMainWindow() = default;

void QtMainWindow::setWindowFrame() {
    setObjectName("mainWindow");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(songFont(WindowFontPoints));
}

void QtMainWindow::createControls() {
    setCentralWidget(new QWidget(this));
    centralWidget()->setObjectName("client");
    topRule_ = new QFrame(centralWidget());
    topRule_->setObjectName("topRule");
    topRule_->setGeometry(0, twipsY(*this, 20) - 1, twipsX(*this, 7000), 2);
    topRule_->setAutoFillBackground(true);
    topRule_->setPalette(QPalette(Qt::red));
    topRule_->setBackgroundRole(QPalette::Button);
    createFolderRows();
    createButtons();
    createRunDisplay();
}

void QtMainWindow::createFolderRows() {
    struct Row {
        const char* side;
        int top;
        std::string_view label;
        std::string_view browseTip;
    };
    static constexpr Row rows[2] = {{"source", 90, texts::SourceLabel, texts::BrowseSourceTip},
                                    {"target", 450, texts::TargetLabel, texts::BrowseTargetTip}};
    QWidget& client = *centralWidget();
    for (int side : {SourceSide, TargetSide}) {
        const Row& row = rows[side];
        const QString name = QString::fromLatin1(row.side);
        folderLabels_[side] = new QLabel(toDisplay(row.label), &client);
        folderLabels_[side]->setObjectName(name + "Label");
        folderLabels_[side]->setFont(songFont(LabelFontPoints));
        folderLabels_[side]->move(twipsX(*this, 45), twipsY(*this, row.top));
        folderLabels_[side]->adjustSize();

        folderBoxes_[side] = new QLineEdit(&client);
        folderBoxes_[side]->setObjectName(name + "Box");
        folderBoxes_[side]->setReadOnly(true);
        folderBoxes_[side]->setGeometry(twipsRect(*this, 1170, row.top, 4110, 285));
        new FolderDrop(*folderBoxes_[side],
                       [this, side](std::string folder) { form_->onFolderDropped(side, std::move(folder)); });

        const QString browseName = QStringLiteral("browse") + name.left(1).toUpper() + name.mid(1) + "Button";
        browseButtons_[side] =
            makeButton(client, browseName, texts::Browse, twipsRect(*this, 5310, row.top, 555, 285));
        browseButtons_[side]->setToolTip(toDisplay(row.browseTip));
        connect(browseButtons_[side], &QPushButton::clicked, this, [this, side] { form_->onBrowse(side); });
    }
    bidirectionalBox_ = new WrappingCheckBox(toDisplay(texts::Bidirectional), &client);
    bidirectionalBox_->setObjectName("bidirectionalBox");
    bidirectionalBox_->setToolTip(toDisplay(texts::BidirectionalTip));
    bidirectionalBox_->setGeometry(twipsRect(*this, 6000, 180, 735, 465));
    bidirectionalBox_->setEnabled(false);
}

void QtMainWindow::createButtons() {
    struct Button {
        const char* name;
        std::string_view caption;
        std::string_view tip;
        int left;
        QPushButton* QtMainWindow::*control;
        void (MainWindow::*command)();
    };
    static constexpr Button buttons[] = {
        {"checkButton", texts::StartCheck, texts::CheckTip, 450, &QtMainWindow::checkButton_,
         &MainWindow::onCheck},
        {"updateButton", texts::StartUpdate, texts::UpdateTip, 1980, &QtMainWindow::updateButton_,
         &MainWindow::onUpdate},
        {"exitButton", texts::ExitProgram, {}, 3510, &QtMainWindow::exitButton_, &MainWindow::onExit},
        {"helpButton", texts::Help, {}, 5040, &QtMainWindow::helpButton_, &MainWindow::onHelp},
    };
    for (const Button& b : buttons) {
        QPushButton* button =
            makeButton(*centralWidget(), b.name, b.caption, twipsRect(*this, b.left, 810, 1230, 510));
        button->setFont(songFont(ButtonFontPoints));
        button->setToolTip(toDisplay(b.tip));
        const auto command = b.command;
        connect(button, &QPushButton::clicked, this, [this, command] { (form_.get()->*command)(); });
        this->*b.control = button;
    }
}

void QtMainWindow::createRunDisplay() {
    progressBar_ = new QProgressBar(centralWidget());
    progressBar_->setObjectName("progressBar");
    progressBar_->setGeometry(twipsRect(*this, 5, 1350, 6660, 285));
    progressBar_->setTextVisible(false);
    progressBar_->hide();
    statusBox_ = new QPlainTextEdit(centralWidget());
    statusBox_->setObjectName("statusBox");
    statusBox_->setGeometry(twipsRect(*this, 5, 1665, 6660, 780));
    // It takes no input, so Tab passes it by; a click still lets the user select its text.
    statusBox_->setFocusPolicy(Qt::ClickFocus);
    runPainter_ =
        std::make_unique<RunPainter>(*statusBox_, *progressBar_, [this] { form_->onRunDisplayTimer(); });
}

void QtMainWindow::createMenus() {
    QMenu* file = menuBar()->addMenu(toDisplay(texts::MenuFile));
    file->setObjectName("fileMenu");
    addMenuItem(*file, "openItem", texts::MenuOpen, Qt::CTRL | Qt::Key_O, &MainWindow::onOpenProject);
    addMenuItem(*file, "saveItem", texts::MenuSave, Qt::CTRL | Qt::Key_S, &MainWindow::onSaveProject);
    addMenuItem(*file, "exitItem", texts::MenuExit, {}, &MainWindow::onExit);

    QMenu* run = menuBar()->addMenu(toDisplay(texts::MenuUpdate));
    run->setObjectName("runMenu");
    checkItem_ = addMenuItem(*run, "checkItem", texts::MenuCheckFile, Qt::Key_F3, &MainWindow::onCheck);
    updateItem_ = addMenuItem(*run, "updateItem", texts::MenuUpdateFile, {}, &MainWindow::onUpdate);
    addMenuItem(*run, "showReportItem", texts::MenuShowReport, Qt::Key_F5, &MainWindow::onShowReport);

    QMenu* option = menuBar()->addMenu(toDisplay(texts::MenuOption));
    option->setObjectName("optionMenu");
    addMenuItem(*option, "swapItem", texts::MenuSwitch, Qt::Key_F8, &MainWindow::onSwapFolders);
    addMenuItem(*option, "bidirectionalItem", texts::MenuBidirectional, {}, nullptr)->setEnabled(false);

    QMenu* help = menuBar()->addMenu(toDisplay(texts::MenuHelp));
    help->setObjectName("helpMenu");
    addMenuItem(*help, "helpItem", texts::MenuHelpItem, Qt::Key_F1, &MainWindow::onHelp);
    addMenuItem(*help, "aboutItem", texts::MenuAbout, {}, &MainWindow::onAbout);
}

QAction* QtMainWindow::addMenuItem(QMenu& menu, const char* name, std::string_view caption,
                                   const QKeySequence& shortcut, void (MainWindow::*command)()) {
    QAction* item = menu.addAction(toDisplay(caption));
    item->setObjectName(name);
    item->setShortcut(shortcut);
    if (command)
        connect(item, &QAction::triggered, this, [this, command] { (form_.get()->*command)(); });
    return item;
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    form_->onClose();
    event->accept();
}

void QtMainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (centred_ || !screen())
        return;
    centred_ = true;
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
}

} // namespace kvl
