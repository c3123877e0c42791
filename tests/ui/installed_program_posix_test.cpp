// The program as a package installs it: in PREFIX/bin, which the user may not write in, with its help page
// in PREFIX/share/korvalinde.
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <QKeySequence>

#include <gtest/gtest.h>

#include "faults/real_faults.h"
#include "support/scoped_variable_posix.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"
#include "support_qt/form1_commands.h"

namespace kvl {
namespace {

namespace faults = test::faults;

// Both help pages get this same time, so the choice between them cannot come from one being newer.
const fs::FileTime Earlier = test::timeAt(1'600'000'000);

// XDG_CONFIG_HOME points into the temporary tree, so the settings are looked for there and not in
// the home of whoever runs the test. The tree is declared first because the other paths are made
// from it.
class InstalledProgramTest : public testing::Test {
protected:
    InstalledProgramTest()
        : bin(tree.folder("usr/bin")), configHome("XDG_CONFIG_HOME", tree.path("home/.config")) {}

    // A fresh start of the program: its Load reads the default project.
    void start() {
        // The commands are built on the form, so they go before the form is replaced. The new form
        // is made before the old one is destroyed, so for a moment both exist.
        commands.reset();
        form = std::make_unique<Form1>(desktop, bin);
        commands = std::make_unique<test::Form1Commands>(*form);
    }

    test::TempTree tree;
    const std::string bin;
    test::ScopedVariable configHome;
    test::ScriptedDesktop desktop;
    std::unique_ptr<Form1> form;
    std::unique_ptr<test::Form1Commands> commands;
};

TEST_F(InstalledProgramTest, ASavedPairIsKeptInTheUsersSettingsAndComesBackAtTheNextStart) {
    ASSERT_EQ(::chmod(bin.c_str(), 0555), 0);
    // Root may write in a folder in spite of its mode, so the 0555 above would prove nothing under
    // root without this.
    faults::WithoutFileCapabilities withoutCapabilities;
    ASSERT_TRUE(withoutCapabilities.dropped());
    const std::string settings = tree.path("home/.config/korvalinde");
    // A header line and then the two paths, each line ended by CR LF. "/data" is saved as
    // "/data/".
    const std::string bytes = "Korvalinde.KVL\r\n/data/\r\n/backup/\r\n";

    start();
    form->setBoxText(0, "/data");
    form->setBoxText(1, "/backup");
    desktop.answerDialog(tree.folder("projects") + "/pair.KVL");
    commands->press(QKeySequence(Qt::CTRL | Qt::Key_S));

    // One save writes two files: the project the user named and the default project, which the
    // next start reads.
    EXPECT_EQ(tree.read("projects/pair.KVL"), bytes);
    EXPECT_EQ(tree.read("home/.config/korvalinde/Korvalinde.KVL"), bytes);
    EXPECT_FALSE(tree.exists("usr/bin/Korvalinde.KVL"));

    // The new form knows nothing of the old one, so these texts can come only from the file.
    start();
    EXPECT_EQ(commands->box(0), "/data/");
    EXPECT_EQ(commands->box(1), "/backup/");

    desktop.answerDialog(std::nullopt);
    commands->press(QKeySequence(Qt::CTRL | Qt::Key_O));
    // The save dialog of the first start and the open dialog of the second.
    ASSERT_EQ(desktop.dialogs.size(), 2u);
    for (const test::DialogCall& dialog : desktop.dialogs)
        EXPECT_EQ(dialog.settings.initialFolder, settings);
    EXPECT_TRUE(desktop.messages.empty());
}

// The page beside the program is created after the first F1 while the same form keeps running, so
// the place has to be looked up at each press, and the page beside the program wins once both
// exist.
TEST_F(InstalledProgramTest, HelpOpensThePageBesideTheProgramElseTheInstalledOne) {
    const std::string installed = tree.file("usr/share/korvalinde/Korvalinde.html", "<html/>", Earlier);
    start();
    commands->press(QKeySequence(Qt::Key_F1));
    const std::string beside = tree.file("usr/bin/Korvalinde.html", "<html/>", Earlier);
    commands->press(QKeySequence(Qt::Key_F1));

    EXPECT_EQ(desktop.documents, (std::vector<std::string>{installed, beside}));
    EXPECT_TRUE(desktop.processes.empty());
}

} // namespace
} // namespace kvl
