// The options menu's settings: kept versions, verify after copy and the FAT time shift, chosen through their
// check items and number dialogs, carried into the runs and through the project file.
#include <filesystem>

#include <gtest/gtest.h>

#include "support/form_harness.h"
#include "support/run_trees.h"

namespace kvl::test {
namespace {

constexpr char Sep = fs::FolderSeparator;
const fs::FileTime Older = timeAt(1'600'000'000);
const fs::FileTime Newer = timeAt(1'700'000'000);

// Asks contains() first, because operator[] would insert a false entry and make an item that was
// never shown look like an unchecked one.
bool checked(FormHarness& h, OptionItem item) {
    EXPECT_TRUE(h.view.checked.contains(item)) << "the window never showed the item's state";
    return h.view.checked[item];
}

// The setting holds 0 while keeping is off, yet the days chosen last are remembered apart from it,
// for the next time keeping is turned on and for the dialog's starting value.
TEST(OptionSettings, KeepingVersionsTurnsOnWithTheDaysChosenLastAndOffAgain) {
    FormHarness h;
    EXPECT_FALSE(checked(h, OptionItem::KeepVersions));
    EXPECT_FALSE(checked(h, OptionItem::VerifyCopies));
    ProjectSettings& settings = h.window().settings();

    struct Step {
        const char* name;
        MainCommand command;
        // For the toggle steps this and dialogShows aren't read, as no dialog opens.
        std::optional<int> typed; // the number dialog's answer, for the days item; nullopt: cancel
        int dialogShows;          // what the dialog starts with
        int days;                 // the setting afterwards
    };
    // All steps run on one window, so each starts from what the one before left. In the third,
    // keeping is off and the setting is 0, but the dialog starts with the 30 used before; the
    // answer 45 turns keeping on. The last three show a cancel, the upper limit of 36500 and the
    // lower limit of 1.
    const Step steps[] = {
        {"on: the default days", MainCommand::ToggleKeepVersions, {}, 0, 30},
        {"off", MainCommand::ToggleKeepVersions, {}, 0, 0},
        {"days chosen while off turn keeping on", MainCommand::ChooseKeepVersionsDays, 45, 30, 45},
        {"off again", MainCommand::ToggleKeepVersions, {}, 0, 0},
        {"on: the days chosen last", MainCommand::ToggleKeepVersions, {}, 0, 45},
        {"a cancelled dialog changes nothing", MainCommand::ChooseKeepVersionsDays, std::nullopt, 45, 45},
        {"the longest", MainCommand::ChooseKeepVersionsDays, 36500, 45, 36500},
        {"one day", MainCommand::ChooseKeepVersionsDays, 1, 36500, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const bool asks = step.command == MainCommand::ChooseKeepVersionsDays;
        // An answer is queued only for a step that opens the dialog.
        if (asks)
            h.desktop.answerNumber(step.typed);
        // Cleared before the command, so that the count below covers this step alone.
        h.desktop.numberDialogs.clear();
        h.window().perform(step.command);
        ASSERT_EQ(h.desktop.numberDialogs.size(), asks ? 1u : 0u);
        if (asks) {
            const NumberRequest& shown = h.desktop.numberDialogs[0];
            EXPECT_EQ(shown.title, "保留旧版本");
            EXPECT_EQ(shown.label, "被替换文件的旧版本保留天数(1-36500):");
            EXPECT_EQ(shown.value, step.dialogShows);
            EXPECT_EQ(shown.minimum, 1);
            EXPECT_EQ(shown.maximum, 36500);
        }
        EXPECT_EQ(settings.get(KeepVersionsDays), step.days);
        // The check mark must follow the number: checked for any days above 0, unchecked for 0.
        EXPECT_EQ(checked(h, OptionItem::KeepVersions), step.days > 0);
    }
    EXPECT_TRUE(h.desktop.messages.empty());
}

TEST(OptionSettings, VerifyAfterCopyAndTheTimeShiftAreChosenInTheMenu) {
    FormHarness h;
    ProjectSettings& settings = h.window().settings();

    h.window().perform(MainCommand::ToggleVerifyCopies);
    EXPECT_TRUE(settings.get(VerifyCopies));
    EXPECT_TRUE(checked(h, OptionItem::VerifyCopies));
    h.window().perform(MainCommand::ToggleVerifyCopies);
    EXPECT_FALSE(settings.get(VerifyCopies));
    EXPECT_FALSE(checked(h, OptionItem::VerifyCopies));

    struct Step {
        std::optional<int> typed;
        int dialogShows;
        int hours;
    };
    // The steps form a chain: each dialog starts with the hours the previous step left, 0, 8, 8
    // and then 26. The second is a cancel, which keeps 8; the others take a middle value, the
    // maximum and the minimum.
    for (const Step& step : {Step{8, 0, 8}, Step{std::nullopt, 8, 8}, Step{26, 8, 26}, Step{0, 26, 0}}) {
        SCOPED_TRACE(step.dialogShows);
        h.desktop.numberDialogs.clear();
        h.desktop.answerNumber(step.typed);
        h.window().perform(MainCommand::ChooseTimeShift);
        ASSERT_EQ(h.desktop.numberDialogs.size(), 1u);
        const NumberRequest& shown = h.desktop.numberDialogs[0];
        EXPECT_EQ(shown.title, "FAT时差");
        EXPECT_EQ(shown.label, "FAT/exFAT目标上忽略的整小时时差(0-26,0为不忽略):");
        EXPECT_EQ(shown.value, step.dialogShows);
        // Here 0 is a valid answer and means that no shift is ignored. The dialog for the days
        // starts at 1, since keeping is turned off by its check item instead.
        EXPECT_EQ(shown.minimum, 0);
        EXPECT_EQ(shown.maximum, 26);
        EXPECT_EQ(settings.get(FatTimeShiftHours), step.hours);
    }
    // Holds only because the steps above end with verifying off and the shift at 0, and keeping
    // was never turned on.
    EXPECT_EQ(settings.lines(), std::vector<std::string>{}) << "defaults write no line";
}

// Through a real project file: the save writes the settings after the third line, to the chosen file and
// the default project; a fresh start reads them back, and a three-line project opened clears them.
TEST(OptionSettings, TheSettingsGoThroughTheProjectFileAndTheDefaultProject) {
    TempTree pair;
    // The separator is already at the end, so the folder lines in the file should equal these
    // strings exactly.
    const std::string source = pair.folder("src") + Sep;
    const std::string target = pair.folder("dst") + Sep;
    const std::string chosen = pair.path("pair.KVL");
    FormHarness h;
    h.window().setFolderText(SourceSide, source);
    h.window().setFolderText(TargetSide, target);
    // Keeping is off at this point; choosing the days turns it on, so no toggle is needed.
    h.desktop.answerNumber(45);
    h.window().perform(MainCommand::ChooseKeepVersionsDays);
    h.window().perform(MainCommand::ToggleVerifyCopies);
    h.desktop.answerNumber(8);
    h.window().perform(MainCommand::ChooseTimeShift);

    h.desktop.answerDialog(chosen);
    h.window().perform(MainCommand::SaveProject);
    // A setting takes one line of name, equals sign and value, and a switch that is on is written
    // as 1.
    const std::string written = "Korvalinde.KVL\r\n" + source + "\r\n" + target +
                                "\r\nKeepVersionsDays=45\r\nVerifyCopies=1\r\nFatTimeShiftHours=8\r\n";
    EXPECT_EQ(pair.read("pair.KVL"), written);
    EXPECT_EQ(h.appFolder.read("Korvalinde.KVL"), written);

    // The new window has only the default project in the program's folder to take its folders and
    // settings from.
    h.restart();
    EXPECT_EQ(h.view.folderTexts[TargetSide], target);
    EXPECT_TRUE(checked(h, OptionItem::KeepVersions));
    EXPECT_TRUE(checked(h, OptionItem::VerifyCopies));
    // The dialog is opened just to read its starting value, which shows the loaded shift; the
    // cancel leaves the setting as it was.
    h.desktop.answerNumber(std::nullopt);
    h.window().perform(MainCommand::ChooseTimeShift);
    EXPECT_EQ(h.desktop.numberDialogs.back().value, 8);
    // Turned off and on, keeping takes the days the project held.
    h.window().perform(MainCommand::ToggleKeepVersions);
    h.window().perform(MainCommand::ToggleKeepVersions);
    EXPECT_EQ(h.window().settings().get(KeepVersionsDays), 45);

    const std::string threeLines = "Korvalinde.KVL\r\n" + source + "\r\n" + target + "\r\n";
    pair.file("plain.KVL", threeLines, Older);
    h.desktop.answerDialog(pair.path("plain.KVL"));
    h.window().perform(MainCommand::OpenProject);
    // Settings the file doesn't mention go back to their defaults and aren't carried over from the
    // project open before.
    EXPECT_FALSE(checked(h, OptionItem::KeepVersions));
    EXPECT_FALSE(checked(h, OptionItem::VerifyCopies));
    // Saves over the file that held the three settings, to show that none of its old lines remain.
    h.desktop.answerDialog(chosen);
    h.window().perform(MainCommand::SaveProject);
    EXPECT_EQ(pair.read("pair.KVL"), threeLines);
    EXPECT_EQ(h.appFolder.read("Korvalinde.KVL"), threeLines);
    EXPECT_TRUE(h.desktop.messages.empty());
}

// The update the window starts keeps the target it replaces once keeping is checked, and none before.
TEST(OptionSettings, AnUpdateKeepsTheReplacedTargetOnlyWithKeepingChecked) {
    for (const bool keeping : {false, true}) {
        SCOPED_TRACE(keeping);
        TempTree tree;
        // The source is the newer of the two, so the update has to replace the target.
        tree.file("src/sub/doc.txt", "new", Newer);
        tree.file("dst/sub/doc.txt", "old", Older);
        FormHarness h;
        h.window().setFolderText(SourceSide, tree.path("src") + Sep);
        h.window().setFolderText(TargetSide, tree.path("dst") + Sep);
        if (keeping)
            h.window().perform(MainCommand::ToggleKeepVersions);

        h.window().perform(MainCommand::Update);
        EXPECT_EQ(tree.read("dst/sub/doc.txt"), "new");
        const std::filesystem::path versions = tree.path("dst/.korvalinde-versions");
        // Stops the test if the folder is missing when it should be there, because the iterator
        // below would throw on it.
        ASSERT_EQ(std::filesystem::exists(versions), keeping);
        if (keeping) {
            // The name of the run's folder isn't known beforehand, so it is read from the disk.
            // The first entry is taken, which relies on the update having made one.
            const std::filesystem::path run = std::filesystem::directory_iterator(versions)->path();
            // The replaced file lies under the run's folder at the same relative path that it has
            // in the target.
            EXPECT_EQ(tree.read("dst/.korvalinde-versions/" + run.filename().string() + "/sub/doc.txt"),
                      "old");
        }
    }
}

// Each row is a further stage: no target, a target without versions, a folder that opens and one
// that doesn't. Only the last two get as far as asking the desktop to open anything.
TEST(OptionSettings, OpenVersionsFolderOpensTheTargetsFolderOrSaysWhy) {
    struct Row {
        const char* name;
        bool targetInBox;
        bool folderThere;
        // Sets whether the desktop's start succeeds; in the first two rows nothing is started, so
        // it has no effect there.
        bool opens;
        std::string box; // the text of the box it shows, with the folder at the end; empty: none
    };
    const Row rows[] = {
        {"no target chosen", false, false, true, "路径不得为空,请选择路径后再操作"},
        {"no versions kept yet", true, false, true, "旧版本文件夹不存在:"},
        {"versions there", true, true, true, ""},
        {"the file manager does not start", true, true, false, "无法打开旧版本文件夹:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        const std::string folder = tree.path("dst") + Sep + ".korvalinde-versions";
        tree.folder("dst");
        // Making one run's folder creates the versions folder above it as well.
        if (row.folderThere)
            tree.folder("dst/.korvalinde-versions/2026-01-02 030405");
        FormHarness h;
        if (row.targetInBox)
            h.window().setFolderText(TargetSide, tree.path("dst") + Sep);
        h.desktop.processStarts = row.opens;
        // The rows with a text are the ones that end in a message box, so only they need an answer
        // queued.
        if (!row.box.empty())
            h.desktop.answer(Answer::Ok);

        h.window().perform(MainCommand::OpenVersionsFolder);
        // A text ending in a colon is followed by the folder's path in the real message; the one
        // for the missing target stands alone.
        const bool named = row.box.ends_with(":");
        if (row.box.empty()) {
            EXPECT_TRUE(h.desktop.messages.empty());
        } else {
            ASSERT_EQ(h.desktop.messages.size(), 1u);
            EXPECT_EQ(h.desktop.messages[0].text, named ? row.box + folder : row.box);
        }
        // The desktop records the folder even when opening it fails, so the last row expects both
        // a document and a message.
        const bool tried = row.folderThere;
        EXPECT_EQ(h.desktop.documents, tried ? std::vector<std::string>{folder} : std::vector<std::string>{});
    }
}

} // namespace
} // namespace kvl::test
