/*
 * Drives the main form's two folder boxes through its browse buttons and the F8 key, with a
 * scripted desktop in place of real dialogs. A test sets the boxes, queues the dialog's answer,
 * sends the click or key, and then reads the boxes and the settings the dialog was opened with.
 * The answer has to be queued before the click, because the command has run to its end when the
 * click returns. The form lives as long as its test, so what one browse leaves in the dialog is
 * still there for the next.
 */
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "core/texts.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"
#include "support_qt/form1_commands.h"

namespace kvl {
namespace {

// Expected paths are built with the platform's own separator, so the rows hold wherever the test
// runs.
constexpr char Sep = fs::FolderSeparator;

// Gives each test a temporary tree with a folder holding one file, and a form whose program folder
// lies in the same tree.
class FolderSelectionTest : public testing::Test {
protected:
    // The members are built before this body runs, so the form already exists when these folders
    // are made.
    FolderSelectionTest() {
        tree.folder("data");
        tree.folder("app");
        tree.file("data/notes.txt", "x", test::timeAt(1'600'000'000));
    }

    // The dialog as the browse command must have set it, whatever the previous use left.
    static void expectBrowseSettings(const test::DialogCall& call) {
        EXPECT_EQ(call.kind, FileDialogKind::Open);
        EXPECT_TRUE(call.settings.cancelError);
        EXPECT_EQ(call.settings.flags, 0x80004u);
        EXPECT_EQ(call.settings.filter, texts::AllFilesFilter);
        EXPECT_EQ(call.settings.filterIndex, 1);
        EXPECT_EQ(call.settings.fileName, texts::BrowseFileName);
    }

    // The order of these members matters: the form is built from the tree and the desktop, and the
    // commands from the form. They are destroyed in the reverse order.
    test::TempTree tree;
    test::ScriptedDesktop desktop;
    Form1 form{desktop, tree.path("app")};
    test::Form1Commands commands{form};
};

// The box takes the chosen path through its last separator: with "/" as separator, "/readme" gives
// "/", not an empty text. The chosen name serves just to point out a folder, so it need not exist.
TEST_F(FolderSelectionTest, BrowseSetsTheBoxToTheChosenPathUpToItsLastSeparator) {
    struct Row {
        const char* name;
        std::string before;
        std::optional<std::string> chosen; // nullopt: cancel
        std::string after;
    };
    const std::string data = tree.path("data");
    // Blanks at the ends of names are part of the path and must come back untouched.
    const Row rows[] = {
        {"readme that does not exist", "", data + Sep + "readme", data + Sep},
        {"a file chosen in a folder", "earlier", data + Sep + "notes.txt", data + Sep},
        {"the root folder", data, std::string(1, Sep) + "readme", std::string(1, Sep)},
        {"a name with blanks in a folder with blanks", "", data + Sep + " a b " + Sep + "x y ",
         data + Sep + " a b " + Sep},
        {"cancel with an empty box", "", std::nullopt, ""},
        {"cancel keeps the text, blanks and all", " kept  ", std::nullopt, " kept  "},
    };
    // Both boxes go through every row. The box that was not clicked holds a marker text, which
    // shows that a browse changes its own side alone.
    for (int index : {0, 1}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (index == 0 ? " (source)" : " (target)"));
            const int other = 1 - index;
            form.setBoxText(index, row.before);
            form.setBoxText(other, "the other side");
            // Forgets the dialogs of earlier rows, so the count below is of this click.
            desktop.dialogs.clear();
            desktop.answerDialog(row.chosen);

            commands.clickBrowse(index);

            // Stops here if no dialog opened, since front() needs one.
            ASSERT_EQ(desktop.dialogs.size(), 1u);
            expectBrowseSettings(desktop.dialogs.front());
            EXPECT_EQ(commands.box(index), row.after);
            EXPECT_EQ(commands.box(other), "the other side");
            EXPECT_TRUE(desktop.messages.empty());
        }
    }
}

TEST_F(FolderSelectionTest, TheInitialFolderIsTheBoxOnlyWhenItNamesAnExistingFolder) {
    const std::string data = tree.path("data");
    struct Step {
        const char* name;
        std::string box;
        std::string initialFolder;
    };
    // The dialog keeps its last initial folder from one use to the next.
    const Step steps[] = {
        {"never set: the platform's default", "", ""},
        {"an existing folder", data, data},
        {"an empty box keeps the last one", "", data},
        {"a missing folder keeps the last one", tree.path("missing"), data},
        {"a file keeps the last one", tree.path("data/notes.txt"), data},
        {"another existing folder", tree.path("app"), tree.path("app")},
    };
    // The steps share one form and build on each other, so their order is part of the test. The
    // empty box, the missing folder and the file each expect the data folder because the second
    // step set it, and the first step must come before any folder has been set.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        form.setBoxText(1, step.box);
        desktop.dialogs.clear();
        // Cancelling leaves the box as the step set it; the check is on the settings the dialog
        // was opened with.
        desktop.answerDialog(std::nullopt);
        commands.clickBrowse(1);
        ASSERT_EQ(desktop.dialogs.size(), 1u);
        EXPECT_EQ(desktop.dialogs.front().settings.initialFolder, step.initialFolder);
    }
}

// An empty text is swapped like any other, and a second press puts both texts back, blanks
// included.
TEST_F(FolderSelectionTest, F8SwapsTheTextsUnchanged) {
    form.setBoxText(0, "  source with blanks  ");
    form.setBoxText(1, "");
    commands.press(Qt::Key_F8);
    EXPECT_EQ(commands.box(0), "");
    EXPECT_EQ(commands.box(1), "  source with blanks  ");
    commands.press(Qt::Key_F8);
    EXPECT_EQ(commands.box(0), "  source with blanks  ");
    EXPECT_EQ(commands.box(1), "");

    // The byte \xff is not valid UTF-8. It must arrive unchanged, so the swap has to work on the
    // stored bytes and not on what the box displays.
    form.setBoxText(1, "\xff target");
    commands.press(Qt::Key_F8);
    EXPECT_EQ(commands.box(0), "\xff target");
    EXPECT_EQ(commands.box(1), "  source with blanks  ");
    EXPECT_TRUE(desktop.dialogs.empty());
}

// One box starts with text, so that a working Backspace would show, and the other starts empty, so
// that typed letters would.
TEST_F(FolderSelectionTest, TheBoxesCannotBeTypedInto) {
    form.setBoxText(0, "kept");
    for (int index : {0, 1}) {
        // The keys go straight to the widget, found by its object name. The pointer is used at
        // once, hence the ASSERT.
        auto* box = form.findChild<QLineEdit*>("Text1_" + QString::number(index));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClicks(box, "typed");
        QTest::keyClick(box, Qt::Key_Backspace);
    }
    EXPECT_EQ(commands.box(0), "kept");
    EXPECT_EQ(commands.box(1), "");
}

} // namespace
} // namespace kvl
