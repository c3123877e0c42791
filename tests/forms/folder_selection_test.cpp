/*
 * Drives the two folder boxes of the main window through browsing, dropping and swapping, while a
 * scripted desktop answers the folder dialog and a recording view keeps the texts it was shown. A
 * test puts text in a box through the form, queues a dialog answer where a dialog will open, calls
 * the handler and then compares the form's text with the view's copy. The folders lie in a
 * temporary tree, because the dialog's initial folder depends on what exists on disk.
 */
#include <gtest/gtest.h>

#include "support/form_harness.h"

namespace kvl::test {
namespace {

constexpr char Sep = fs::FolderSeparator;

class FolderSelectionTest : public testing::Test {
protected:
    FolderSelectionTest() {
        tree.folder("data");
        tree.folder("app");
        // Gives the tests a path that exists and yet is no folder.
        tree.file("data/notes.txt", "x", timeAt(1'600'000'000));
    }

    // The dialog as the browse command must have set it, whatever the previous use left.
    static void expectBrowseSettings(const DialogCall& call) {
        EXPECT_EQ(call.kind, FileDialogKind::Folder);
        EXPECT_TRUE(call.settings.cancelError);
        EXPECT_EQ(call.settings.flags, 0x80004u);
        EXPECT_EQ(call.settings.filter, "所有文件 (*.*)|*.*");
        EXPECT_EQ(call.settings.filterIndex, 1);
        EXPECT_EQ(call.settings.fileName, "readme");
    }

    // The box's text; a test failure when the box shows anything else.
    std::string box(int side) {
        // The expectation doesn't stop the test, so on a mismatch the caller still gets the form's
        // text and its own comparison runs as well.
        EXPECT_EQ(view.folderTexts[side], form.folderText(side));
        return form.folderText(side);
    }

    TempTree tree;
    ScriptedDesktop desktop;
    RecordingMainView view;
    // Declared last because it is built from the view, the desktop and a path in the tree; it is
    // also destroyed first, while they still live.
    MainWindow form{view, desktop, tree.path("app")};
};

TEST_F(FolderSelectionTest, BrowseSetsTheBoxToTheChosenFolderEndingInOneSeparator) {
    struct Row {
        const char* name;
        std::string before;
        std::optional<std::string> chosen; // nullopt: cancel
        std::string after;
    };
    const std::string data = tree.path("data");
    // A chosen folder gets one separator added unless it already ends in one: with '/' as the
    // separator, the root stays "/" and doesn't become "//". A cancel and an empty answer both
    // leave the old text, without the separator that a choice would add.
    const Row rows[] = {
        {"a folder", "", data, data + Sep},
        {"an empty folder", "earlier", tree.folder("new disk"), tree.path("new disk") + Sep},
        {"the root folder", data, std::string(1, Sep), std::string(1, Sep)},
        {"a folder whose name ends in blanks keeps them", "", data + Sep + " a b  ",
         data + Sep + " a b  " + Sep},
        {"cancel with an empty box", "", std::nullopt, ""},
        {"cancel keeps the text, blanks and all", " kept  ", std::nullopt, " kept  "},
        {"an empty answer is a failure", "kept", "", "kept"},
    };
    for (int side : {SourceSide, TargetSide}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (side == SourceSide ? " (source)" : " (target)"));
            // Works because the two sides are numbered 0 and 1.
            const int other = 1 - side;
            form.setFolderText(side, row.before);
            form.setFolderText(other, "the other side");
            // One form and one desktop serve all rows, so the earlier dialogs must go before this
            // row's are counted.
            desktop.dialogs.clear();
            desktop.answerDialog(row.chosen);

            form.onBrowse(side);

            // Must stop the test here, since front() on an empty list is undefined.
            ASSERT_EQ(desktop.dialogs.size(), 1u);
            expectBrowseSettings(desktop.dialogs.front());
            EXPECT_EQ(box(side), row.after);
            EXPECT_EQ(box(other), "the other side");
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
    // The order of the steps matters, because they share one form: data, set by the second step,
    // is still expected in the third to fifth, until app replaces it in the last.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        form.setFolderText(TargetSide, step.box);
        desktop.dialogs.clear();
        // A cancel leaves the box alone, so only the initial folder is under test.
        desktop.answerDialog(std::nullopt);
        form.onBrowse(TargetSide);
        ASSERT_EQ(desktop.dialogs.size(), 1u);
        EXPECT_EQ(desktop.dialogs.front().settings.initialFolder, step.initialFolder);
    }
}

TEST_F(FolderSelectionTest, ADroppedFolderFillsItsBoxAsBrowseDoesAndShowsNoDialog) {
    const std::string data = tree.path("data");
    form.setFolderText(SourceSide, "kept");
    form.onFolderDropped(TargetSide, data);
    form.onFolderDropped(SourceSide, "");
    EXPECT_EQ(box(TargetSide), data + Sep);
    EXPECT_EQ(box(SourceSide), "kept") << "nothing dropped changes nothing";
    // No folder of this name is made in the tree, so the expected text doesn't depend on its
    // existing.
    form.onFolderDropped(TargetSide, data + Sep + " a b  ");
    EXPECT_EQ(box(TargetSide), data + Sep + " a b  " + Sep);
    EXPECT_TRUE(desktop.dialogs.empty());
}

// Unlike browsing and dropping, a swap adds no separator and trims no blanks, so a second swap
// restores both texts.
TEST_F(FolderSelectionTest, SwapExchangesTheTextsUnchanged) {
    form.setFolderText(SourceSide, "  source with blanks  ");
    form.setFolderText(TargetSide, "");
    form.onSwapFolders();
    EXPECT_EQ(box(SourceSide), "");
    EXPECT_EQ(box(TargetSide), "  source with blanks  ");
    form.onSwapFolders();
    EXPECT_EQ(box(SourceSide), "  source with blanks  ");
    EXPECT_EQ(box(TargetSide), "");

    // The byte 0xff can't occur in valid UTF-8; the swap must carry it over unchanged all the
    // same.
    form.setFolderText(TargetSide, "\xff target");
    form.onSwapFolders();
    EXPECT_EQ(box(SourceSide), "\xff target");
    EXPECT_EQ(box(TargetSide), "  source with blanks  ");
    EXPECT_TRUE(desktop.dialogs.empty());
}

} // namespace
} // namespace kvl::test
