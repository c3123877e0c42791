/*
 * Runs CopyOneFile on Windows against targets with attributes set and against files held open.
 * Each test sets the state, queues answers in prompt order, copies, and compares the outcome, the
 * prompts and the attributes left behind. The attribute checks mask with 7, which is read-only
 * (1), hidden (2) and system (4) together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "copy_pair.h"
#include "core/folder_copy.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"
#include "windows_test_support.h"

namespace kvl::test {
namespace {

using Pair = CopyPair;

TEST(WindowsCopyOneFile, ReadOnlyHiddenAndSystemTargetsAskFirstTheArchiveBitDoesNot) {
    struct Row {
        const char* name;
        const char* fileName;
        DWORD attributes;
        bool prompt;
        Answer answer;
        CopyOutcome outcome;
    };
    const Row rows[] = {
        {"archive only", "a.txt", FILE_ATTRIBUTE_ARCHIVE, false, Answer::Ok, Copied},
        {"read-only, OK", "a.txt", FILE_ATTRIBUTE_READONLY, true, Answer::Ok, Copied},
        {"read-only, Cancel", "a.txt", FILE_ATTRIBUTE_READONLY, true, Answer::Cancel, NotCopied},
        {"hidden, OK", "a.txt", FILE_ATTRIBUTE_HIDDEN, true, Answer::Ok, Copied},
        {"hidden, Cancel", "a.txt", FILE_ATTRIBUTE_HIDDEN, true, Answer::Cancel, NotCopied},
        {"system, OK", "a.txt", FILE_ATTRIBUTE_SYSTEM, true, Answer::Ok, Copied},
        {"system and archive, Cancel", "a.txt", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE, true,
         Answer::Cancel, NotCopied},
        {"a dot name is no hidden file here", ".a", FILE_ATTRIBUTE_NORMAL, false, Answer::Ok, Copied},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Pair pair(row.fileName);
        setAttributes(pair.targetPath(), row.attributes);
        ScriptedDesktop desktop;
        if (row.prompt)
            desktop.answer(row.answer);

        EXPECT_EQ(pair.copy(desktop), row.outcome);
        ASSERT_EQ(desktop.messages.size(), row.prompt ? 1u : 0u);
        if (row.prompt)
            expectAttributePrompt(desktop.messages[0], pair.targetPath());
        if (row.outcome == Copied) {
            pair.expectCopied();
            EXPECT_EQ(attributesOf(pair.targetPath()) & 7u, 0u);
        } else {
            pair.expectOld();
            // The mask drops the archive bit, which does not count as protection: system and
            // archive is 0x24, and 0x24 & 7 leaves 4, so Cancel must leave 4 here.
            EXPECT_EQ(attributesOf(pair.targetPath()) & 7u, row.attributes & 7u);
        }
        // Windows does not delete a read-only file, so the attributes are reset before the tree is
        // removed at the end of the row.
        setAttributes(pair.targetPath(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(WindowsCopyOneFile, HiddenAndSystemSourcesAreCopiedWithTheirAttributes) {
    for (DWORD attributes : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM}}) {
        SCOPED_TRACE(attributes);
        Pair pair("a.txt", false);
        setAttributes(pair.sourcePath(), attributes);
        ScriptedDesktop desktop;
        EXPECT_EQ(pair.copy(desktop), Copied);
        EXPECT_TRUE(desktop.messages.empty());
        pair.expectCopied();
        // The target did not exist before, so these bits can only have come with the copy from the
        // source.
        EXPECT_EQ(attributesOf(pair.targetPath()) & 7u, attributes);
        setAttributes(pair.targetPath(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(WindowsCopyOneFile, IgnoreAfterTheClearKeepsTheAttributesCleared) {
    Pair pair;
    setAttributes(pair.targetPath(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    // Holding the source open leaves the target's attributes free to change: Ok clears them, then
    // the copy itself fails with 70 and takes the Ignore.
    HeldOpen held(pair.sourcePath());
    ASSERT_TRUE(held.held());
    ScriptedDesktop desktop;
    desktop.answer(Answer::Ok);
    desktop.answer(Answer::Ignore);

    EXPECT_EQ(pair.copy(desktop), NotCopied);
    ASSERT_EQ(desktop.messages.size(), 2u);
    EXPECT_EQ(desktop.messages[1].text, copyErrorText("错误70#,没有访问权限"));
    EXPECT_EQ(attributesOf(pair.targetPath()) & 7u, 0u);
    pair.expectOld();
}

TEST(WindowsCopyOneFile, RetryRunsTheCopyAgainWithEachPromptFromItsOwnFailure) {
    Pair pair;
    const std::wstring source = wide(pair.sourcePath());
    const std::wstring aside = wide(pair.tree.path("aside"));
    // Held by pointer so that the first answer can release the target while CopyOneFile waits. The
    // same answer moves the source away, so the attempts give 70, then 53, and the third copies
    // once the source is back.
    auto held = std::make_unique<HeldOpen>(pair.targetPath());
    ASSERT_TRUE(held->held());
    ScriptedDesktop desktop;
    desktop.answer(Answer::Retry, [&] {
        held.reset();
        ASSERT_TRUE(::MoveFileW(source.c_str(), aside.c_str()));
    });
    desktop.answer(Answer::Retry, [&] { ASSERT_TRUE(::MoveFileW(aside.c_str(), source.c_str())); });

    EXPECT_EQ(pair.copy(desktop), Copied);
    ASSERT_EQ(desktop.messages.size(), 2u);
    EXPECT_EQ(desktop.messages[0].text, copyErrorText("错误70#,没有访问权限"));
    EXPECT_EQ(desktop.messages[1].text, copyErrorText("错误53#,文件找不到"));
    pair.expectCopied();
    EXPECT_EQ(namesIn(pair.tree.path("target")), std::vector<std::string>{"a.txt"});
}

} // namespace
} // namespace kvl::test
