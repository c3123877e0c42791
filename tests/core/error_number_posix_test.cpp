/*
 * Provokes real system failures during CopyOneFile and checks that the first line of the prompt
 * fits the error and that the old target keeps its content. A table row puts a fault in place and
 * proves it with a trial call before the copy runs; the desktop answers Ignore, which ends the
 * copy as NotCopied. Shared pointers hold the faults, so scope decides when they are lifted. The
 * last test lowers the limit on open files instead.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>

#include "copy_test_support.h"
#include "core/folder_copy.h"
#include "faults/real_faults.h"
#include "posix_tree_support.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

// Creating a file in the folder fails with the expected errno: proof that a fault is in place.
bool creationFailsWith(const std::string& folder, int expected) {
    std::string probe = folder + "/probe";
    // O_EXCL turns a leftover probe into EEXIST, which is none of the errors expected here, so it
    // cannot pass as proof.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    int error = errno;
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }
    return error == expected;
}

// The tree: source/s holds the source file, target/ the old target t. A row's cause may change both.
struct Cause {
    const char* name;
    // Puts the fault in place; returns what keeps it there, or null when it could not be caused.
    std::function<std::shared_ptr<void>(const TempTree&, std::string& sourceName, std::string& targetFolder,
                                        std::string& targetName)>
        cause;
    // Run once the folders are open, right before the copy: a fault that must not hinder opening them.
    std::function<std::shared_ptr<void>(const std::string& targetFolder)> lastMoment;
    std::string_view firstLine;
};

// At 200 KiB it cannot fit the 64k tmpfs of the row with the full file system.
const std::string Source(200 * 1024, 's');

TEST(CopyErrorPrompt, FirstLineComesFromTheRealFailure) {
    // Some rows mount file systems; a private mount namespace keeps those mounts out of the rest
    // of the system.
    ASSERT_TRUE(faults::enterPrivateMountNamespace());
    const std::vector<Cause> causes = {
        {"permission denied (capabilities dropped)",
         [](const TempTree& t, std::string&, std::string&, std::string&) -> std::shared_ptr<void> {
             ::chmod(t.path("target").c_str(), 0555);
             // Nothing has to hold this fault, since the mode stays as set; the pointer only has
             // to be non-null to count as caused.
             return std::make_shared<int>();
         },
         [](const std::string& folder) -> std::shared_ptr<void> {
             // Capabilities let a privileged process pass over mode bits, so 0555 refuses a new
             // file only once they are dropped.
             auto fault = std::make_shared<faults::WithoutFileCapabilities>();
             return fault->dropped() && creationFailsWith(folder, EACCES) ? fault : nullptr;
         },
         "错误70#,没有访问权限"},
        {"operation not permitted (immutable folder)",
         [](const TempTree& t, std::string&, std::string&, std::string&) -> std::shared_ptr<void> {
             auto fault = std::make_shared<faults::Immutable>(t.path("target"));
             // EPERM here, like EACCES above and EROFS below, leads to the same first line.
             return fault->set() && creationFailsWith(t.path("target"), EPERM) ? fault : nullptr;
         },
         {},
         "错误70#,没有访问权限"},
        {"read-only file system",
         [](const TempTree& t, std::string&, std::string&, std::string&) -> std::shared_ptr<void> {
             auto fault = std::make_shared<faults::ReadOnlyBind>(t.path("target"));
             return fault->mounted() && creationFailsWith(t.path("target"), EROFS) ? fault : nullptr;
         },
         {},
         "错误70#,没有访问权限"},
        {"file system full",
         [](const TempTree& t, std::string&, std::string& folder, std::string&) -> std::shared_ptr<void> {
             // The tmpfs gets a folder of its own, so target/t lies outside it and can still be
             // read afterwards.
             folder = t.folder("tiny");
             auto fault = std::make_shared<faults::TinyTmpfs>(folder, "64k");
             return fault->mounted() && writingFailsWith(folder, Source.size(), ENOSPC) ? fault : nullptr;
         },
         {},
         "错误61#,磁盘已满"},
    };
    for (const Cause& row : causes) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        tree.file("source/s", Source, timeAt(2000));
        tree.file("target/t", "old", timeAt(1000));
        std::string sourceName = "s", targetFolder = tree.path("target"), targetName = "t";
        std::shared_ptr<void> fault = row.cause(tree, sourceName, targetFolder, targetName);
        ASSERT_TRUE(fault) << "the fault could not be caused";

        fs::Folder source = openFolder(tree.path("source"));
        fs::Folder target = openFolder(targetFolder);
        ScriptedDesktop desktop;
        desktop.answer(Answer::Ignore);
        CopyOutcome outcome = NotCopied;
        {
            // The late fault ends with this block, before the checks below read the tree.
            std::shared_ptr<void> late = row.lastMoment ? row.lastMoment(targetFolder) : nullptr;
            ASSERT_TRUE(late || !row.lastMoment) << "the fault could not be caused";
            outcome = CopyOneFile({source, sourceName}, {target, targetName}, targetFolder + "/" + targetName,
                                  desktop);
        }
        EXPECT_EQ(outcome, NotCopied);
        ASSERT_EQ(desktop.messages.size(), 1u);
        expectCopyErrorPrompt(desktop.messages[0], row.firstLine);
        EXPECT_EQ(tree.read("target/t"), "old");
    }
}

TEST(CopyErrorPrompt, TooManyOpenFiles) {
    TempTree tree;
    tree.file("source/s", "new", timeAt(2000));
    tree.file("target/t", "old", timeAt(1000));
    fs::Folder source = openFolder(tree.path("source"));
    fs::Folder target = openFolder(tree.path("target"));
    ScriptedDesktop desktop;
    // Two answers are queued: the first is used up by the prompt asked below, the second by the
    // copy.
    desktop.answer(Answer::Ignore);
    desktop.answer(Answer::Ignore);
    // The sanitizers' type check needs descriptors the first time it meets a type: meet it before the limit.
    Prompt& asked = desktop;
    asked.ask({});

    faults::OpenFileLimit limit;
    // Proves that the limit bites. Its result is only checked after the limit is lifted, as
    // reporting a failure may itself need a descriptor.
    int probe = ::open("/dev/null", O_RDONLY);
    int error = errno;
    CopyOutcome outcome = CopyOneFile({source, "s"}, {target, "t"}, tree.path("target/t"), desktop);
    limit.lift();
    if (probe >= 0)
        ::close(probe);

    ASSERT_EQ(probe, -1);
    ASSERT_EQ(error, EMFILE);
    EXPECT_EQ(outcome, NotCopied);
    ASSERT_EQ(desktop.messages.size(), 2u);
    // Message 0 came from the prompt asked before the limit, so the copy's own is message 1.
    EXPECT_EQ(desktop.messages[1].text, copyErrorText("错误67#,文件过多"));
    EXPECT_EQ(tree.read("target/t"), "old");
}

} // namespace
} // namespace kvl::test
