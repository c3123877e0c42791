/*
 * Builds the main window and keeps its size, position and folder texts. The constructor runs the
 * steps in order: constants, frame, controls, menus, the idle display and last the default
 * project, which by then has widgets to work on. Positions are absolute, given in twips and
 * converted on the way into Qt, with no layouts. Buttons and menu items for the same command
 * connect to the same handler. Child widgets belong to their Qt parents, so the pointers kept in
 * members are never deleted here.
 */
#include "form1.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "core/texts.h"
#include "display_text.h"
#include "run_display.h"
#include "song_font.h"
#include "twips.h"
#include "wrapping_check_box.h"

namespace kvl {

namespace {

// Widgets that set no font of their own inherit the window's 9 points; the folder labels and the
// command buttons override it.
constexpr double WindowFontPoints = 9;
constexpr double LabelFontPoints = 12;
constexpr double ButtonFontPoints = 10.5;

QPushButton* makeButton(QWidget& parent, const QString& name, std::string_view caption, QRect place) {
    auto* button = new QPushButton(toDisplay(caption), &parent);
    button->setObjectName(name);
    button->setGeometry(place);
    return button;
}

} // namespace

// The report window is given the member desktop_, not the parameter, so desktop_ must stay
// declared before reportWindow_. setConstants comes first because TitleText here is the member,
// still empty until then.
Form1::Form1(Desktop& desktop, std::string appPath, QWidget* parent)
    : QMainWindow(parent), desktop_(desktop), AppPath(std::move(appPath)),
      reportWindow_(desktop_, [this] { show(); }) {
    setConstants();
    runState_ = RunState::Idle;
    setWindowTitle(toDisplay(TitleText));
    setWindowFrame();
    createControls();
    createMenus();
    endRunDisplay();
    LoadDefaultProject();
}

// Defined here because the header only forward-declares RunDisplay, and destroying the unique_ptr
// needs the complete type.
Form1::~Form1() = default;

// The members hide the constants of the same names, hence the texts:: qualifier. AppName must be
// set before ProjectSignature, which becomes "Korvalinde.KVL".
void Form1::setConstants() {
    VersionText = texts::VersionText;
    AppName = texts::AppName;
    ProjectSignature = AppName + std::string(texts::ProjectExtension);
    TitleText = texts::TitleText;
}

void Form1::setWindowFrame() {
    setObjectName("Form1");
    // CustomizeWindowHint turns off the default decorations, so the window gets just those listed;
    // the maximize button is left out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(songFont(WindowFontPoints));
}

void Form1::createControls() {
    setCentralWidget(new QWidget(this));
    centralWidget()->setObjectName("client");
    Line1 = new QFrame(centralWidget());
    Line1->setObjectName("Line1");
    // Two pixels high, and 7000 twips wide against a client width of 6690, so the line reaches the
    // right edge and is clipped there.
    Line1->setGeometry(0, twipsY(*this, 20) - 1, twipsX(*this, 7000), 2);
    Line1->setAutoFillBackground(true);
    // A QPalette made from one colour takes it as the button colour, so the background role must
    // be Button for the fill to be red.
    Line1->setPalette(QPalette(Qt::red));
    Line1->setBackgroundRole(QPalette::Button);
    createFolderRows();
    createButtons();
    createRunDisplay();
}

void Form1::createFolderRows() {
    struct Row {
        int top;
        std::string_view label;
        std::string_view browseTip;
    };
    // Index 0 is the source and 1 the target, the same numbering as boxTexts_ and
    // cmdBrowseRT_Click.
    static constexpr Row rows[2] = {{90, texts::SourceLabel, texts::BrowseSourceTip},
                                    {450, texts::TargetLabel, texts::BrowseTargetTip}};
    QWidget& client = *centralWidget();
    for (int i = 0; i < 2; ++i) {
        const QString index = QString::number(i);
        lblResouce[i] = new QLabel(toDisplay(rows[i].label), &client);
        lblResouce[i]->setObjectName("lblResouce_" + index);
        lblResouce[i]->setFont(songFont(LabelFontPoints));
        lblResouce[i]->move(twipsX(*this, 45), twipsY(*this, rows[i].top));
        // Must follow setFont, so that the label is measured at its 12 points.
        lblResouce[i]->adjustSize();

        Text1[i] = new QLineEdit(&client);
        Text1[i]->setObjectName("Text1_" + index);
        // The user cannot type here, so the box cannot drift from the bytes that setBoxText
        // stores.
        Text1[i]->setReadOnly(true);
        Text1[i]->setGeometry(twipsRect(*this, 1170, rows[i].top, 4110, 285));

        cmdBrowseRT[i] = makeButton(client, "cmdBrowseRT_" + index, texts::Browse,
                                    twipsRect(*this, 5310, rows[i].top, 555, 285));
        cmdBrowseRT[i]->setToolTip(toDisplay(rows[i].browseTip));
        // Captures i by value, since the click comes long after the loop has ended.
        connect(cmdBrowseRT[i], &QPushButton::clicked, this, [this, i] { cmdBrowseRT_Click(i); });
    }
    Check1 = new WrappingCheckBox(toDisplay(texts::Bidirectional), &client);
    Check1->setObjectName("Check1");
    Check1->setToolTip(toDisplay(texts::BidirectionalTip));
    Check1->setGeometry(twipsRect(*this, 6000, 180, 735, 465));
    Check1->setEnabled(false);
}

void Form1::createButtons() {
    struct Button {
        const char* name;
        std::string_view caption;
        std::string_view tip;
        int left;
        QPushButton* Form1::*control;
        void (Form1::*handler)();
    };
    // Each row also names the member that receives the button and the handler for its click. The
    // left edges are 1530 twips apart and the buttons 1230 wide, leaving gaps of 300.
    static constexpr Button buttons[] = {
        {"cmdCheck", texts::StartCheck, texts::CheckTip, 450, &Form1::cmdCheck, &Form1::cmdCheck_Click},
        {"cmdUpdate", texts::StartUpdate, texts::UpdateTip, 1980, &Form1::cmdUpdate, &Form1::cmdUpdate_Click},
        {"cmdEND", texts::ExitProgram, {}, 3510, &Form1::cmdEND, &Form1::cmdEND_Click},
        {"cmdHelp", texts::Help, {}, 5040, &Form1::cmdHelp, &Form1::cmdHelp_Click},
    };
    for (const Button& b : buttons) {
        QPushButton* button =
            makeButton(*centralWidget(), b.name, b.caption, twipsRect(*this, b.left, 810, 1230, 510));
        button->setFont(songFont(ButtonFontPoints));
        button->setToolTip(toDisplay(b.tip));
        connect(button, &QPushButton::clicked, this, b.handler);
        this->*b.control = button;
    }
}

void Form1::createRunDisplay() {
    ProgressBar1 = new QProgressBar(centralWidget());
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(twipsRect(*this, 5, 1350, 6660, 285));
    ProgressBar1->setTextVisible(false);
    // The bar starts at 1350 twips, while the client area at IdleHeight is 1390 high, so a 40-twip
    // strip of it would show if it were not hidden.
    ProgressBar1->hide();
    txtMSG = new QPlainTextEdit(centralWidget());
    txtMSG->setObjectName("txtMSG");
    txtMSG->setGeometry(twipsRect(*this, 5, 1665, 6660, 780));
    // Holds references to both widgets, so it is made after them. As a member it is destroyed
    // before the base class deletes the child widgets.
    runDisplay_ = std::make_unique<RunDisplay>(*txtMSG, *ProgressBar1);
}

// setOuterHeight adds the menu bar's size hint, so the menus must be filled before the window's
// height is set.
void Form1::createMenus() {
    QMenu* file = menuBar()->addMenu(toDisplay(texts::MenuFile));
    file->setObjectName("mnuFile");
    mnuOpen = addMenuItem(*file, "mnuOpen", texts::MenuOpen, Qt::CTRL | Qt::Key_O, &Form1::mnuOpen_Click);
    mnuSave = addMenuItem(*file, "mnuSave", texts::MenuSave, Qt::CTRL | Qt::Key_S, &Form1::mnuSave_Click);
    mnuEND = addMenuItem(*file, "mnuEND", texts::MenuExit, {}, &Form1::cmdEND_Click);

    QMenu* run = menuBar()->addMenu(toDisplay(texts::MenuUpdate));
    run->setObjectName("mnuUpdate");
    mnuCheckFile =
        addMenuItem(*run, "mnuCheckFile", texts::MenuCheckFile, Qt::Key_F3, &Form1::cmdCheck_Click);
    mnuUpdateFile = addMenuItem(*run, "mnuUpdateFile", texts::MenuUpdateFile, {}, &Form1::cmdUpdate_Click);
    mnuShowMSG = addMenuItem(*run, "mnuShowMSG", texts::MenuShowReport, Qt::Key_F5, &Form1::mnuShowMSG_Click);

    QMenu* option = menuBar()->addMenu(toDisplay(texts::MenuOption));
    option->setObjectName("mnuOption");
    mnuSwitchRD =
        addMenuItem(*option, "mnuSwitchRD", texts::MenuSwitch, Qt::Key_F8, &Form1::mnuSwitchRD_Click);
    mnuBidirectional = addMenuItem(*option, "mnuBidirectional", texts::MenuBidirectional, {}, nullptr);
    mnuBidirectional->setEnabled(false);

    QMenu* help = menuBar()->addMenu(toDisplay(texts::MenuHelp));
    help->setObjectName("mnuhelp");
    mnuHekp1 = addMenuItem(*help, "mnuHekp1", texts::MenuHelpItem, Qt::Key_F1, &Form1::cmdHelp_Click);
    mnuAbout = addMenuItem(*help, "mnuAbout", texts::MenuAbout, {}, &Form1::mnuAbout_Click);
}

// The menu owns the action. An empty shortcut assigns no key, and a null handler leaves the item
// unconnected.
QAction* Form1::addMenuItem(QMenu& menu, const char* name, std::string_view caption,
                            const QKeySequence& shortcut, void (Form1::*handler)()) {
    QAction* item = menu.addAction(toDisplay(caption));
    item->setObjectName(name);
    item->setShortcut(shortcut);
    if (handler)
        connect(item, &QAction::triggered, this, handler);
    return item;
}

// Fixes the size, so the user cannot resize the window. IdleHeight gives a client area of 2050 -
// 660 = 1390 twips, ending above the message box at 1665; RunHeight gives 2460, enough for its
// lower edge at 2445.
void Form1::setOuterHeight(int twips) {
    // Qt's window height leaves out the frame that the window manager draws, so only the menu bar is added.
    setFixedSize(twipsX(*this, ClientWidth),
                 menuBar()->sizeHint().height() + twipsY(*this, twips - FrameAndMenuHeight));
}

// Centres on the first show only: the report window's callback calls show() again, and the window
// must then stay where the user moved it. Without a screen the flag stays false, so a later show
// tries again.
void Form1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (centred_ || !screen())
        return;
    centred_ = true;
    // The frame is included because move() places the frame's corner, not the client area's.
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
}

// The index must be 0 or 1. The bytes are kept apart from the shown text, so boxText returns them
// unaffected by the conversion for display. The box is filled from boxTexts_, since the parameter
// has been moved from.
void Form1::setBoxText(int index, std::string text) {
    boxTexts_[index] = std::move(text);
    Text1[index]->setText(toDisplay(boxTexts_[index]));
}

} // namespace kvl
