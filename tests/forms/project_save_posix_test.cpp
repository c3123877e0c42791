// Save where the chosen folder takes no new file, as a user without write permission there meets it.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/copy_test_support.h"
#include "faults/real_faults.h"
#include "forms/main_window.h"
#include "support/recording_views.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl {
namespace {

const fs::FileTime Earlier = test::timeAt(1'600'000'000);
// The two old files and the saved text share no folder, so a comparison tells which content a file
// ended up with.
const std::string OldDefault = "Korvalinde.KVL\r\n/default/\r\n/default2/\r\n";
const std::string OldChosen = "Korvalinde.KVL\r\n/old/\r\n/old2/\r\n";
// The source is typed as "/new" below and gets its slash from the save.
const std::string Saved = "Korvalinde.KVL\r\n/new/\r\n/other/\r\n";

// Writing into an existing file needs permission on that file alone, whereas creating or renaming
// one needs it on the folder. When the chosen file cannot be written, the default project must
// keep its old content too.
TEST(ProjectSave, AReadOnlyFolderTakesTheFileInPlaceAndOnlyAFileThatCannotBeWrittenGetsABox) {
    struct Row {
        const char* name;
        bool chosenExists;
        bool written; // else the box and nothing written
    };
    for (const Row row : {Row{"a writable file there: written in place", true, true},
                          Row{"a new file: nothing can be written", false, false}}) {
        SCOPED_TRACE(row.name);
        test::TempTree tree;
        tree.file("app/Korvalinde.KVL", OldDefault, Earlier);
        tree.folder("projects");
        if (row.chosenExists)
            tree.file("projects/mine.KVL", OldChosen, Earlier);
        // Leaves reading and searching but no writing, so no name can be added to the folder.
        ASSERT_EQ(::chmod(tree.path("projects").c_str(), 0555), 0);
        test::ScriptedDesktop desktop;
        test::RecordingMainView view;
        MainWindow form(view, desktop, tree.path("app"));
        form.setFolderText(SourceSide, "/new");
        form.setFolderText(TargetSide, "/other/");
        const std::string chosen = tree.path("projects/mine.KVL");
        desktop.answerDialog(chosen);
        if (!row.written)
            desktop.answer(Answer::Ok);
        // Permission bits do not hold back a process with root's file capabilities; with them the
        // save would succeed in both rows. They are dropped after the files are set up and given
        // back before the checks.
        test::faults::WithoutFileCapabilities withoutCapabilities;
        ASSERT_TRUE(withoutCapabilities.dropped());

        form.onSaveProject();

        withoutCapabilities.restore();
        if (row.written) {
            EXPECT_TRUE(desktop.messages.empty());
            EXPECT_EQ(tree.read("projects/mine.KVL"), Saved);
            EXPECT_EQ(tree.read("app/Korvalinde.KVL"), Saved);
        } else {
            ASSERT_EQ(desktop.messages.size(), 1u);
            const MessageBoxRequest& shown = desktop.messages[0];
            EXPECT_EQ(shown.text, "文件:" + chosen + "无法写入,项目没有保存");
            EXPECT_EQ(shown.buttons, Buttons::Ok);
            EXPECT_EQ(shown.icon, Icon::None);
            EXPECT_EQ(shown.title, std::nullopt);
            EXPECT_EQ(tree.read("app/Korvalinde.KVL"), OldDefault);
        }
        // A temporary file left by a failed attempt would show up here as an extra name.
        EXPECT_EQ(test::namesIn(tree.path("projects")),
                  row.chosenExists ? std::vector<std::string>{"mine.KVL"} : std::vector<std::string>{});
    }
}

} // namespace
} // namespace kvl
