/*
 * Checks that CopyOneFile reports failures caused by its arguments alone with the right first
 * line. A row changes the names or the folder handed to the copy after a common tree has been
 * built. Ignore answers the prompt, so one failure gives one message and NotCopied, with the old
 * target unchanged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "copy_test_support.h"
#include "core/folder_copy.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

// The tree: source/s holds the source file, target/ the old target t. A row changes what the copy is given.
struct Cause {
    const char* name;
    std::function<void(const TempTree&, std::string& sourceName, std::string& targetFolder,
                       std::string& targetName)>
        cause;
    std::string_view firstLine;
    std::vector<std::string> targetNames; // what target/ holds afterwards: no temporary file is left
};

TEST(CopyErrorPrompt, FirstLineComesFromTheFailure) {
    const std::vector<Cause> causes = {
        {"missing source",
         [](const TempTree&, std::string& source, std::string&, std::string&) { source = "gone"; },
         "错误53#,文件找不到",
         {"t"}},
        {"missing target folder",
         [](const TempTree& t, std::string&, std::string& folder, std::string&) {
             // The folder is not made, so opening it below cannot succeed, and the failure has to
             // surface as the copy's prompt.
             folder = t.path("target/missing");
         },
         "错误76#,找不到路径",
         {"t"}},
        {"target path is a folder",
         [](const TempTree& t, std::string&, std::string&, std::string& target) {
             target = "folder";
             // With something inside, the folder cannot be removed as an empty one to make room
             // for the file.
             t.folder("target/folder/inner");
         },
         "错误75#,路径/文件访问错误",
         {"folder", "t"}},
    };
    for (const Cause& row : causes) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        tree.file("source/s", std::string(200 * 1024, 's'), timeAt(2000));
        tree.file("target/t", "old", timeAt(1000));
        std::string sourceName = "s", targetFolder = tree.path("target"), targetName = "t";
        row.cause(tree, sourceName, targetFolder, targetName);

        fs::Folder source = openFolder(tree.path("source"));
        fs::Folder target = openFolder(targetFolder);
        ScriptedDesktop desktop;
        desktop.answer(Answer::Ignore);
        CopyOutcome outcome = CopyOneFile({source, sourceName}, {target, targetName},
                                          targetFolder + fs::FolderSeparator + targetName, desktop);

        EXPECT_EQ(outcome, NotCopied);
        ASSERT_EQ(desktop.messages.size(), 1u);
        expectCopyErrorPrompt(desktop.messages[0], row.firstLine);
        // Checked even when the copy was aimed at another name or folder.
        EXPECT_EQ(tree.read("target/t"), "old");
        // The row lists its names in the order namesIn gives them: "folder" before "t".
        EXPECT_EQ(namesIn(tree.path("target")), row.targetNames);
    }
}

} // namespace
} // namespace kvl::test
