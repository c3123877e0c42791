/*
 * Runs the open, save and start-up commands of a MainWindow against files in a temporary tree and
 * compares the resulting bytes, boxes, roots and message boxes. A test scripts the desktop's
 * answers first, then calls the command, which meets those answers, and last reads what desktop,
 * view and files hold. Start-up reads app/Korvalinde.KVL into the boxes; a save normalises the
 * boxes into the form's roots and writes both the chosen file and that default one. The last two
 * tests act from inside a check run, through the desktop's yield callback, while the roots belong
 * to the run.
 */
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "support/form_harness.h"

namespace kvl::test {
namespace {

// Expected roots are built with this separator, because save adds it to a folder typed without one
// and leaves a folder that already ends in it alone.
constexpr char Sep = fs::FolderSeparator;
const fs::FileTime Earlier = timeAt(1'600'000'000);

// The bytes of a project without settings: signature, source and target, each closed by CR LF. The
// folders go in as given, so a caller comparing with a saved file must pass them already
// normalised.
std::string lines(const std::string& source, const std::string& target) {
    return "Korvalinde.KVL\r\n" + source + "\r\n" + target + "\r\n";
}

// The form works on the desktop and view held here, not on copies, so a test can script or inspect
// them after the form is made. The form is declared last and is therefore destroyed first, while
// both still exist.
class ProjectCommandsTest : public testing::Test {
protected:
    // The app folder starts without a default project, so a test that needs one at start-up has to
    // write it before calling start().
    ProjectCommandsTest() {
        tree.folder("app");
        tree.folder("projects");
    }

    // A fresh start of the program from the app folder: its Load reads the default project.
    void start() {
        // The old form goes before the view it was using is overwritten. The view is emptied in
        // place so that nothing recorded for the earlier form can satisfy a later check; the
        // desktop is not reset and keeps its dialogs and messages across starts.
        form.reset();
        view = RecordingMainView();
        form = std::make_unique<MainWindow>(view, desktop, tree.path("app"));
    }

    // The box's text; a test failure when the box shows anything else.
    std::string box(int side) {
        EXPECT_EQ(view.folderTexts[side], form->folderText(side));
        return form->folderText(side);
    }

    TempTree tree;
    ScriptedDesktop desktop;
    RecordingMainView view;
    std::unique_ptr<MainWindow> form;
};

// The same bytes serve as default project and as chosen file, because the two readers differ in
// strictness. Start-up takes what folder lines there are, while open wants all three lines: a file
// ending after /a/ gives the boxes "/a/" and "" at start-up but is refused by open.
TEST_F(ProjectCommandsTest, OpenAndStartUpTakeTheFoldersOrRefuseAsTheFileSays) {
    using Boxes = std::array<std::string, 2>;
    struct Row {
        const char* name;
        std::string bytes;
        bool openRefusesWithMessage = false;
        std::optional<Boxes> opened; // nullopt: boxes keep their text
        // nullopt is compared as two empty boxes, the same result as a file that holds the
        // signature alone.
        std::optional<Boxes> atStart;
    };
    const Row rows[] = {
        {"three lines", lines("/a/", "/b/"), false, Boxes{"/a/", "/b/"}, Boxes{"/a/", "/b/"}},
        {"the signature in other case", "korvalinde.kvl\r\n/a/\r\n/b/\r\n", true, {}, {}},
        {"the signature with a trailing blank", "Korvalinde.KVL \r\n/a/\r\n/b/\r\n", true, {}, {}},
        {"LF-only line ends, as a file edited on Linux has", "Korvalinde.KVL\n/a/\n/b/\n", false,
         Boxes{"/a/", "/b/"}, Boxes{"/a/", "/b/"}},
        {"a UTF-8 byte-order mark first", "\xEF\xBB\xBF" + lines("/a/", "/b/"), false, Boxes{"/a/", "/b/"},
         Boxes{"/a/", "/b/"}},
        {"lone CR line ends", "Korvalinde.KVL\r/a/\r/b/\r", false, Boxes{"/a/", "/b/"}, Boxes{"/a/", "/b/"}},
        {"only the signature", "Korvalinde.KVL\r\n", true, {}, Boxes{"", ""}},
        {"ends before line 3", "Korvalinde.KVL\r\n/a/\r\n", true, {}, Boxes{"/a/", ""}},
        {"no line end after line 3", "Korvalinde.KVL\r\n a \r\n/b", false, Boxes{" a ", "/b"},
         Boxes{" a ", "/b"}},
        {"settings lines after the third", lines("/a/", "/b/") + "/c/\r\nmore", false, Boxes{"/a/", "/b/"},
         Boxes{"/a/", "/b/"}},
        {"an empty file", "", true, {}, {}},
#ifndef _WIN32
        // POSIX names are bytes; on Windows the file's code page is read into UTF-8.
        {"path bytes that are not UTF-8", lines("/\xff\xfe/", "/b\xc3/"), false,
         Boxes{"/\xff\xfe/", "/b\xc3/"}, Boxes{"/\xff\xfe/", "/b\xc3/"}},
#endif
    };
    // Kept in full because the refusal message must repeat exactly the path the dialog returned.
    const std::string chosen = tree.path("projects/p.KVL");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both files are rewritten for each row, before start(), since the default one is read
        // while the form is being constructed.
        tree.file("projects/p.KVL", row.bytes, Earlier);
        tree.file("app/Korvalinde.KVL", row.bytes, Earlier);

        start();
        const Boxes empty{"", ""};
        const Boxes& atStart = row.atStart ? *row.atStart : empty;
        EXPECT_EQ(box(SourceSide), atStart[0]);
        EXPECT_EQ(box(TargetSide), atStart[1]);

        // These texts occur in no row, so boxes left alone by a refused open can be told from
        // boxes that were emptied or filled by start-up.
        form->setFolderText(SourceSide, "kept source");
        form->setFolderText(TargetSide, "kept target");
        // The desktop lives through the whole loop; without this the count below would include
        // refusals from earlier rows.
        desktop.messages.clear();
        // The answer must be in place beforehand, as the dialog is shown and answered inside
        // onOpenProject().
        desktop.answerDialog(chosen);
        if (row.openRefusesWithMessage)
            desktop.answer(Answer::Ok);
        form->onOpenProject();

        const Boxes kept{"kept source", "kept target"};
        const Boxes& opened = row.opened ? *row.opened : kept;
        EXPECT_EQ(box(SourceSide), opened[0]);
        EXPECT_EQ(box(TargetSide), opened[1]);
        if (row.openRefusesWithMessage) {
            // Stops the test here when no box came, because front() on an empty vector is
            // undefined.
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

// Browse, open and save share one dialog, so what one command sets can reach the next. The three
// calls run in that order, and dialogs[0] is the browse that leaves a file name behind.
TEST_F(ProjectCommandsTest, OpenAndSaveSetTheSharedDialogAsTheirTableSays) {
    start();
    desktop.answerDialog(tree.path("app/readme"));
    form->onBrowse(SourceSide);
    // Cancelling is enough here: the settings under test are those the dialog was shown with, and
    // no project file has to exist.
    desktop.answerDialog(std::nullopt);
    form->onOpenProject();
    desktop.answerDialog(std::nullopt);
    form->onSaveProject();

    ASSERT_EQ(desktop.dialogs.size(), 3u);
    const DialogCall& open = desktop.dialogs[1];
    const DialogCall& save = desktop.dialogs[2];
    EXPECT_EQ(open.kind, FileDialogKind::Open);
    EXPECT_EQ(save.kind, FileDialogKind::Save);
    EXPECT_EQ(open.settings.flags, 0x81004u);
    EXPECT_EQ(save.settings.flags, 0x88806u);
    for (const DialogCall* call : {&open, &save}) {
        EXPECT_TRUE(call->settings.cancelError);
        EXPECT_EQ(call->settings.initialFolder, tree.path("app"));
        EXPECT_EQ(call->settings.filter, "Korvalinde配置 (*.KVL)|*.KVL");
        EXPECT_EQ(call->settings.filterIndex, 1);
    }
    // Open leaves the name the browse left; save empties it.
    EXPECT_EQ(open.settings.fileName, tree.path("app/readme"));
    EXPECT_EQ(save.settings.fileName, "");
    // A name saved without an extension gets the one the filter shows; open takes the name as typed.
    EXPECT_EQ(open.settings.defaultExtension, "");
    EXPECT_EQ(save.settings.defaultExtension, ".KVL");

    // The first open came before any save, so it could not show a leftover. This one follows the
    // save that set ".KVL" and would reveal it.
    desktop.answerDialog(std::nullopt);
    form->onOpenProject();
    EXPECT_EQ(desktop.dialogs.back().settings.defaultExtension, "") << "the shared dialog keeps no extension";
}

// The form carries the settings lines of the project it last read and writes them after the two
// folders on save. They come from that project, not from the file being overwritten.
TEST_F(ProjectCommandsTest, SettingsLinesOfAnOpenedOrLoadedProjectAreSavedBackUnchanged) {
    const std::string settings = "Later.Setting=3\r\nOther=a b\r\n";
    const std::string a = std::string("/a") + Sep;
    const std::string b = std::string("/b") + Sep;
    // The line without an equals sign is there to be dropped: both files saved below end after the
    // two settings lines.
    tree.file("app/Korvalinde.KVL", lines(a, b) + settings + "no key\r\n", Earlier);
    tree.file("projects/plain.KVL", lines(b, a), Earlier);
    start();
    // Nothing was typed since start(), so the folders saved are the ones start-up put in the
    // boxes. They already end in the separator and come back unchanged.
    desktop.answerDialog(tree.path("projects/saved.KVL"));
    form->onSaveProject();
    EXPECT_EQ(tree.read("projects/saved.KVL"), lines(a, b) + settings);
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), lines(a, b) + settings);

    // Opening a project without settings must empty the ones held from start-up. The save then
    // goes over saved.KVL, whose own settings from the first save must not survive either.
    desktop.answerDialog(tree.path("projects/plain.KVL"));
    form->onOpenProject();
    desktop.answerDialog(tree.path("projects/saved.KVL"));
    form->onSaveProject();
    EXPECT_EQ(tree.read("projects/saved.KVL"), lines(b, a)) << "the opened project's settings: none";
}

// Follows one pair of folders through the whole round: typed text, normalised roots, both files,
// an open of the chosen file and a restart from the default one.
TEST_F(ProjectCommandsTest, SaveWritesTheNormalisedFoldersToTheChosenAndTheDefaultFile) {
    start();
    const std::string source = tree.path("source");
    // Two trailing blanks make the platforms differ: with the blanks dropped the root ends in
    // "target" plus separator, otherwise in "target", two blanks and separator.
    const std::string target = tree.path("target") + "  ";
    form->setFolderText(SourceSide, source);
    form->setFolderText(TargetSide, target);
    desktop.answerDialog(tree.path("projects/pair.KVL"));
    form->onSaveProject();

    // Windows drops a name's trailing blanks; on POSIX they are part of it.
    const std::string normalisedTarget = tree.path("target") + (fs::TrailingBlanksDropped ? "" : "  ") + Sep;
    const std::string expected = lines(source + Sep, normalisedTarget);
    EXPECT_EQ(tree.read("projects/pair.KVL"), expected);
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), expected);
    EXPECT_EQ(form->roots().SourceRoot, source + Sep);
    EXPECT_EQ(form->roots().TargetRoot, normalisedTarget);
    EXPECT_EQ(box(TargetSide), target) << "save must not touch the boxes";

    // Emptied so that the texts checked next can only have come from the file.
    form->setFolderText(SourceSide, "");
    form->setFolderText(TargetSide, "");
    desktop.answerDialog(tree.path("projects/pair.KVL"));
    form->onOpenProject();
    EXPECT_EQ(box(SourceSide), source + Sep);
    EXPECT_EQ(box(TargetSide), normalisedTarget);

    start();
    EXPECT_EQ(box(SourceSide), source + Sep);
    EXPECT_EQ(box(TargetSide), normalisedTarget);
    EXPECT_EQ(form->roots().SourceRoot, "") << "start-up fills the boxes only";
}

// Choosing the default file itself makes both targets of the save the same file. Empty boxes stay
// empty lines instead of turning into a lone separator, which would name the root folder.
TEST_F(ProjectCommandsTest, SaveOfEmptyBoxesAndUnderTheDefaultFilesOwnName) {
    start();
    desktop.answerDialog(tree.path("app/Korvalinde.KVL"));
    form->onSaveProject();
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), "Korvalinde.KVL\r\n\r\n\r\n");
    EXPECT_TRUE(desktop.messages.empty());
}

// The roots are reloaded from the boxes before the dialog appears, so cancelling does not undo
// that. "/new" gains a separator, while the target typed with one gets no second.
TEST_F(ProjectCommandsTest, CancelledSaveWritesNothingButHasRefreshedTheRoots) {
    tree.file("app/Korvalinde.KVL", lines("/old/", "/old2/"), Earlier);
    tree.file("projects/pair.KVL", lines("/mine/", "/mine2/"), Earlier);
    start();
    form->setFolderText(SourceSide, "/new");
    form->setFolderText(TargetSide, std::string("/other") + Sep);
    desktop.answerDialog(std::nullopt);
    form->onSaveProject();
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), lines("/old/", "/old2/"));
    EXPECT_EQ(tree.read("projects/pair.KVL"), lines("/mine/", "/mine2/"));
    EXPECT_EQ(form->roots().SourceRoot, std::string("/new") + Sep);
    EXPECT_EQ(form->roots().TargetRoot, std::string("/other") + Sep);
}

TEST_F(ProjectCommandsTest, SaveRefusesAFolderWithALineEndBeforeWritingAnything) {
    // A box holds whatever was typed or dropped into it, a line end too; a file never puts one there.
    start();
    // Written out, this one folder would take two lines and be read back as source "/a" and target
    // "/b/".
    form->setFolderText(SourceSide, "/a\n/b/");

    desktop.answer(Answer::Ok);
    form->onSaveProject();

    ASSERT_EQ(desktop.messages.size(), 1u);
    const MessageBoxRequest& shown = desktop.messages.front();
    EXPECT_EQ(shown.text, "路径中含有项目文件无法保存的字符,请换路径");
    EXPECT_EQ(shown.buttons, Buttons::Ok);
    EXPECT_EQ(shown.icon, Icon::None);
    EXPECT_EQ(shown.title, std::nullopt);
    EXPECT_TRUE(desktop.dialogs.empty()) << "no save dialog after the refusal";
    // No default project existed before this test, so its absence shows that the refusal came
    // before the first write.
    EXPECT_FALSE(tree.exists("app/Korvalinde.KVL"));
}

// A check run walks the folders named by the roots and yields after each file, which lets other
// commands in. A save at that point must write the boxes as they are now without replacing the
// roots the run is still using.
TEST_F(ProjectCommandsTest, SaveDuringACheckRunLeavesTheRunsRootsAsTheyWere) {
    for (const char* name : {"src/f1", "src/f2", "src/f3"})
        tree.file(name, "x", Earlier);
    tree.folder("dst");
    const Roots before{tree.path("src") + Sep, tree.path("dst") + Sep};
    start();
    form->setFolderText(SourceSide, tree.path("src"));
    form->setFolderText(TargetSide, tree.path("dst"));
    std::vector<Roots> rootsAtYields;
    // Roots are recorded after the swap and save of the first yield, so the first entry already
    // shows whether the save disturbed them.
    desktop.onYield = [&](int yield) {
        if (yield == 1) {
            form->onSwapFolders();
            desktop.answerDialog(tree.path("projects/during.KVL"));
            form->onSaveProject();
        }
        rootsAtYields.push_back(form->roots());
    };

    form->onCheck();

    ASSERT_EQ(desktop.dialogs.size(), 1u) << "the save dialog was not shown inside the run";
    // The files hold the folders in swapped order, since save takes them from the boxes, while the
    // roots compared below keep the order the run began with.
    EXPECT_EQ(tree.read("projects/during.KVL"), lines(before.TargetRoot, before.SourceRoot));
    EXPECT_EQ(tree.read("app/Korvalinde.KVL"), lines(before.TargetRoot, before.SourceRoot));
    ASSERT_EQ(rootsAtYields.size(), 3u);
    for (const Roots& roots : rootsAtYields) {
        EXPECT_EQ(roots.SourceRoot, before.SourceRoot);
        EXPECT_EQ(roots.TargetRoot, before.TargetRoot);
    }
    const ReportList& report = form->report();
    ASSERT_EQ(report.size(), 3u);
    // Lines two and three were reported after the swap and still name files under the original
    // source, so the run did not change sides midway.
    for (std::size_t i = 0; i < report.size(); ++i)
        EXPECT_EQ(report.line(i), before.SourceRoot + "f" + std::to_string(i + 1) + " 无对应文件 ");

    // Once the run is over, save reloads the roots from the boxes again.
    desktop.answerDialog(std::nullopt);
    form->onSaveProject();
    EXPECT_EQ(form->roots().SourceRoot, before.TargetRoot);
    EXPECT_EQ(form->roots().TargetRoot, before.SourceRoot);
}

// After a stop is requested the run has not yet ended, because control is still inside its yield.
// The roots must count as the run's until it has returned.
TEST_F(ProjectCommandsTest, ASaveAfterAStopInTheSameYieldLeavesTheStoppedRunsRoots) {
    for (const char* name : {"src/a.txt", "src/b.txt"})
        tree.file(name, "x", Earlier);
    tree.folder("dst");
    const Roots before{tree.path("src") + Sep, tree.path("dst") + Sep};
    start();
    form->setFolderText(SourceSide, before.SourceRoot);
    form->setFolderText(TargetSide, before.TargetRoot);
    desktop.onYield = [&](int yield) {
        if (yield != 1)
            return;
        // A second onCheck() during a run asks it to stop; the interruption line at the end of the
        // report shows that it did.
        form->onCheck();
        form->onSwapFolders();
        // The callback looks at the roots in the middle of the save, where a change that was put
        // back afterwards would otherwise go unseen.
        desktop.answerDialog(tree.path("projects/swapped.KVL"), [&] {
            EXPECT_EQ(form->roots().SourceRoot, before.SourceRoot) << "the run still owns its roots";
        });
        form->onSaveProject();
        EXPECT_EQ(form->roots().SourceRoot, before.SourceRoot);
        EXPECT_EQ(form->roots().TargetRoot, before.TargetRoot);
    };
    form->onCheck();

    EXPECT_EQ(tree.read("projects/swapped.KVL"), lines(before.TargetRoot, before.SourceRoot));
    const ReportList& report = form->report();
    // a.txt was reported before the first yield, b.txt was not reached, and the second line is the
    // interruption mark.
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report.line(0), before.SourceRoot + "a.txt 无对应文件 ");
    EXPECT_EQ(report.line(1), "!!用户中断!!");
}

} // namespace
} // namespace kvl::test
