// The program as a package installs it: in PREFIX/bin, which the user may not write in, with its help page
// in PREFIX/share/korvalinde.
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "faults/real_faults.h"
#include "support/form_harness.h"
#include "support/scoped_variable_posix.h"

namespace kvl {
namespace {

namespace faults = test::faults;

const fs::FileTime Earlier = test::timeAt(1'600'000'000);

// Lays out a small installation in a temporary tree: the program's folder is usr/bin, so its share
// folder is the sibling usr/share. XDG_CONFIG_HOME points into the same tree, which keeps the
// saved settings out of the real user's home.
class InstalledProgramTest : public testing::Test {
protected:
    InstalledProgramTest()
        : bin(tree.folder("usr/bin")), configHome("XDG_CONFIG_HOME", tree.path("home/.config")) {}

    // A fresh start of the program: its Load reads the default project.
    void start() {
        // The old form refers to the view, so it goes before the view is replaced. The desktop is
        // kept, so its dialogs and messages add up over several starts.
        form.reset();
        view = test::RecordingMainView();
        form = std::make_unique<MainWindow>(view, desktop, bin);
    }

    // Comes first because bin and configHome are initialised from it.
    test::TempTree tree;
    const std::string bin;
    test::ScopedVariable configHome;
    test::ScriptedDesktop desktop;
    test::RecordingMainView view;
    std::unique_ptr<MainWindow> form;
};

TEST_F(InstalledProgramTest, ASavedPairIsKeptInTheUsersSettingsAndComesBackAtTheNextStart) {
    ASSERT_EQ(::chmod(bin.c_str(), 0555), 0);
    // Mode 0555 alone doesn't stop root from writing, hence the drop. As a local, this guard ends
    // before the fixture's tree is destroyed.
    faults::WithoutFileCapabilities withoutCapabilities;
    ASSERT_TRUE(withoutCapabilities.dropped());
    const std::string settings = tree.path("home/.config/korvalinde");
    // The boxes get /data and /backup without a final separator; the saved lines, and the texts
    // after the next start, have one.
    const std::string bytes = "Korvalinde.KVL\r\n/data/\r\n/backup/\r\n";

    start();
    form->setFolderText(0, "/data");
    form->setFolderText(1, "/backup");
    desktop.answerDialog(tree.folder("projects") + "/pair.KVL");
    form->onSaveProject();

    EXPECT_EQ(tree.read("projects/pair.KVL"), bytes);
    EXPECT_EQ(tree.read("home/.config/korvalinde/Korvalinde.KVL"), bytes);
    EXPECT_FALSE(tree.exists("usr/bin/Korvalinde.KVL"));

    start();
    EXPECT_EQ(view.folderTexts[0], "/data/");
    EXPECT_EQ(view.folderTexts[1], "/backup/");

    desktop.answerDialog(std::nullopt);
    form->onOpenProject();
    // The save before the restart and the open after it.
    ASSERT_EQ(desktop.dialogs.size(), 2u);
    for (const test::DialogCall& dialog : desktop.dialogs)
        EXPECT_EQ(dialog.settings.initialFolder, settings);
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(InstalledProgramTest, HelpOpensThePageBesideTheProgramElseTheInstalledOne) {
    start();
    desktop.answer(Answer::Ok);
    form->onHelp();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, "找不到帮助文件:" + bin + "/Korvalinde.html") << "neither is there";
    const std::string installed = tree.file("usr/share/korvalinde/Korvalinde.html", "<html/>", Earlier);
    start();
    form->onHelp();
    // No restart before the next call: the page is looked for at each request, and the one beside
    // the program wins as soon as it exists.
    const std::string beside = tree.file("usr/bin/Korvalinde.html", "<html/>", Earlier);
    form->onHelp();

    EXPECT_EQ(desktop.documents, (std::vector<std::string>{installed, beside}));
    EXPECT_TRUE(desktop.processes.empty());
}

} // namespace
} // namespace kvl
