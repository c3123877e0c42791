/*
 * Runs the main window in a harness whose desktop answers from a script and whose view records
 * what it is told, and checks the idle state, the display during a run, the about box, the help
 * and the closing. Each test, or each row of a table, builds a harness of its own, queues an
 * answer if a message box is due, calls the handler and reads the records. What help should start
 * differs by platform: hh.exe as a process on Windows, the page as a document elsewhere.
 */
#include <gtest/gtest.h>

#include "support/form_harness.h"

namespace kvl::test {
namespace {

TEST(MainWindow, StartsIdleWithItsTitleAtTheIdleHeight) {
    FormHarness h;
    EXPECT_EQ(h.view.title, "Korvalinde ");
    EXPECT_EQ(h.view.folderTexts, (std::array<std::string, 2>{"", ""}));
    EXPECT_EQ(h.view.status, "");
    EXPECT_FALSE(h.window().reportWindow().exists()) << "the report window comes at its first reference";
    expectIdle(h);
}

TEST(MainWindow, RunDisplayShowsTheStatusBoxUntilTheRunEnds) {
    FormHarness h;
    // Old text is planted so that the check below proves that the start of a run clears it.
    h.view.status = "left from before";
    h.window().beginRunDisplay();
    // The window grows by 1070 for the run, from 2050 to 3120, and goes back at the end.
    EXPECT_EQ(h.view.outerHeight, 3120);
    EXPECT_EQ(h.view.status, "");

    for (int i = 0; i < 3; ++i)
        h.window().showStatus("file " + std::to_string(i));
    h.window().endRunDisplay();
    EXPECT_EQ(h.view.status, "file 2") << "the last status stays, out of view";
    EXPECT_EQ(h.view.outerHeight, 2050);
}

TEST(MainWindow, AboutBoxShowsSevenLinesUnderAnEmptyTitle) {
    FormHarness h;
    h.desktop.answer(Answer::Ok);
    h.window().onAbout();
    ASSERT_EQ(h.desktop.messages.size(), 1u);
    const MessageBoxRequest& box = h.desktop.messages[0];
    // Lines are parted by bare carriage returns, two at a time: four lines of text with three
    // empty ones between them make the seven.
    EXPECT_EQ(box.text, "Korvalinde Ver 0.8\r\r      把一个目录树按修改时间更新到另一个目录树\r\r"
                        "只复制较新或缺少的文件,从不删除任何文件\r\rKorvalinde 开发组");
    EXPECT_EQ(box.buttons, Buttons::Ok);
    EXPECT_EQ(box.icon, Icon::None);
    // An empty title that was given, as distinct from std::nullopt, which the help messages below
    // carry for no title at all.
    EXPECT_EQ(box.title, std::optional<std::string>(""));
}

// The help file that F1 shows: the compiled help on Windows, the page elsewhere.
#ifdef _WIN32
constexpr std::string_view HelpName = "Korvalinde.chm";
#else
constexpr std::string_view HelpName = "Korvalinde.html";
#endif

// Writes the help file into the program's folder and returns what the temporary folder gives for
// it. The file call takes a path relative to the root, so the root is cut off the front: with root
// /t and program folder /t/a b, "/a b" is left, which becomes "a b/" before the name. When the
// program sits in the root itself nothing is left, and substr(1) on an empty string would throw,
// hence the test.
std::string layHelpFile(FormHarness& h) {
    std::string relative = h.appPath().substr(h.appFolder.root().size());
    if (!relative.empty())
        relative = relative.substr(1) + "/";
    return h.appFolder.file(relative + std::string(HelpName), "help", fs::FileTime{1'600'000'000, 0});
}

struct HelpRow {
    const char* name;
    std::string_view appSubfolder;
};

TEST(MainWindow, HelpOpensTheHelpBesideTheProgram) {
    const HelpRow rows[] = {
        {"plain", ""}, {"blanks", "Program Files/Korvalinde 0.8"}, {"non-ASCII", "程序 文件夹"}};
    for (const HelpRow& row : rows) {
        SCOPED_TRACE(row.name);
        FormHarness h(row.appSubfolder);
        layHelpFile(h);
        h.window().onHelp();
#ifdef _WIN32
        ASSERT_EQ(h.desktop.processes.size(), 1u);
        EXPECT_EQ(h.desktop.processes[0].program, "hh.exe");
        // The whole path is one argument, without quotes, even when it holds blanks.
        EXPECT_EQ(h.desktop.processes[0].arguments,
                  std::vector<std::string>{h.appPath() + "\\Korvalinde.chm"});
        EXPECT_TRUE(h.desktop.documents.empty());
#else
        EXPECT_EQ(h.desktop.documents, std::vector<std::string>{h.appPath() + "/Korvalinde.html"});
        EXPECT_TRUE(h.desktop.processes.empty());
#endif
        EXPECT_TRUE(h.desktop.messages.empty());
    }
}

// The program copied out alone, or started from inside its zip: F1 names the file it looked for and starts
// nothing.
TEST(MainWindow, HelpFileMissingNamesTheFileLookedFor) {
    FormHarness h("程序 文件夹");
    h.desktop.answer(Answer::Ok);
    h.window().onHelp();
    ASSERT_EQ(h.desktop.messages.size(), 1u);
#ifdef _WIN32
    EXPECT_EQ(h.desktop.messages[0].text, "找不到帮助文件:" + h.appPath() + "\\Korvalinde.chm");
#else
    EXPECT_EQ(h.desktop.messages[0].text, "找不到帮助文件:" + h.appPath() + "/Korvalinde.html");
#endif
    EXPECT_EQ(h.desktop.messages[0].buttons, Buttons::Ok);
    EXPECT_EQ(h.desktop.messages[0].icon, Icon::Exclamation);
    EXPECT_EQ(h.desktop.messages[0].title, std::nullopt);
    EXPECT_TRUE(h.desktop.processes.empty());
    EXPECT_TRUE(h.desktop.documents.empty());
}

TEST(MainWindow, HelpThatCannotBeOpenedSaysSo) {
    FormHarness h;
    layHelpFile(h);
    // The one switch makes both ways of opening help fail, the process and the document.
    h.desktop.processStarts = false;
    h.desktop.answer(Answer::Ok);
    h.window().onHelp();
    ASSERT_EQ(h.desktop.messages.size(), 1u);
#ifdef _WIN32
    // On Windows the message names the program that didn't start, elsewhere the page that didn't
    // open.
    EXPECT_EQ(h.desktop.messages[0].text, "无法打开帮助:hh.exe");
#else
    EXPECT_EQ(h.desktop.messages[0].text, "无法打开帮助:" + h.appPath() + "/Korvalinde.html");
#endif
    EXPECT_EQ(h.desktop.messages[0].buttons, Buttons::Ok);
    EXPECT_EQ(h.desktop.messages[0].icon, Icon::Exclamation);
    EXPECT_EQ(h.desktop.messages[0].title, std::nullopt);
}

TEST(MainWindow, EveryWayOfClosingEndsTheProgramAndUnloadsTheReport) {
    const std::pair<const char*, void (MainWindow::*)()> ways[] = {
        {"exit", &MainWindow::onExit},
        {"close box", &MainWindow::onClose},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        FormHarness h;
        // The report window has to exist first; as it is only made at its first reference, the
        // checks after closing would otherwise pass without anything being unloaded.
        h.window().report().AddReportLine("a line of the last run");
        h.window().onShowReport();
        (h.window().*close)();
        // Exactly one call, so a way of closing that leads into the other must not end the program
        // twice.
        EXPECT_EQ(h.desktop.endProgramCalls, 1);
        EXPECT_FALSE(h.window().reportWindow().exists());
        EXPECT_EQ(h.view.report, nullptr);
        EXPECT_FALSE(h.view.shown);
        EXPECT_TRUE(h.desktop.messages.empty());
    }
}

} // namespace
} // namespace kvl::test
