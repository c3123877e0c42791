// Folders the update makes, through the command line: never open to more users than their source, at any
// moment of the run, and at its end with the source's permissions, owner, attributes and time.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "support/another_user_posix.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

const fs::FileTime FileTime = timeAt(1'700'000'000, 7);

struct stat statOf(const std::string& path) {
    struct stat facts {};
    EXPECT_EQ(::stat(path.c_str(), &facts), 0) << path;
    return facts;
}

fs::FileTime folderTime(const std::string& path) {
    const struct stat facts = statOf(path);
    return timeAt(facts.st_mtim.tv_sec, facts.st_mtim.tv_nsec);
}

void setFolderTime(const std::string& path, fs::FileTime time) {
    const struct timespec times[2] = {{time.seconds, static_cast<long>(time.nanoseconds)},
                                      {time.seconds, static_cast<long>(time.nanoseconds)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// The output of a listing command on the source and on the target, which must be the same.
bool sameListing(const std::string& command, const std::string& source, const std::string& target) {
    return std::system(("test \"$(" + command + " \"" + source + "\" | tail -n +2)\" = \"$(" + command +
                        " \"" + target + "\" | tail -n +2)\"")
                           .c_str()) == 0;
}

struct MadeFolder {
    const char* name;
    const char* path; // below both roots
    const char* make; // shell command run on the source's path ($0)
    bool othersMayRead;
};

// Deepest first, as a folder's time is set after what is made in it.
const MadeFolder Folders[] = {
    {"a private folder below a made one", "open/private", "chmod 0700 \"$0\"", false},
    {"a folder anyone may read", "open", "chmod 0755 \"$0\"", true},
    {"a read-only folder", "read only", "chmod 0555 \"$0\"", true},
    // Mode 0750 by its mask, but the owning group's own entry gives nothing.
    {"a folder whose ACL gives its group nothing", "acl", "chmod 0700 \"$0\" && setfacl -m u:1234:rx \"$0\"",
     false},
    {"a private folder whose default ACL gives a user more", "default acl",
     "chmod 0700 \"$0\" && setfacl -d -m u:1234:rwx \"$0\"", false},
    {"another's folder with a user attribute", "owned",
     "chown 1234:4321 \"$0\" && chmod 0750 \"$0\" && setfattr -n user.origin -v camera \"$0\"", false},
};

TEST(CommandLineMadeFolders, ArriveWithTheirSourcesPermissionsOwnerAttributesAndTime) {
    TempTree tree;
    std::int64_t seconds = 1'500'000'000;
    for (const MadeFolder& row : Folders) {
        tree.file(std::string("src/") + row.path + "/f.txt", "bytes", FileTime);
        ASSERT_EQ(
            std::system(
                ("sh -c '" + std::string(row.make) + "' \"" + tree.path("src/") + row.path + "\"").c_str()),
            0)
            << row.name;
    }
    for (const MadeFolder& row : Folders)
        setFolderTime(tree.path("src/") + row.path, timeAt(seconds += 1000, 123'456'789));
    tree.folder("dst");

    CliCall call;
    call.arguments = {"update", tree.path("src"), tree.path("dst")};
    CliResult result = runCli(call);

    ASSERT_EQ(result.status, 0) << result.out << result.err;
    for (const MadeFolder& row : Folders) {
        SCOPED_TRACE(row.name);
        const std::string source = tree.path("src/") + row.path;
        const std::string target = tree.path("dst/") + row.path;
        EXPECT_EQ(tree.read(std::string("dst/") + row.path + "/f.txt"), "bytes");
        EXPECT_EQ(errorAsAnotherUser(source, true), row.othersMayRead ? 0 : EACCES);
        EXPECT_EQ(errorAsAnotherUser(target, true), row.othersMayRead ? 0 : EACCES);
        const struct stat from = statOf(source);
        const struct stat to = statOf(target);
        EXPECT_EQ(to.st_mode & 07777, from.st_mode & 07777);
        EXPECT_EQ(to.st_uid, from.st_uid);
        EXPECT_EQ(to.st_gid, from.st_gid);
        EXPECT_TRUE(sameListing("getfacl -cp", source, target)) << "the ACLs differ";
        EXPECT_TRUE(sameListing("getfattr --absolute-names -d -m '^user\\.'", source, target))
            << "the user attributes differ";
        EXPECT_EQ(folderTime(target), folderTime(source));
    }
    // The target root was there before: left as it was.
    EXPECT_EQ(statOf(tree.path("dst")).st_mode & 07777, 0755u);
}

// A made folder is private until its files and subfolders are in: stopped in the middle of a copy, no folder
// of the target gives others a bit its source does not, and the interrupted run still gives each its own.
TEST(CommandLineMadeFolders, AnUpdateStoppedMidwayLeavesNoMadeFolderWiderThanItsSource) {
    struct Shape {
        const char* path;
        mode_t mode;
    };
    const Shape shapes[] = {{"a", 0755}, {"a/private", 0700}, {"b", 0750}, {"b/read only", 0555},
                            {"c", 0711}, {"c/shut", 0700},    {"d", 0705}, {"d/open", 0777}};
    constexpr int FilesPerFolder = 12;
    TempTree tree;
    for (const Shape& shape : shapes)
        for (int file = 0; file < FilesPerFolder; ++file)
            tree.file(std::string("src/") + shape.path + "/f" + std::to_string(file) + ".bin",
                      std::string(4096, 'x'), FileTime);
    for (auto shape = std::rbegin(shapes); shape != std::rend(shapes); ++shape)
        ASSERT_EQ(::chmod((tree.path("src/") + shape->path).c_str(), shape->mode), 0);
    tree.folder("dst");
    auto expectNoneWider = [&](bool finished) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(shape.path);
            const std::string target = tree.path("dst/") + shape.path;
            struct stat facts {};
            if (::stat(target.c_str(), &facts) != 0)
                continue;
            const mode_t mode = facts.st_mode & 07777;
            // The owner's own bits aside: the owner could give them itself.
            EXPECT_EQ(mode & ~shape.mode & 077, 0u) << std::oct << mode << " made of " << shape.mode;
            if (finished) {
                EXPECT_EQ(mode, shape.mode);
            }
            if (errorAsAnotherUser(tree.path("src/") + shape.path, true) != 0) {
                EXPECT_EQ(errorAsAnotherUser(target, true), EACCES);
            }
        }
    };
    CliCall call;
    call.arguments = {"update", tree.path("src"), tree.path("dst")};
    // The program stops itself once its 50th copy is in place, among the folders of the second level: the
    // bytes of copies are made ahead of the walk, each put in place by a link in the walk's order.
    call.withFaultShim = true;
    call.environment = {"KVL_FAULT=linkat:4:0:49:1:AT_EMPTY_PATH"};
    CliProcess process(call);
    ASSERT_TRUE(process.waitUntilStopped());

    {
        SCOPED_TRACE("stopped mid-copy");
        expectNoneWider(false);
        EXPECT_TRUE(tree.exists("dst/a/private")) << "stopped before the second level was reached";
    }
    process.sendSignal(SIGINT);
    process.sendSignal(SIGCONT);
    CliResult result = process.finish();

    EXPECT_EQ(result.status, 3) << result.err;
    SCOPED_TRACE("after the interrupt");
    expectNoneWider(true);
}

} // namespace
} // namespace kvl::test
