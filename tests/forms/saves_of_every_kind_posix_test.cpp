// The window's two saves (the report's Ctrl+S, the project's save) given a path that is no regular file: a
// device or a FIFO is written through, a link leads to the file it names, a folder or a socket gets the box.
#include <memory>

#include <gtest/gtest.h>

#include "forms/main_window.h"
#include "forms/report_window.h"
#include "support/recording_views.h"
#include "support/save_targets_posix.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

// The character a keyboard sends for Ctrl+S: S is the 19th letter.
constexpr int CtrlS = 19;

TEST(WindowSaves, ReportLinesReachTheFileTheDeviceOrTheFifoAndAnythingElseGetsTheBox) {
    for (const SaveTargetRow& row : SaveTargetRows) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        SaveTarget target(tree, row.kind);
        ScriptedDesktop desktop;
        ReportWindowSlot slot{desktop, [](ReportWindow&) { return std::make_unique<RecordingReportView>(); },
                              [] {}};
        ReportWindow& window = slot.get();
        window.list().AddReportLine("/源/甲.txt 无对应文件 ");
        window.show();
        // The answer to the file dialog has to be waiting before the key is pressed, as does the
        // one for the box when the target is refused.
        desktop.answerDialog(target.path());
        if (row.refused)
            desktop.answer(Answer::Ok);

        window.onKeyPress(CtrlS);

        if (row.refused) {
            ASSERT_EQ(desktop.messages.size(), 1u);
            EXPECT_EQ(desktop.messages[0].text, "文件:" + target.path() + "无法写入,报告没有保存");
            EXPECT_EQ(target.received(), "");
        } else {
            EXPECT_TRUE(desktop.messages.empty());
            // Where seen is false the save still succeeds without a box, but what was written
            // cannot be read back from the target. The line is ended with \r\n on this platform
            // too.
            EXPECT_EQ(target.received(), row.seen ? "/源/甲.txt 无对应文件 \r\n" : "");
        }
        target.expectKept();
    }
}

TEST(WindowSaves, AProjectReachesTheFileTheDeviceOrTheFifoAndAnythingElseGetsTheBox) {
    // The source is set as "/new" below and saved with a slash at its end, while "/other/" keeps
    // the one it has.
    const std::string saved = "Korvalinde.KVL\r\n/new/\r\n/other/\r\n";
    for (const SaveTargetRow& row : SaveTargetRows) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        tree.folder("app");
        SaveTarget target(tree, row.kind);
        // Here the form is built on the recording view directly, with the app folder as its third
        // argument; the default project file is looked for there.
        ScriptedDesktop desktop;
        RecordingMainView view;
        MainWindow form(view, desktop, tree.path("app"));
        form.setFolderText(SourceSide, "/new");
        form.setFolderText(TargetSide, "/other/");
        desktop.answerDialog(target.path());
        if (row.refused)
            desktop.answer(Answer::Ok);

        form.onSaveProject();

        if (row.refused) {
            ASSERT_EQ(desktop.messages.size(), 1u);
            EXPECT_EQ(desktop.messages[0].text, "文件:" + target.path() + "无法写入,项目没有保存");
            EXPECT_EQ(target.received(), "");
            EXPECT_FALSE(tree.exists("app/Korvalinde.KVL")) << "nothing could be opened: no default either";
        } else {
            EXPECT_TRUE(desktop.messages.empty());
            EXPECT_EQ(target.received(), row.seen ? saved : "");
            // A successful save also writes the default project in the app folder, with the same
            // contents, even where the chosen target gives nothing back.
            EXPECT_EQ(tree.read("app/Korvalinde.KVL"), saved);
        }
        target.expectKept();
    }
}

} // namespace
} // namespace kvl::test
