/*
 * Runs CopyOneFile against real files whose modes, owners, links and folders make it ask or fail.
 * Each test builds its source and target with Pair, queues the answers in a ScriptedDesktop before
 * the copy, then compares the outcome, the prompts and what is left on disk. Answers are used in
 * prompt order, so a script also states which step must ask or fail first. Giving a file to
 * another user or making one immutable needs a privileged run, so that set-up is checked with
 * ASSERT before the copy.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "copy_pair.h"
#include "copy_test_support.h"
#include "core/folder_copy.h"
#include "faults/real_faults.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

const fs::FileTime OldTime = PairOldTime;

struct Pair : CopyPair {
    using CopyPair::CopyPair;
    // Taken with lstat, so a link at the target shows as a link; stat would follow it and report
    // the file behind it.
    mode_t targetMode() const {
        struct stat facts {};
        ::lstat(targetPath().c_str(), &facts);
        return facts.st_mode;
    }
};

TEST(CopyOneFile, ProtectedTargetsAskFirst) {
    struct Case {
        const char* name;
        const char* fileName;
        mode_t mode;
        bool prompt;
        Answer answer;
        CopyOutcome outcome;
    };
    const Case cases[] = {
        {"read-only, OK", "a.txt", 0444, true, Answer::Ok, Copied},
        {"read-only, Cancel", "a.txt", 0444, true, Answer::Cancel, NotCopied},
        // A leading dot is part of the name: no attribute that OK could clear.
        {"a dot-file is copied without asking", ".a", 0644, false, Answer::Ok, Copied},
        {"a read-only dot-file asks as any read-only file", ".a", 0444, true, Answer::Cancel, NotCopied},
        {"writable by group only is read-only", "a.txt", 0464, true, Answer::Cancel, NotCopied},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Pair pair(row.fileName);
        ASSERT_EQ(::chmod(pair.targetPath().c_str(), row.mode), 0);
        ScriptedDesktop desktop;
        if (row.prompt)
            desktop.answer(row.answer);

        EXPECT_EQ(pair.copy(desktop), row.outcome);
        // ASSERT, since messages[0] is read next and does not exist when no prompt came.
        ASSERT_EQ(desktop.messages.size(), row.prompt ? 1u : 0u);
        if (row.prompt)
            expectAttributePrompt(desktop.messages[0], pair.targetPath());
        if (row.outcome == Copied) {
            pair.expectCopied();
            EXPECT_EQ(pair.targetMode() & 0777, 0644u) << "the copy carries the source's permissions";
        } else {
            pair.expectOld();
            EXPECT_EQ(pair.targetMode() & 0777, row.mode) << "Cancel leaves the target untouched";
        }
    }
}

// Read-only is what the running user may not write, not only the owner's bit: without the capabilities that
// override permissions, another user's file in a folder the user may write is protected, and OK gives write
// permission only where the user may give it.
TEST(CopyOneFile, AFileTheUserMayNotWriteIsProtected) {
    struct Case {
        const char* name;
        uid_t owner;
        mode_t mode;
        std::vector<Answer> answers;
        CopyOutcome outcome;
        std::vector<std::string> prompts; // "attribute" or a copy error prompt's first line
    };
    const uid_t other = 65534;
    const Case cases[] = {
        {"another's 0644 file, OK",
         other,
         0644,
         {Answer::Ok, Answer::Ignore},
         NotCopied,
         {"attribute", "错误70#,没有访问权限"}},
        {"another's 0644 file, Cancel", other, 0644, {Answer::Cancel}, NotCopied, {"attribute"}},
        {"another's 0444 file, OK",
         other,
         0444,
         {Answer::Ok, Answer::Ignore},
         NotCopied,
         {"attribute", "错误70#,没有访问权限"}},
        {"one's own 0444 file, OK", 0, 0444, {Answer::Ok}, Copied, {"attribute"}},
        {"another's 0666 file may be written", other, 0666, {}, Copied, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Pair pair("a.txt");
        // Done before the capabilities are dropped, as giving a file to uid 65534 is a privileged
        // act. The group gets the same number, so that it is not the running user's either.
        ASSERT_EQ(::chown(pair.targetPath().c_str(), row.owner, row.owner), 0);
        ASSERT_EQ(::chmod(pair.targetPath().c_str(), row.mode), 0);
        ScriptedDesktop desktop;
        for (Answer answer : row.answers)
            desktop.answer(answer);
        faults::WithoutFileCapabilities dropped;
        ASSERT_TRUE(dropped.dropped());
        // Only the 0666 row may be writable here: 0644 and 0444 give others no write bit, and uid
        // 0 without its capabilities is held to the owner bits of its own 0444 file. AT_EACCESS
        // judges by the effective ids, as opening the file would.
        ASSERT_EQ(::faccessat(AT_FDCWD, pair.targetPath().c_str(), W_OK, AT_EACCESS) == 0, row.mode == 0666)
            << "the permissions, not the capabilities, decide";

        EXPECT_EQ(pair.copy(desktop), row.outcome);
        dropped.restore();
        ASSERT_EQ(desktop.messages.size(), row.prompts.size());
        for (std::size_t i = 0; i < row.prompts.size(); ++i) {
            if (row.prompts[i] == "attribute")
                expectAttributePrompt(desktop.messages[i], pair.targetPath());
            else
                expectCopyErrorPrompt(desktop.messages[i], row.prompts[i]);
        }
        struct stat facts {};
        ASSERT_EQ(::stat(pair.targetPath().c_str(), &facts), 0);
        if (row.outcome == Copied) {
            pair.expectCopied();
        } else {
            pair.expectOld();
            // The folder's permissions would let the user put a new file in place of this one, but
            // that file would belong to the running user; the owner tells the two apart.
            EXPECT_EQ(facts.st_uid, row.owner) << "the file still belongs to its owner";
            EXPECT_EQ(facts.st_mode & 0777, row.mode);
        }
    }
}

TEST(CopyOneFile, LinkAtTheTargetIsReplacedNotWrittenThrough) {
    Pair pair("a.txt", false);
    std::string outside = pair.tree.file("outside/victim", "precious", OldTime);
    std::filesystem::create_symlink(outside, pair.targetPath());
    ScriptedDesktop desktop;

    EXPECT_EQ(pair.copy(desktop), Copied);
    EXPECT_TRUE(desktop.messages.empty());
    // New contents alone would not prove a replacement, since reading through a link gives the
    // victim's contents. The file type here, with the victim's contents and time below, tells the
    // two apart.
    EXPECT_TRUE(S_ISREG(pair.targetMode()));
    EXPECT_EQ(pair.tree.read("target/a.txt"), "new contents");
    EXPECT_EQ(pair.tree.read("outside/victim"), "precious");
    EXPECT_EQ(pair.tree.facts("outside/victim").modified, OldTime);
}

TEST(CopyOneFile, IgnoreAfterTheClearKeepsTheAttributesCleared) {
    Pair pair("a.txt");
    ASSERT_EQ(::chmod(pair.targetPath().c_str(), 0444), 0);
    // A frozen folder takes no new entry, while the mode of a file in it can still change.
    faults::Immutable frozen(pair.tree.path("target"));
    ASSERT_TRUE(frozen.set());
    ScriptedDesktop desktop;
    // Ok goes to the attribute prompt, Ignore to the error of the copy that the frozen folder then
    // refuses.
    desktop.answer(Answer::Ok);
    desktop.answer(Answer::Ignore);

    EXPECT_EQ(pair.copy(desktop), NotCopied);
    ASSERT_EQ(desktop.messages.size(), 2u);
    EXPECT_EQ(desktop.messages[1].text, copyErrorText("错误70#,没有访问权限"));
    // 0444 with the owner's write bit 0200 added is 0644: the clear is not undone when the copy
    // after it fails.
    EXPECT_EQ(pair.targetMode() & 0777, 0644u);
    EXPECT_EQ(pair.tree.read("target/a.txt"), "old");
}

TEST(CopyOneFile, RetryRunsTheFailedStepAgainWithEachPromptFromItsOwnFailure) {
    Pair pair("a.txt");
    std::string source = pair.tree.path("source/a.txt");
    std::string aside = pair.tree.path("aside");
    auto frozen = std::make_unique<faults::Immutable>(pair.tree.path("target"));
    ASSERT_TRUE(frozen->set());
    ScriptedDesktop desktop;
    // The first attempt fails on the frozen folder with 70. This answer cures that and moves the
    // source away, so the second attempt gives 53; the next answer moves it back and the third
    // attempt copies. A prompt text kept from the first failure would show 70 twice.
    desktop.answer(Answer::Retry, [&] {
        frozen.reset();
        ASSERT_EQ(std::rename(source.c_str(), aside.c_str()), 0);
    });
    desktop.answer(Answer::Retry, [&] { ASSERT_EQ(std::rename(aside.c_str(), source.c_str()), 0); });

    EXPECT_EQ(pair.copy(desktop), Copied);
    ASSERT_EQ(desktop.messages.size(), 2u);
    EXPECT_EQ(desktop.messages[0].text, copyErrorText("错误70#,没有访问权限"));
    EXPECT_EQ(desktop.messages[1].text, copyErrorText("错误53#,文件找不到"));
    EXPECT_EQ(pair.tree.read("target/a.txt"), "new contents");
}

TEST(CopyOneFile, RetryAtTheExistenceTestAndAtTheClear) {
    struct Case {
        const char* name;
        bool lockFolder; // the existence test fails; else the clear fails
    };
    for (const Case row : {Case{"existence test", true}, Case{"attribute clear", false}}) {
        SCOPED_TRACE(row.name);
        Pair pair("a.txt");
        ASSERT_EQ(::chmod(pair.targetPath().c_str(), 0444), 0);
        std::string folder = pair.tree.path("target");
        std::unique_ptr<faults::Immutable> frozen;
        std::unique_ptr<faults::WithoutFileCapabilities> withoutCapabilities;
        if (row.lockFolder) {
            // Mode 0600 lacks the search bit, so names in the folder cannot be looked up, but only
            // once the capabilities that override this are dropped.
            ASSERT_EQ(::chmod(folder.c_str(), 0600), 0);
            withoutCapabilities = std::make_unique<faults::WithoutFileCapabilities>();
            ASSERT_TRUE(withoutCapabilities->dropped());
            struct stat facts {};
            ASSERT_NE(::stat(pair.targetPath().c_str(), &facts), 0);
            ASSERT_EQ(errno, EACCES);
        } else {
            // An immutable file refuses a mode change even from a privileged user, while it can
            // still be found and its mode read, so the clear is the step that fails.
            frozen = std::make_unique<faults::Immutable>(pair.targetPath());
            ASSERT_TRUE(frozen->set());
            ASSERT_NE(::chmod(pair.targetPath().c_str(), 0444), 0);
            ASSERT_EQ(errno, EPERM);
        }
        ScriptedDesktop desktop;
        // One cure serves both rows: reset on an empty pointer does nothing, and 0755 gives the
        // folder its search bit back.
        auto cure = [&] {
            withoutCapabilities.reset();
            frozen.reset();
            ::chmod(folder.c_str(), 0755);
        };
        // A failed existence test comes before the attributes are known, so Retry is queued first
        // and the attribute prompt follows the cure. A failed clear comes after Ok, and its Retry
        // does not ask for Ok again, so both rows end with two messages.
        if (row.lockFolder) {
            desktop.answer(Answer::Retry, cure);
            desktop.answer(Answer::Ok);
        } else {
            desktop.answer(Answer::Ok);
            desktop.answer(Answer::Retry, cure);
        }

        EXPECT_EQ(pair.copy(desktop), Copied);
        ASSERT_EQ(desktop.messages.size(), 2u);
        const MessageBoxRequest& failure = desktop.messages[row.lockFolder ? 0 : 1];
        EXPECT_EQ(failure.text, copyErrorText("错误70#,没有访问权限"));
        expectAttributePrompt(desktop.messages[row.lockFolder ? 1 : 0], pair.targetPath());
        EXPECT_EQ(pair.tree.read("target/a.txt"), "new contents");
    }
}

} // namespace
} // namespace kvl::test
