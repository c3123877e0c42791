// Whole runs driven as a user drives them: folders chosen with the browse buttons, runs started and stopped
// with the buttons and keys of the real windows, real trees on disk, every box answered by the script.
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <QAction>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "support_qt/main_window_harness.h"
#include "support_qt/qt_text.h"

// Failures print the texts, not their UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace kvl::test {
namespace {

// Closes both folder roots and stands in for each '/' of a relative path in Pair::root, so tables
// can spell paths with '/' whatever the platform uses.
constexpr char Sep = fs::FolderSeparator;
// The two times differ in their nanoseconds as well as their seconds, so a copy that kept whole
// seconds only would fail the time checks further down.
const fs::FileTime Earlier = timeAt(1'600'000'000, 250);
const fs::FileTime Later = timeAt(1'700'000'000, 123'456'789);

// The parts are views, so temporaries such as pair.source("a.txt") may be passed straight in: they
// live until the call returns, and the result owns its own bytes.
std::string cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts)
        out += part;
    return out;
}

// The count stands between prefix and suffix: 6 after "检查文件新旧情况报告.." gives "检查文件新旧情况报告..6条信息". It
// counts every line of the report, the closing "!!用户中断!!" of a stopped run included.
std::string caption(std::string_view prefix, int count) {
    return cat({prefix, std::to_string(count), "条信息"});
}

// A source and a target folder under one temporary tree; paths name files relative to either root.
struct Pair {
    // The tree member is already constructed when this body runs. Both folders start out empty,
    // and a test lays its files before it starts a run.
    Pair() {
        tree.folder("src");
        tree.folder("dst");
    }
    std::string source(std::string_view relative = {}) const { return root("src", relative); }
    std::string target(std::string_view relative = {}) const { return root("dst", relative); }
    // With an empty relative path the result still ends in the separator, as in ".../src/", which
    // is the form the boxes and the roots hold. A relative path must therefore not begin with '/',
    // or the separator would be doubled.
    std::string root(std::string_view side, std::string_view relative) const {
        std::string path = tree.path(side) + Sep;
        // Only the relative part is translated; the path that the tree gives is used as it comes.
        for (char c : relative)
            path += c == '/' ? Sep : c;
        return path;
    }
    // Tests declare the Pair before the harness, so the windows are destroyed first, while this
    // tree is still alive.
    TempTree tree;
};

// Activates a window so that its shortcuts take the keys typed next.
void activate(QWidget& window) {
    window.activateWindow();
    // A failed ASSERT leaves only this helper, not the calling test; the failure is recorded and
    // the test goes on to its next key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The rows as the report window's list shows them.
QStringList shownRows(MainWindowHarness& h) {
    // Goes through the view's own model and reads the display text of column 0, so the result is
    // independent of h.reportLines(), which expectReportShown compares separately. The report
    // window must exist before this is called.
    auto* list = h.reportWindow().findChild<QListView*>("reportList");
    QStringList rows;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        rows << list->model()->index(row, 0).data().toString();
    return rows;
}

// Converts the expected bytes with the same q() that the caption check uses, giving a list that
// can be compared with shownRows as a whole, order included.
QStringList displayed(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& line : lines)
        out << q(line);
    return out;
}

// Picks both folders with the browse buttons, the folder picker answering each folder without its separator.
void chooseFolders(MainWindowHarness& h, const Pair& pair) {
    // Side 0 is the source and side 1 the target, the same numbers folderText takes.
    for (int side = 0; side < 2; ++side) {
        const std::string folder = side == 0 ? pair.source() : pair.target();
        // The answer is queued before the click because the picker is opened, and answered, inside
        // the click. The last character is cut off, so ".../src" is answered and the form has to
        // put the separator back to match ".../src/".
        h.desktop.answerDialog(folder.substr(0, folder.size() - 1));
        h.click(side == 0 ? "browseSourceButton" : "browseTargetButton");
        ASSERT_EQ(h.form().folderText(side), folder);
    }
    // Empties the record of dialogs, so that what a test finds there later comes from its own
    // steps.
    h.desktop.dialogs.clear();
}

void expectReportShown(MainWindowHarness& h, const std::string& expectedCaption,
                       const std::vector<std::string>& lines) {
    // The two windows take turns: while the report is up the main window is hidden, which is why
    // tests must close the report before they type into the main window again.
    EXPECT_FALSE(h.window().isVisible());
    EXPECT_TRUE(h.reportShown());
    EXPECT_EQ(h.reportWindow().windowTitle(), q(expectedCaption));
    // The same lines are checked twice, once as the report holds them and once as the list
    // displays them, so a fault in the display alone is told apart from one in the run.
    EXPECT_EQ(h.reportLines(), lines);
    EXPECT_EQ(shownRows(h), displayed(lines));
}

// The box still shows the last file a run took after the run has ended, so its text tells how far
// the run got.
std::string status(MainWindowHarness& h) {
    return h.control<QPlainTextEdit>("statusBox").toPlainText().toStdString();
}

// One file of every kind the comparison tells apart, a folder the target lacks, one that is empty, and a
// file only the target has.
void layMixedTrees(const Pair& pair) {
    const TempTree& t = pair.tree;
    t.file("src/missing.txt", "m", Later);
    // Both files have three bytes, so here the times alone make the difference.
    t.file("src/newer.txt", "new", Later);
    t.file("dst/newer.txt", "old", Earlier);
    t.file("src/older.txt", "old source", Earlier);
    t.file("dst/older.txt", "newer target", Later);
    // Same time and four bytes on each side, but different contents. The check gives no line for
    // this pair and the update leaves "diff" in place, which pins that contents are not compared.
    t.file("src/same.txt", "same", Earlier);
    t.file("dst/same.txt", "diff", Earlier);
    t.file("src/size.txt", "abc", Earlier);
    t.file("dst/size.txt", "abcdef", Earlier);
    t.file("src/sub/deep.txt", "deep", Later);
    // A folder without files yields no report line, yet the update must still make it in the
    // target.
    t.folder("src/sub/empty");
    t.file("src/sub/next/last.txt", "l", Earlier);
    // Has no partner in the source. Neither run may mention it, and the update must leave it as it
    // is.
    t.file("dst/only.txt", "only", Earlier);
}

TEST(EndToEnd, CheckFromF3ReportsEveryDifferenceLevelByLevel) {
    Pair pair;
    layMixedTrees(pair);
    MainWindowHarness h;
    chooseFolders(h, pair);
    h.type(Qt::Key_F3);

    // Seven source files give six lines, as same.txt is silent. The order is part of the check:
    // the files of the root by name, then those of sub, then those of sub/next.
    const std::vector<std::string> lines = {
        cat({pair.source("missing.txt"), " 无对应文件 "}),
        cat({pair.source("newer.txt"), " 时间> ", pair.target("newer.txt")}),
        cat({pair.source("older.txt"), " 时间< ", pair.target("older.txt")}),
        cat({pair.source("size.txt"), " 时间==但,大小<> ", pair.target("size.txt")}),
        cat({pair.source("sub/deep.txt"), " 无对应文件 "}),
        cat({pair.source("sub/next/last.txt"), " 无对应文件 "}),
    };
    expectReportShown(h, caption("检查文件新旧情况报告..", 6), lines);
    EXPECT_TRUE(h.desktop.messages.empty());
    EXPECT_EQ(status(h), cat({"正在检查:", pair.source("sub/next/last.txt")}));
    const auto& progress = h.control<QProgressBar>("progressBar");
    EXPECT_EQ(progress.value(), progress.maximum()) << "every folder taken was counted";
    expectIdle(h);
    EXPECT_FALSE(pair.tree.exists("dst/sub")) << "a check changes nothing";
}

fs::FileTime folderTime(const std::string& path) {
    // Zero-initialised, so if stat fails the failure is recorded and the function returns time 0
    // instead of reading garbage.
    struct stat facts {};
    EXPECT_EQ(::stat(path.c_str(), &facts), 0) << path;
    // Takes the nanoseconds too, because the expected folder times differ there, for example
    // 999'999'999 for sub/empty.
    return timeAt(facts.st_mtim.tv_sec, facts.st_mtim.tv_nsec);
}

TEST(EndToEnd, UpdateFromTheButtonBringsTheTargetUpToDate) {
    Pair pair;
    layMixedTrees(pair);
    // The folders the update makes take their times once their contents are in; deepest first here, as a
    // folder's time moves with what is made in it.
    const std::pair<const char*, fs::FileTime> folderTimes[] = {
        {"sub/next", timeAt(1'500'000'000, 1)},
        {"sub/empty", timeAt(1'400'000'000, 999'999'999)},
        {"sub", timeAt(1'300'000'000, 500)},
    };
    // Has to come after layMixedTrees: laying a file in a folder would move the folder's time
    // again.
    for (const auto& [folder, time] : folderTimes)
        ASSERT_EQ(fs::setModifiedTime(pair.source(folder), time), 0) << folder;
    MainWindowHarness h;
    chooseFolders(h, pair);
    h.click("updateButton");

    // Four files are copied, older.txt is refused because the target is newer, and size.txt is
    // only reported, as equal times do not say which side is right. The folders made on the way
    // get no lines, so the count stays 6.
    expectReportShown(h, caption("Korvalinde情况报告..", 6),
                      {cat({"√更新正确 ", pair.source("missing.txt")}),
                       cat({"√更新正确 ", pair.source("newer.txt")}),
                       cat({"×旧文件,未更新 ", pair.source("older.txt")}),
                       cat({pair.source("size.txt"), " 时间==但,大小<> ", pair.target("size.txt")}),
                       cat({"√更新正确 ", pair.source("sub/deep.txt")}),
                       cat({"√更新正确 ", pair.source("sub/next/last.txt")})});
    EXPECT_TRUE(h.desktop.messages.empty());
    EXPECT_EQ(status(h), cat({"正在COPY:", pair.source("sub/next/last.txt")}));
    expectIdle(h);

    struct Expected {
        const char* path;
        const char* bytes;
        fs::FileTime modified;
    };
    // All eight files of the target. The four copied ones carry their source's bytes and time;
    // older.txt, same.txt, size.txt and only.txt must be exactly as they were laid.
    const Expected tree[] = {
        {"dst/missing.txt", "m", Later},          {"dst/newer.txt", "new", Later},
        {"dst/older.txt", "newer target", Later}, {"dst/same.txt", "diff", Earlier},
        {"dst/size.txt", "abcdef", Earlier},      {"dst/sub/deep.txt", "deep", Later},
        {"dst/sub/next/last.txt", "l", Earlier},  {"dst/only.txt", "only", Earlier},
    };
    for (const Expected& file : tree) {
        SCOPED_TRACE(file.path);
        EXPECT_EQ(pair.tree.read(file.path), file.bytes);
        EXPECT_EQ(pair.tree.facts(file.path).modified, file.modified);
    }
    EXPECT_TRUE(std::filesystem::is_directory(pair.target("sub/empty")));
    for (const auto& [folder, time] : folderTimes)
        EXPECT_EQ(folderTime(pair.target(folder)), time) << folder;

    // Back in the main window, a check finds only what an update leaves by design.
    QTest::mouseClick(h.reportWindow().findChild<QPushButton*>("okButton"), Qt::LeftButton);
    // Fatal, since a key sent to a window that is still hidden would make the second check fail
    // for a misleading reason.
    ASSERT_TRUE(h.window().isVisible());
    activate(h.window());
    h.type(Qt::Key_F3);
    // The copied files now match in time and size and drop out, so the six lines of the first
    // check shrink to two.
    expectReportShown(h, caption("检查文件新旧情况报告..", 2),
                      {cat({pair.source("older.txt"), " 时间< ", pair.target("older.txt")}),
                       cat({pair.source("size.txt"), " 时间==但,大小<> ", pair.target("size.txt")})});
}

TEST(EndToEnd, AReadOnlyTargetIsReplacedOnlyWhenTheUserAgrees) {
    struct Row {
        const char* name;
        Answer answer;
        std::string_view line;
        const char* contents;
        bool writable;
    };
    // Declining is reported as a failed update, not passed over in silence: both rows end with one
    // line in the report.
    const Row rows[] = {
        {"OK", Answer::Ok, "√更新正确 ", "new", true},
        {"Cancel", Answer::Cancel, "×更新出错!!! ", "old", false},
    };
    // Every row gets fresh folders and a fresh harness, so no file, queued answer or recorded
    // message carries over from the row before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Pair pair;
        pair.tree.file("src/ro.txt", "new", Later);
        pair.tree.file("dst/ro.txt", "old", Earlier);
        // Mode 0444 takes away the owner's write bit, which is what brings up the prompt.
        ASSERT_EQ(::chmod(pair.target("ro.txt").c_str(), 0444), 0);
        MainWindowHarness h;
        chooseFolders(h, pair);
        // Queued before the click, because the whole run, prompt included, takes place inside it.
        h.desktop.answer(row.answer);
        h.click("updateButton");

        ASSERT_EQ(h.desktop.messages.size(), 1u);
        const MessageBoxRequest& prompt = h.desktop.messages[0];
        EXPECT_EQ(prompt.text,
                  cat({"文件:[ ", pair.target("ro.txt"), " ]\r\r有'系统/隐含/只读'属性,是否更新??"}));
        EXPECT_EQ(prompt.buttons, Buttons::OkCancel);
        EXPECT_EQ(prompt.defaultButton, Answer::Ok);
        EXPECT_EQ(prompt.icon, Icon::None);
        EXPECT_EQ(prompt.title, std::nullopt);
        expectReportShown(h, caption("Korvalinde情况报告..", 1), {cat({row.line, pair.source("ro.txt")})});
        EXPECT_EQ(pair.tree.read("dst/ro.txt"), row.contents);
        struct stat facts {};
        ASSERT_EQ(::stat(pair.target("ro.txt").c_str(), &facts), 0);
        // After OK the replaced file can be written again; after Cancel the file must keep its
        // 0444, so asking alone may not change the mode.
        EXPECT_EQ((facts.st_mode & S_IWUSR) != 0, row.writable);
        expectIdle(h);
    }
}

// The target chosen, then gone (a new backup folder on a stick not made yet): Yes makes it, one level, and
// the update goes on into it; No gives the box of a missing target and makes nothing.
TEST(EndToEnd, AMissingTargetIsOfferedAndMadeOnYes) {
    for (Answer answer : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(answer == Answer::Yes ? "yes" : "no");
        Pair pair;
        pair.tree.file("src/a.txt", "a", Later);
        MainWindowHarness h;
        chooseFolders(h, pair);
        // The folder goes after chooseFolders, as the picker has to answer with it first. rmdir
        // removes empty folders only, which holds here because nothing was laid in dst.
        ASSERT_EQ(::rmdir(pair.tree.path("dst").c_str()), 0);
        h.desktop.answer(answer);
        // The refusal brings up a second box, and that one needs an answer of its own.
        if (answer == Answer::No)
            h.desktop.answer(Answer::Ok);
        h.click("updateButton");

        // Yes meets the offer alone; No meets the offer and then the box about the missing target.
        ASSERT_EQ(h.desktop.messages.size(), answer == Answer::Yes ? 1u : 2u);
        const MessageBoxRequest& offer = h.desktop.messages[0];
        EXPECT_EQ(offer.text, "目标路径不存在,是否创建?");
        EXPECT_EQ(offer.buttons, Buttons::YesNo);
        EXPECT_EQ(offer.defaultButton, Answer::Yes);
        if (answer == Answer::Yes) {
            expectReportShown(h, caption("Korvalinde情况报告..", 1),
                              {cat({"√更新正确 ", pair.source("a.txt")})});
            EXPECT_EQ(pair.tree.read("dst/a.txt"), "a");
        } else {
            EXPECT_EQ(h.desktop.messages[1].text, "目标路径不存在,请重新选择目标路径");
            EXPECT_EQ(h.desktop.messages[1].icon, Icon::Exclamation);
            // With No the run does not start, so there is no report to show and the main window is
            // simply idle again.
            EXPECT_FALSE(h.reportShown());
            EXPECT_FALSE(pair.tree.exists("dst"));
        }
        expectIdle(h);
    }
}

TEST(EndToEnd, AbortAtACopyErrorStopsTheUpdateWithItsTwoLastLines) {
    Pair pair;
    pair.tree.file("src/a.txt", "a", Later);
    pair.tree.file("src/b.txt", "b", Later);
    pair.tree.file("src/c.txt", "c", Later);
    pair.tree.file("src/sub/d.txt", "d", Later);
    // A folder where the copy of b.txt must go: the copy fails for real.
    pair.tree.folder("dst/b.txt");
    MainWindowHarness h;
    chooseFolders(h, pair);
    // The callback runs while the prompt is open. The button's text "停止更新" shows that the update
    // still counts as running at that moment.
    h.desktop.answer(Answer::Abort, [&] {
        EXPECT_EQ(h.button("updateButton").text(), q("停止更新")) << "the prompt holds the run";
    });
    h.click("updateButton");

    ASSERT_EQ(h.desktop.messages.size(), 1u);
    const MessageBoxRequest& prompt = h.desktop.messages[0];
    EXPECT_EQ(prompt.text, "错误75#,路径/文件访问错误\r\r请选择是否重试?");
    EXPECT_EQ(prompt.buttons, Buttons::AbortRetryIgnore);
    EXPECT_EQ(prompt.defaultButton, Answer::Retry);
    EXPECT_EQ(prompt.icon, Icon::None);
    EXPECT_EQ(prompt.title, std::nullopt);
    // The file that failed gets its own line before the line of the stop, so one copied file and
    // one abort make three lines.
    expectReportShown(h, caption("Korvalinde情况报告..", 3),
                      {cat({"√更新正确 ", pair.source("a.txt")}),
                       cat({"×更新出错,中断!!! ", pair.source("b.txt")}), std::string("!!用户中断!!")});
    EXPECT_EQ(status(h), cat({"正在COPY:", pair.source("b.txt")}));
    EXPECT_EQ(pair.tree.read("dst/a.txt"), "a");
    // c.txt comes after b.txt, so it must not have been started.
    EXPECT_FALSE(pair.tree.exists("dst/c.txt"));
    EXPECT_FALSE(pair.tree.exists("dst/sub")) << "no further folder visited";
    // Counts the entries of the folder that blocks b.txt. Zero means the failed copy left no
    // partial file inside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pair.target("b.txt")),
                            std::filesystem::directory_iterator()),
              0)
        << "nothing left in the folder in the way";
    expectIdle(h);
}

TEST(EndToEnd, AFolderNameBlockedByAFileAsksOnceForItsWholeSubtree) {
    enum class Done { Nothing, FileRemoved, FolderPutInItsPlace };
    struct Row {
        const char* name;
        Answer answer;
        Done done;                      // by the user while the prompt is shown
        std::vector<std::string> lines; // "+file" copied, "-folder/" not created
    };
    // Cancel yields one line per folder left out, sub/ and sub/deeper/, though the user is asked
    // once. Both Retry rows expect the same full copy.
    const Row rows[] = {
        {"Cancel leaves out the folder and all below it",
         Answer::Cancel,
         Done::Nothing,
         {"+a.txt", "-sub/", "-sub/deeper/"}},
        {"Retry once the name is free",
         Answer::Retry,
         Done::FileRemoved,
         {"+a.txt", "+sub/x.txt", "+sub/deeper/y.txt"}},
        {"Retry once the user made the folder",
         Answer::Retry,
         Done::FolderPutInItsPlace,
         {"+a.txt", "+sub/x.txt", "+sub/deeper/y.txt"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Pair pair;
        pair.tree.file("src/a.txt", "a", Later);
        pair.tree.file("src/sub/x.txt", "x", Later);
        pair.tree.file("src/sub/deeper/y.txt", "y", Later);
        // A plain file with the name the update needs for a folder.
        pair.tree.file("dst/sub", "in the way", Earlier);
        MainWindowHarness h;
        chooseFolders(h, pair);
        // The disk is changed while the prompt is open, before the answer goes back to the run, so
        // the retry already meets the new state.
        h.desktop.answer(row.answer, [&] {
            if (row.done != Done::Nothing)
                std::filesystem::remove(pair.target("sub"));
            // The file has been removed just above, so the name is free. The retry then finds a
            // folder it did not make and must accept it.
            if (row.done == Done::FolderPutInItsPlace)
                pair.tree.folder("dst/sub");
        });
        h.click("updateButton");

        ASSERT_EQ(h.desktop.messages.size(), 1u);
        const MessageBoxRequest& prompt = h.desktop.messages[0];
        // The folder is named with its closing separator, which pair.target("sub/") supplies.
        EXPECT_EQ(prompt.text, cat({"建立目录:[ ", pair.target("sub/"), "]出错!"}));
        EXPECT_EQ(prompt.buttons, Buttons::RetryCancel);
        EXPECT_EQ(prompt.defaultButton, Answer::Cancel);
        EXPECT_EQ(prompt.icon, Icon::None);
        EXPECT_EQ(prompt.title, std::nullopt);
        // Turns the short entries into report lines. "+sub/x.txt" becomes the success line with
        // the source path, "-sub/" the line of a folder not made, with the target path.
        std::vector<std::string> lines;
        for (const std::string& entry : row.lines)
            lines.push_back(entry.front() == '+' ? cat({"√更新正确 ", pair.source(entry.substr(1))})
                                                 : cat({"×目录未建立 ", pair.target(entry.substr(1))}));
        expectReportShown(h, caption("Korvalinde情况报告..", static_cast<int>(lines.size())), lines);
        if (row.answer == Answer::Retry)
            EXPECT_EQ(pair.tree.read("dst/sub/deeper/y.txt"), "y");
        else
            EXPECT_EQ(pair.tree.read("dst/sub"), "in the way");
        expectIdle(h);
    }
}

// Every click that reaches the run's button in the yield where the stop came is a stop, never a new run:
// the stopped run's Click handling still owns the roots.
TEST(EndToEnd, AStopClickInAYieldEndsTheUpdateAfterTheFileInHand) {
    struct Row {
        const char* name;
        std::function<void(MainWindowHarness&)> inSecondYield;
    };
    const Row rows[] = {
        {"one click", [](MainWindowHarness& h) { h.click("updateButton"); }},
        {"a double click",
         [](MainWindowHarness& h) {
             // Both clicks fall into the same yield: the first stops the run, and the second must
             // not start another one while that run is still unwinding.
             h.click("updateButton");
             h.click("updateButton");
         }},
        {"a click on the check button the stop enabled",
         [](MainWindowHarness& h) {
             // The stop enables the check button before the stopped run has returned, so a click
             // there could otherwise start a check in the middle of the update.
             h.click("updateButton");
             h.click("checkButton");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Pair pair;
        for (const char* name : {"a.txt", "b.txt", "c.txt", "sub/d.txt"})
            pair.tree.file(std::string("src/") + name, name, Later);
        MainWindowHarness h;
        chooseFolders(h, pair);
        // The stop arrives in the second yield, and b.txt is still finished while c.txt is not
        // begun. The callback runs inside the click below, so the captured references are still
        // valid.
        h.atYield(2, [&] { row.inSecondYield(h); });
        h.click("updateButton");

        expectReportShown(h, caption("Korvalinde情况报告..", 3),
                          {cat({"√更新正确 ", pair.source("a.txt")}),
                           cat({"√更新正确 ", pair.source("b.txt")}), std::string("!!用户中断!!")});
        // Exactly two: a third yield would mean that the stopped run took another file or that a
        // click began a new run.
        EXPECT_EQ(h.desktop.yields, 2);
        EXPECT_TRUE(h.desktop.messages.empty());
        EXPECT_TRUE(pair.tree.exists("dst/b.txt"));
        EXPECT_FALSE(pair.tree.exists("dst/c.txt"));
        EXPECT_FALSE(pair.tree.exists("dst/sub"));
        EXPECT_EQ(h.form().roots().SourceRoot, pair.source());
        expectIdle(h);
    }
}

TEST(EndToEnd, ASaveAfterAStopInTheSameYieldLeavesTheStoppedRunsRoots) {
    Pair pair;
    for (const char* name : {"a.txt", "b.txt"})
        pair.tree.file(std::string("src/") + name, name, Later);
    MainWindowHarness h;
    chooseFolders(h, pair);
    const std::string saved = h.appFolder.path("swapped.KVL");
    // Everything happens in the first yield, before the run has returned: the stop, the swap of
    // the boxes with F8, then the save.
    h.atYield(1, [&] {
        h.click("checkButton");
        h.type(Qt::Key_F8);
        // This check runs while the save dialog is open, the one below once it has closed;
        // together they cover the roots during and after the save.
        h.desktop.answerDialog(saved, [&] {
            EXPECT_EQ(h.form().roots().SourceRoot, pair.source()) << "the run still owns its roots";
        });
        h.type(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(h.form().roots().SourceRoot, pair.source());
        EXPECT_EQ(h.form().roots().TargetRoot, pair.target());
    });
    h.click("checkButton");

    // The file holds what the boxes show after the swap, target first, while the run's roots keep
    // the old order.
    EXPECT_EQ(h.appFolder.read("swapped.KVL"),
              cat({"Korvalinde.KVL\r\n", pair.target(), "\r\n", pair.source(), "\r\n"}));
    // The line names a.txt under the original source, so the swap did not reach the stopped run.
    // b.txt has no line, as it was not taken.
    expectReportShown(h, caption("检查文件新旧情况报告..", 2),
                      {cat({pair.source("a.txt"), " 无对应文件 "}), std::string("!!用户中断!!")});
    expectIdle(h);
}

TEST(EndToEnd, OkLeadsBackToTheMainWindowAndF5ShowsTheKeptReport) {
    Pair pair;
    pair.tree.file("src/a.txt", "a", Later);
    pair.tree.file("src/b.txt", "b", Later);
    MainWindowHarness h;
    chooseFolders(h, pair);
    h.type(Qt::Key_F3);
    const std::vector<std::string> lines = {cat({pair.source("a.txt"), " 无对应文件 "}),
                                            cat({pair.source("b.txt"), " 无对应文件 "})};
    const std::string expectedCaption = caption("检查文件新旧情况报告..", 2);
    expectReportShown(h, expectedCaption, lines);

    // Kept to compare addresses later: F5 must bring back this very window.
    QtReportWindow* shown = &h.reportWindow();
    QTest::mouseClick(shown->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    EXPECT_FALSE(h.reportShown());
    EXPECT_TRUE(h.window().isVisible());

    activate(h.window());
    h.type(Qt::Key_F5);
    EXPECT_EQ(&h.reportWindow(), shown) << "the same window, not a new one";
    expectReportShown(h, expectedCaption, lines);

    // Enter in the shown window does what OK does.
    activate(*shown);
    QTest::keyClick(shown->findChild<QListView*>("reportList"), Qt::Key_Return);
    EXPECT_FALSE(h.reportShown());
    EXPECT_TRUE(h.window().isVisible());
    // Closing the report only hides it; its lines must stay, as F5 shows them from there.
    EXPECT_EQ(h.reportLines(), lines);
}

// Names that would forge lines or colour a terminal: shown escaped in the list, the status box and the saved
// report, copied at their real names.
TEST(EndToEnd, NamesThatCouldForgeLinesShowEscapedAndCopyToTheirRealNames) {
    struct Name {
        const char* given;
        const char* shown;
    };
    const Name names[] = {
        {"a line\nfeed", "a line\\nfeed"},
        {"b esc\x1b[31m", "b esc\\x1b[31m"},
        {"c bad\xff\xfe", "c bad\\xff\\xfe"},
        {"d tab\tcr\r", "d tab\\tcr\\r"},
        {"e back\\x41", "e back\\\\x41"},
        {"g sep\xe2\x80\xa8"
         "line",
         "g sep\\u{2028}line"}, // a file, listed before the folder's
        {"f dir\n/in", "f dir\\n/in"},
    };
    Pair pair;
    // Each file contains its own real name, so reading the copies back also shows that no two were
    // mixed up.
    for (const Name& name : names)
        pair.tree.file(cat({"src/", name.given}), name.given, Later);
    MainWindowHarness h;
    chooseFolders(h, pair);
    h.click("updateButton");

    std::vector<std::string> lines;
    for (const Name& name : names)
        lines.push_back(cat({"√更新正确 ", pair.source(name.shown)}));
    expectReportShown(h, caption("Korvalinde情况报告..", 7), lines);
    // A raw line feed in the folder's name would split the status text in two; escaped, it stays
    // on one line.
    EXPECT_EQ(status(h), cat({"正在COPY:", pair.source("f dir\\n/in")}));
    for (const Name& name : names)
        EXPECT_EQ(pair.tree.read(cat({"dst/", name.given})), name.given);

    const std::string saved = pair.tree.path("报告.txt");
    h.desktop.answerDialog(saved);
    QTest::keyClick(h.reportWindow().findChild<QListView*>("reportList"), Qt::Key_S, Qt::ControlModifier);
    // Every line ends in CR LF, the last one too, and nothing comes before the first. As the names
    // are escaped, these are the only line ends in the file.
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    EXPECT_EQ(pair.tree.read("报告.txt"), bytes);
}

TEST(EndToEnd, ASavedPairComesBackAtTheNextStart) {
    Pair pair;
    MainWindowHarness h;
    chooseFolders(h, pair);
    const std::string chosen = h.appFolder.path("pair.KVL");
    h.desktop.answerDialog(chosen);
    h.type(Qt::Key_S, Qt::ControlModifier);

    // A heading line, then source and target, each ended by CR LF. The order matters, as the next
    // start fills the two boxes from it.
    const std::string bytes = cat({"Korvalinde.KVL\r\n", pair.source(), "\r\n", pair.target(), "\r\n"});
    EXPECT_EQ(h.appFolder.read("pair.KVL"), bytes);
    // Saving under a chosen name writes the same bytes to Korvalinde.KVL in the application folder
    // as well.
    EXPECT_EQ(h.appFolder.read("Korvalinde.KVL"), bytes);
    EXPECT_TRUE(h.desktop.messages.empty());

    // The new window is given only the desktop and the application path, so the folders it shows
    // must have come from disk, not from the first window.
    QtMainWindow restarted(h.desktop, h.appPath());
    EXPECT_EQ(restarted.form().folderText(SourceSide), pair.source());
    EXPECT_EQ(restarted.form().folderText(TargetSide), pair.target());
    EXPECT_EQ(restarted.form().roots().SourceRoot, "") << "start-up fills the boxes only";
}

} // namespace
} // namespace kvl::test
