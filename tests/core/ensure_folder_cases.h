// EnsureFolder over a table of target trees, each with the answers its prompts get and what it must end with.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "copy_test_support.h"
#include "core/folder_copy.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {

// The target root is tree/target/, as a walk hands it on.
struct EnsureFolderCase {
    const char* name;
    std::function<void(const TempTree&)> make;
    const char* folder;          // below the root, '/' separated, with its trailing separator
    std::vector<Answer> answers; // to the folder error prompt, in order
    bool folderThere;            // what EnsureFolder answers
    bool existsAfter;            // as a real folder below the root
};

// Each row runs three times: as the walk asks with nothing read ahead, with the folder as the read-ahead
// opened it where it could, and from the folder above as the walk keeps it open; all must answer alike.
inline void expectEnsureFolder(const EnsureFolderCase& row) {
    enum class Asked { ByPath, OpenedAhead, FromTheFolderAbove };
    for (Asked asked : {Asked::ByPath, Asked::OpenedAhead, Asked::FromTheFolderAbove}) {
        SCOPED_TRACE(std::string(row.name) + (asked == Asked::OpenedAhead          ? ", opened ahead"
                                              : asked == Asked::FromTheFolderAbove ? ", from the folder above"
                                                                                   : ""));
        TempTree tree;
        const std::string root = tree.folder("target") + fs::FolderSeparator;
        row.make(tree);
        ScriptedDesktop desktop;
        for (Answer answer : row.answers)
            desktop.answer(answer);
        const std::string folder = separated(row.folder);
        const std::string path = root + folder;
        fs::NativeError error = 0;
        const fs::Folder ahead =
            asked == Asked::OpenedAhead ? fs::Folder::openBelow(root, folder, error) : fs::Folder();
        const std::size_t cut = folder.find_last_of(fs::FolderSeparator, folder.size() - 2);
        const std::string above = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
        const fs::Folder from =
            asked == Asked::FromTheFolderAbove ? fs::Folder::openBelow(root, above, error) : fs::Folder();
        TargetPlace place{ahead.isOpen() ? &ahead : nullptr, from.isOpen() ? &from : nullptr,
                          std::string_view(folder).substr(above.size())};

        EXPECT_EQ(EnsureFolder(root, path, desktop, place), row.folderThere);
        ASSERT_EQ(desktop.messages.size(), row.answers.size());
        for (const MessageBoxRequest& prompt : desktop.messages) {
            EXPECT_EQ(prompt.text, folderErrorText(path));
            EXPECT_EQ(prompt.buttons, Buttons::RetryCancel);
            EXPECT_EQ(prompt.defaultButton, Answer::Cancel);
            EXPECT_EQ(prompt.icon, Icon::None);
            EXPECT_FALSE(prompt.title.has_value());
        }
        EXPECT_EQ(fs::folderBelowExists(root, folder), row.existsAfter);
        EXPECT_TRUE(namesIn(tree.path("outside/b")).empty()) << "nothing may be made outside the tree";
    }
}

} // namespace kvl::test
