// Every button, menu item and shortcut of the main window reaches its command, told by what the command
// shows: the widgets carry no behaviour of their own.
#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

#include "support_qt/main_window_harness.h"

namespace kvl::test {
namespace {

using Way = std::function<void(MainWindowHarness&)>;

// Like trigger and key below, returns a function of a harness that does not exist yet: the table
// is built first, each harness later. The name is captured as a bare pointer, so it must outlive
// the table, as a string literal does.
Way click(const char* button) {
    return [button](MainWindowHarness& h) { h.click(button); };
}
Way trigger(const char* item) {
    return [item](MainWindowHarness& h) { h.menuItem(item).trigger(); };
}
Way key(Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return [pressed, modifiers](MainWindowHarness& h) { h.type(pressed, modifiers); };
}

// A run with both boxes empty refuses at once with its box.
void expectRefusedRun(MainWindowHarness& h) {
    // This ASSERT leaves only the helper, which is enough to guard messages[0]; the loop over the
    // table goes on with its next row.
    ASSERT_EQ(h.desktop.messages.size(), 1u);
    EXPECT_EQ(h.desktop.messages[0].text, "路径不得为空,请选择路径后再操作");
    expectIdle(h);
}

// Kind and flags together tell the commands apart: open, save and browse each come with a flag
// value of their own in the table below. The count of one also rules out a second dialog after the
// cancelled one.
void expectDialog(MainWindowHarness& h, FileDialogKind kind, std::uint32_t flags) {
    ASSERT_EQ(h.desktop.dialogs.size(), 1u);
    EXPECT_EQ(h.desktop.dialogs[0].kind, kind);
    EXPECT_EQ(h.desktop.dialogs[0].settings.flags, flags);
}

TEST(Commands, EveryButtonMenuItemAndShortcutReachesItsCommand) {
    // One route to one command. The script must run before the way, because the command asks for
    // its answers and finds its files and box texts while the way is still running; expect then
    // reads what was left behind.
    struct Row {
        const char* name;
        Way way;
        std::function<void(MainWindowHarness&)> script;
        std::function<void(MainWindowHarness&)> expect;
    };
    auto answerOk = [](MainWindowHarness& h) { h.desktop.answer(Answer::Ok); };
    auto cancelDialog = [](MainWindowHarness& h) { h.desktop.answerDialog(std::nullopt); };
    auto none = [](MainWindowHarness&) {};
    auto fillBoxes = [](MainWindowHarness& h) {
        // Two different texts, since a swap of equal ones could not be seen.
        h.form().setFolderText(SourceSide, "/source/");
        h.form().setFolderText(TargetSide, "/target/");
    };
    auto ended = [](MainWindowHarness& h) {
        // The harness's desktop counts the call and returns, so the test program lives on and the
        // loop can reach the rows after the exit rows.
        EXPECT_EQ(h.desktop.endProgramCalls, 1);
        EXPECT_FALSE(h.window().isVisible());
    };
    auto layHelp = [](MainWindowHarness& h) { h.layHelpPage(); };
    auto helped = [](MainWindowHarness& h) {
        // Compares the whole list, so the page must have been opened exactly once, and with
        // nothing else.
        EXPECT_EQ(h.desktop.documents, std::vector<std::string>{h.appPath() + "/Korvalinde.html"});
        EXPECT_TRUE(h.desktop.messages.empty());
    };
    auto helpMissing = [](MainWindowHarness& h) {
        // The F1 row that uses this lays no help page and queues an Ok instead, so the same key
        // has to end in a message that names the path it looked for.
        ASSERT_EQ(h.desktop.messages.size(), 1u);
        EXPECT_EQ(h.desktop.messages[0].text, "找不到帮助文件:" + h.appPath() + "/Korvalinde.html");
        EXPECT_EQ(h.desktop.messages[0].icon, Icon::Exclamation);
        EXPECT_TRUE(h.desktop.documents.empty());
    };
    auto reportShown = [](MainWindowHarness& h) {
        EXPECT_TRUE(h.reportShown());
        EXPECT_FALSE(h.window().isVisible());
    };
    auto swapped = [](MainWindowHarness& h) {
        EXPECT_EQ(h.box(SourceSide), "/target/");
        EXPECT_EQ(h.box(TargetSide), "/source/");
    };
    auto opened = [](MainWindowHarness& h) { expectDialog(h, FileDialogKind::Open, 0x81004); };
    auto saved = [](MainWindowHarness& h) { expectDialog(h, FileDialogKind::Save, 0x88806); };
    auto browsed = [](MainWindowHarness& h) { expectDialog(h, FileDialogKind::Folder, 0x80004); };
    auto about = [](MainWindowHarness& h) {
        ASSERT_EQ(h.desktop.messages.size(), 1u);
        // A search by rfind from position 0 can match only at the very start, so this is a prefix
        // test; the text after the two CRs is not compared.
        EXPECT_EQ(h.desktop.messages[0].text.rfind("Korvalinde Ver 0.8\r\r", 0), 0u);
        // An empty title is not the same as none: std::nullopt would stand for the program's own
        // title.
        EXPECT_EQ(h.desktop.messages[0].title, std::optional<std::string>(""));
    };
    const Row rows[] = {
        {"check button", click("checkButton"), answerOk, expectRefusedRun},
        {"check menu item", trigger("checkItem"), answerOk, expectRefusedRun},
        {"F3", key(Qt::Key_F3), answerOk, expectRefusedRun},
        {"update button", click("updateButton"), answerOk, expectRefusedRun},
        {"update menu item", trigger("updateItem"), answerOk, expectRefusedRun},
        {"exit button", click("exitButton"), none, ended},
        {"exit menu item", trigger("exitItem"), none, ended},
        {"help button", click("helpButton"), layHelp, helped},
        {"help menu item", trigger("helpItem"), layHelp, helped},
        {"F1", key(Qt::Key_F1), layHelp, helped},
        {"F1 without the help page", key(Qt::Key_F1), answerOk, helpMissing},
        {"about menu item", trigger("aboutItem"), answerOk, about},
        {"show-report menu item", trigger("showReportItem"), none, reportShown},
        {"F5", key(Qt::Key_F5), none, reportShown},
        {"swap menu item", trigger("swapItem"), fillBoxes, swapped},
        {"F8", key(Qt::Key_F8), fillBoxes, swapped},
        {"open menu item", trigger("openItem"), cancelDialog, opened},
        {"Ctrl+O", key(Qt::Key_O, Qt::ControlModifier), cancelDialog, opened},
        {"save menu item", trigger("saveItem"), cancelDialog, saved},
        {"Ctrl+S", key(Qt::Key_S, Qt::ControlModifier), cancelDialog, saved},
        {"source browse button", click("browseSourceButton"), cancelDialog, browsed},
        {"target browse button", click("browseTargetButton"), cancelDialog, browsed},
        {"the disabled bidirectional menu item", trigger("bidirectionalItem"), none,
         [](MainWindowHarness& h) {
             // Nothing is queued for this row, and it passes only if triggering the item shows no
             // message and no dialog and leaves the window idle.
             EXPECT_TRUE(h.desktop.messages.empty());
             EXPECT_TRUE(h.desktop.dialogs.empty());
             expectIdle(h);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a window and a desktop of its own, so counts such as one message or one
        // endProgram call belong to a single command, and a window hidden by one row does not
        // reach the next.
        MainWindowHarness h;
        row.script(h);
        row.way(h);
        row.expect(h);
    }
}

} // namespace
} // namespace kvl::test
