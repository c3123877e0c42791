/*
 * Drives the Open and Save commands of a Form1 by key presses and checks the boxes, the files on
 * disk and the dialogs asked for. A test lays files in a temporary tree, starts a form whose app
 * folder lies in that tree, queues the answers the scripted desktop will give, and only then sends
 * the key. The desktop records messages and dialogs as it answers them, so the expectations read
 * its lists afterwards. Tree and desktop last for a whole test, so what was written or recorded
 * carries over a restart of the form.
 */
#include <memory>
#include <vector>

#include <QAction>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/texts.h"
#include "report/report_list.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"
#include "support_qt/form1_commands.h"

namespace kvl {
namespace {

// Saved folders and roots end with this character: a save adds it to a folder that lacks it and
// leaves "/other/" as it is.
constexpr char Sep = fs::FolderSeparator;
const std::string Signature = "Korvalinde.KVL";
const QKeySequence OpenKeys(Qt::CTRL | Qt::Key_O);
const QKeySequence SaveKeys(Qt::CTRL | Qt::Key_S);
const fs::FileTime Earlier = test::timeAt(1'600'000'000);

// The folders go in untouched, so a caller that expects the output of a save must pass them
// already normalised, with their separator at the end.
std::string lines(const std::string& source, const std::string& target) {
    return Signature + "\r\n" + source + "\r\n" + target + "\r\n";
}

class ProjectCommandsTest : public testing::Test {
protected:
    ProjectCommandsTest() {
        tree.folder("app");
        tree.folder("projects");
    }

    // A fresh start of the program from the app folder: its Load reads the default project.
    void start() {
        // The old commands were built on the old form, so they go before the assignment to form
        // destroys it.
        commands.reset();
        // The new form is constructed before the old one is destroyed, so during a restart both
        // exist for a moment on the same desktop.
        form = std::make_unique<Form1>(desktop, tree.path("app"));
        commands = std::make_unique<test::Form1Commands>(*form);
    }

    std::string defaultFile() const { return tree.path("app/Korvalinde.KVL"); }

    // Members die in reverse order of declaration: commands first, then the form, then the desktop
    // and the tree that the form was given.
    test::TempTree tree;
    test::ScriptedDesktop desktop;
    std::unique_ptr<Form1> form;
    std::unique_ptr<test::Form1Commands> commands;
};

TEST_F(ProjectCommandsTest, OpenAndStartUpTakeTheFoldersOrRefuseAsTheFileSays) {
    // One file content and what two readers make of it: the Open command and the start-up read of
    // the default file. They part ways on a short file: "Korvalinde.KVL\r\n/a/\r\n" leaves the
    // boxes alone on Open, yet gives "/a/" and "" at start.
    struct Row {
        const char* name;
        std::string bytes;
        // Set where there is a first line and it is not exactly the signature. An empty file
        // leaves the boxes alone too, but without a message.
        bool openRefusesWithMessage = false;
        std::optional<std::array<std::string, 2>> opened; // nullopt: boxes keep their text
        // nullopt: both boxes come up empty.
        std::optional<std::array<std::string, 2>> atStart;
    };
    using Boxes = std::array<std::string, 2>;
    // CR LF and a lone CR end a line, a lone LF does not. So "Korvalinde.KVL\n/a/\n/b/\n" is a
    // single line that differs from the signature, while the same text with CR gives three lines
    // and is accepted.
    const Row rows[] = {
        {"three lines", lines("/a/", "/b/"), false, Boxes{"/a/", "/b/"}, Boxes{"/a/", "/b/"}},
        {"the signature in other case", "korvalinde.kvl\r\n/a/\r\n/b/\r\n", true, {}, {}},
        {"the signature with a trailing blank", "Korvalinde.KVL \r\n/a/\r\n/b/\r\n", true, {}, {}},
        {"LF-only line ends read as one line", "Korvalinde.KVL\n/a/\n/b/\n", true, {}, {}},
        {"lone CR line ends", "Korvalinde.KVL\r/a/\r/b/\r", false, Boxes{"/a/", "/b/"}, Boxes{"/a/", "/b/"}},
        {"only the signature", "Korvalinde.KVL\r\n", false, {}, Boxes{"", ""}},
        {"ends before line 3", "Korvalinde.KVL\r\n/a/\r\n", false, {}, Boxes{"/a/", ""}},
        {"no line end after line 3", "Korvalinde.KVL\r\n a \r\n/b", false, Boxes{" a ", "/b"},
         Boxes{" a ", "/b"}},
        {"extra lines ignored", lines("/a/", "/b/") + "/c/\r\nmore", false, Boxes{"/a/", "/b/"},
         Boxes{"/a/", "/b/"}},
        {"an empty file", "", false, {}, {}},
        {"path bytes that are not UTF-8", lines("/\xff\xfe/", "/b\xc3/"), false,
         Boxes{"/\xff\xfe/", "/b\xc3/"}, Boxes{"/\xff\xfe/", "/b\xc3/"}},
    };
    const std::string chosen = tree.path("projects/p.KVL");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both places get the same bytes, so one row tests the chosen file and the default file
        // alike.
        tree.file("projects/p.KVL", row.bytes, Earlier);
        tree.file("app/Korvalinde.KVL", row.bytes, Earlier);

        start();
        const Boxes empty{"", ""};
        const Boxes& atStart = row.atStart ? *row.atStart : empty;
        EXPECT_EQ(commands->box(0), atStart[0]);
        EXPECT_EQ(commands->box(1), atStart[1]);

        // No row holds these texts, so boxes left alone can be told from boxes refilled with what
        // start-up had read.
        form->setBoxText(0, "kept source");
        form->setBoxText(1, "kept target");
        // Drops anything shown during start-up, so the counts below concern Open alone.
        desktop.messages.clear();
        desktop.answerDialog(chosen);
        if (row.openRefusesWithMessage)
            desktop.answer(Answer::Ok);
        commands->press(OpenKeys);

        const Boxes kept{"kept source", "kept target"};
        const Boxes& opened = row.opened ? *row.opened : kept;
        EXPECT_EQ(commands->box(0), opened[0]);
        EXPECT_EQ(commands->box(1), opened[1]);
        if (row.openRefusesWithMessage) {
            // Fatal, because front() needs an element; a failure here also ends the test for the
            // rows still to come.
            ASSERT_EQ(desktop.messages.size(), 1u);
            const MessageBoxRequest& shown = desktop.messages.front();
            EXPECT_EQ(shown.text, "文件:" + chosen + "不是本程序保存的文件");
            EXPECT_EQ(shown.buttons, Buttons::Ok);
            EXPECT_EQ(shown.icon, Icon::None);
            EXPECT_EQ(shown.title, std::nullopt);
        } else {
            EXPECT_TRUE(desktop.messages.empty());
        }
    }
}

TEST_F(ProjectCommandsTest, OpenAndSaveSetTheSharedDialogAsTheirTableSays) {
    start();
    // Puts a path that is easy to recognise into the settings, for the two later dialogs to keep
    // or drop.
    desktop.answerDialog(tree.path("app/readme"));
    commands->clickBrowse(0);
    desktop.answerDialog(std::nullopt);
    commands->press(OpenKeys);
    desktop.answerDialog(std::nullopt);
    commands->press(SaveKeys);

    ASSERT_EQ(desktop.dialogs.size(), 3u);
    // Index 0 is the browse dialog.
    const test::DialogCall& open = desktop.dialogs[1];
    const test::DialogCall& save = desktop.dialogs[2];
    EXPECT_EQ(open.kind, FileDialogKind::Open);
    EXPECT_EQ(save.kind, FileDialogKind::Save);
    EXPECT_EQ(open.settings.flags, 0x81004u);
    EXPECT_EQ(save.settings.flags, 0x88806u);
    for (const test::DialogCall* call : {&open, &save}) {
        EXPECT_TRUE(call->settings.cancelError);
        EXPECT_EQ(call->settings.initialFolder, tree.path("app"));
        EXPECT_EQ(call->settings.filter, texts::ProjectFilter);
        EXPECT_EQ(call->settings.filterIndex, 1);
    }
    // Open leaves the name the browse left; save empties it.
    EXPECT_EQ(open.settings.fileName, tree.path("app/readme"));
    EXPECT_EQ(save.settings.fileName, "");
}

TEST_F(ProjectCommandsTest, SaveWritesTheNormalisedFoldersToTheChosenAndTheDefaultFile) {
    start();
    const std::string source = tree.path("source");
    // Two trailing blanks and no separator: the save has to drop the blanks first and then append
    // Sep, while source needs only the Sep.
    const std::string target = tree.path("target") + "  ";
    form->setBoxText(0, source);
    form->setBoxText(1, target);
    desktop.answerDialog(tree.path("projects/pair.KVL"));
    commands->press(SaveKeys);

    const std::string expected = lines(source + Sep, tree.path("target") + Sep);
    EXPECT_EQ(tree.read("projects/pair.KVL"), expected);
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), expected);
    EXPECT_EQ(form->roots().SourceRoot, source + Sep);
    EXPECT_EQ(form->roots().TargetRoot, tree.path("target") + Sep);
    EXPECT_EQ(commands->box(1), target) << "save must not touch the boxes";

    // Emptied so that the round trip cannot pass on text left over from before the save.
    form->setBoxText(0, "");
    form->setBoxText(1, "");
    desktop.answerDialog(tree.path("projects/pair.KVL"));
    commands->press(OpenKeys);
    EXPECT_EQ(commands->box(0), source + Sep);
    EXPECT_EQ(commands->box(1), tree.path("target") + Sep);

    // The restart reads the default file, which the same save wrote beside the chosen one.
    start();
    EXPECT_EQ(commands->box(0), source + Sep);
    EXPECT_EQ(commands->box(1), tree.path("target") + Sep);
}

TEST_F(ProjectCommandsTest, SaveOfEmptyBoxesAndUnderTheDefaultFilesOwnName) {
    start();
    // Both writes now go to one path, and the file must still hold a single project. An empty
    // folder stays an empty line; no separator is added to it.
    desktop.answerDialog(defaultFile());
    commands->press(SaveKeys);
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), "Korvalinde.KVL\r\n\r\n\r\n");
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(ProjectCommandsTest, CancelledSaveWritesNothingButHasRefreshedTheRoots) {
    tree.file("app/Korvalinde.KVL", lines("/old/", "/old2/"), Earlier);
    tree.file("projects/pair.KVL", lines("/mine/", "/mine2/"), Earlier);
    start();
    form->setBoxText(0, "/new  ");
    form->setBoxText(1, "/other/");
    // The roots follow the boxes even when the dialog is cancelled; only the writing depends on a
    // chosen name.
    desktop.answerDialog(std::nullopt);
    commands->press(SaveKeys);
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), lines("/old/", "/old2/"));
    EXPECT_EQ(tree.read("projects/pair.KVL"), lines("/mine/", "/mine2/"));
    EXPECT_EQ(form->roots().SourceRoot, std::string("/new") + Sep);
    EXPECT_EQ(form->roots().TargetRoot, "/other/");
}

TEST_F(ProjectCommandsTest, SaveRefusesAFolderWithALineEndBeforeWritingAnything) {
    // Opening a file whose lone LF lies inside a line puts it into a box.
    tree.file("projects/odd.KVL", "Korvalinde.KVL\r\n/a\n/b/\r\n/c/\r\n", Earlier);
    start();
    desktop.answerDialog(tree.path("projects/odd.KVL"));
    commands->press(OpenKeys);
    // Split at CR LF, the file's second line is "/a\n/b/". Fatal, because the refusal below
    // depends on that LF being in the box.
    ASSERT_EQ(commands->box(0), "/a\n/b/");

    desktop.answer(Answer::Ok);
    commands->press(SaveKeys);

    ASSERT_EQ(desktop.messages.size(), 1u);
    const MessageBoxRequest& shown = desktop.messages.front();
    EXPECT_EQ(shown.text, texts::ProjectCannotHold);
    EXPECT_EQ(shown.buttons, Buttons::Ok);
    EXPECT_EQ(shown.icon, Icon::None);
    EXPECT_EQ(shown.title, std::nullopt);
    // The one dialog counted is that of Open.
    EXPECT_EQ(desktop.dialogs.size(), 1u) << "no save dialog after the refusal";
    // The default file did not exist before, so any write to it would show here.
    EXPECT_FALSE(tree.exists("app/Korvalinde.KVL"));
}

TEST_F(ProjectCommandsTest, SaveDuringACheckRunLeavesTheRunsRootsAsTheyWere) {
    for (const char* name : {"src/f1", "src/f2", "src/f3"})
        tree.file(name, "x", Earlier);
    tree.folder("dst");
    // The roots as the run should see them from start to end, separators included.
    const Roots before{tree.path("src") + Sep, tree.path("dst") + Sep};
    start();
    form->setBoxText(0, tree.path("src"));
    form->setBoxText(1, tree.path("dst"));
    std::vector<Roots> rootsAtYields;
    // At the first yield F8 swaps the boxes and Ctrl+S saves them in the middle of the run. The
    // files therefore hold dst before src, while the form's roots must go on naming src as the
    // source.
    desktop.onYield = [&](int yield) {
        if (yield == 1) {
            commands->press(Qt::Key_F8);
            desktop.answerDialog(tree.path("projects/during.KVL"));
            commands->press(SaveKeys);
        }
        // Taken after the save, so even the first entry would show roots changed by it.
        rootsAtYields.push_back(form->roots());
    };

    // The whole run takes place inside this click, with the yields calling the lambda above; the
    // report is complete when it returns.
    QTest::mouseClick(form->findChild<QPushButton*>("cmdCheck"), Qt::LeftButton);

    ASSERT_EQ(desktop.dialogs.size(), 1u) << "the save dialog was not shown inside the run";
    EXPECT_EQ(tree.read("projects/during.KVL"), lines(before.TargetRoot, before.SourceRoot));
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), lines(before.TargetRoot, before.SourceRoot));
    ASSERT_EQ(rootsAtYields.size(), 3u);
    for (const Roots& roots : rootsAtYields) {
        EXPECT_EQ(roots.SourceRoot, before.SourceRoot);
        EXPECT_EQ(roots.TargetRoot, before.TargetRoot);
    }
    const ReportList& report = form->report();
    ASSERT_EQ(report.size(), 3u);
    // Index 0 stands for f1 and index 2 for f3. Roots swapped halfway would put the dst folder
    // into the later lines.
    for (std::size_t i = 0; i < report.size(); ++i)
        EXPECT_EQ(report.line(i),
                  before.SourceRoot + "f" + std::to_string(i + 1) + std::string(texts::LineTargetMissing));

    // Once the run is over, save reloads the roots from the boxes again.
    desktop.answerDialog(std::nullopt);
    // The boxes are still swapped from the first yield, so the source root becomes the dst folder,
    // cancelled dialog or not.
    form->findChild<QAction*>("mnuSave")->trigger();
    EXPECT_EQ(form->roots().SourceRoot, before.TargetRoot);
    EXPECT_EQ(form->roots().TargetRoot, before.SourceRoot);
}

} // namespace
} // namespace kvl
