// What arrives is never wider than its source: folders made private until their subtree is in, then given the
// source's mode and time; files with their ACLs, user attributes and (as root) owner; holes kept; and onto a
// stick that holds none of it the copy still succeeds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "faults/fuse_images.h"
#include "support/another_user_posix.h"
#include "update_fixture.h"

namespace kvl::test {
namespace {

const fs::FileTime T1 = timeAt(1'600'000'000, 111'111'111);
const fs::FileTime T2 = timeAt(1'700'000'000, 222'222'222);

int run(const std::string& command) {
    return std::system(command.c_str());
}

mode_t modeOf(const std::string& path) {
    struct stat facts {};
    EXPECT_EQ(::stat(path.c_str(), &facts), 0) << path;
    return facts.st_mode & 07777;
}

fs::FileTime folderTime(const std::string& path) {
    struct stat facts {};
    EXPECT_EQ(::stat(path.c_str(), &facts), 0) << path;
    return timeAt(facts.st_mtim.tv_sec, facts.st_mtim.tv_nsec);
}

void setFolderTime(const std::string& path, fs::FileTime time) {
    const struct timespec times[2] = {{time.seconds, static_cast<long>(time.nanoseconds)},
                                      {time.seconds, static_cast<long>(time.nanoseconds)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::string attribute(const std::string& path, const char* name) {
    char value[256];
    ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string() : std::string(value, static_cast<std::size_t>(size));
}

struct Private {
    const char* name;
    const char* path; // below both roots
    bool folder;
    const char* make; // shell command run on the source's path ($0)
};

TEST(KeptPermissions, WhatOthersCannotReadInTheSourceTheyCannotReadInTheTarget) {
    const Private rows[] = {
        {"a private folder", "private", true, "chmod 0700 \"$0\""},
        {"a private folder below a made one", "made/private", true, "chmod 0700 \"$0\""},
        {"a folder whose ACL gives its group nothing", "acl folder", true,
         "chmod 0700 \"$0\" && setfacl -m u:1234:rx \"$0\""},
        // Mode 0660 by its mask, but the owning group's own entry gives nothing.
        {"a file whose ACL gives its group nothing", "acl.txt", false,
         "chmod 0600 \"$0\" && setfacl -m u:1234:rw \"$0\""},
    };
    Trees trees;
    trees.tree.file("src/public.txt", "anyone", T2);
    for (const Private& row : rows) {
        if (row.folder)
            trees.tree.file(std::string("src/") + row.path + "/secret.txt", "secret", T2);
        else
            trees.tree.file(std::string("src/") + row.path, "secret", T2);
        ASSERT_EQ(run("sh -c '" + std::string(row.make) + "' '" +
                      trees.tree.path(std::string("src/") + row.path) + "'"),
                  0)
            << row.name;
    }

    trees.update();

    ASSERT_EQ(errorAsAnotherUser(trees.target("public.txt"), false), 0) << "the other user reads nothing";
    for (const Private& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(errorAsAnotherUser(trees.source(row.path), row.folder), EACCES);
        EXPECT_EQ(errorAsAnotherUser(trees.target(row.path), row.folder), EACCES);
        EXPECT_EQ(modeOf(trees.target(row.path)), modeOf(trees.source(row.path)));
        EXPECT_EQ(run("test \"$(getfacl -cp '" + trees.source(row.path) + "')\" = \"$(getfacl -cp '" +
                      trees.target(row.path) + "')\""),
                  0);
    }
}

TEST(KeptPermissions, UserAttributesAndAsRootOwnerAndGroupArriveWithTheFile) {
    Trees trees;
    trees.tree.file("src/tagged.txt", "tagged", T2);
    const std::string source = trees.source("tagged.txt");
    ASSERT_EQ(::setxattr(source.c_str(), "user.origin", "camera 7", 8, 0), 0);
    ASSERT_EQ(::chown(source.c_str(), 1234, 4321), 0);
    ASSERT_EQ(::chmod(source.c_str(), 04750), 0);

    trees.update();

    const std::string target = trees.target("tagged.txt");
    EXPECT_EQ(attribute(target, "user.origin"), "camera 7");
    struct stat facts {};
    ASSERT_EQ(::stat(target.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_uid, 1234u);
    EXPECT_EQ(facts.st_gid, 4321u);
    EXPECT_EQ(facts.st_mode & 07777, 04750u) << "the set-user-id bit survives the change of owner";
}

// Made 0700 first, each folder is given its source's mode and time only when nothing more goes into it: a
// folder made in it later would move its time, and one without the owner's write bit could take none.
TEST(KeptPermissions, AFolderTheUpdateMakesTakesItsSourcesModeAndTimeOnceItsSubtreeIsIn) {
    struct Folder {
        const char* path;
        mode_t mode;
        fs::FileTime time;
    };
    const Folder folders[] = {
        {"shared", 0750, T1},
        {"shared/read only", 0555, timeAt(1'500'000'000, 5)},
        {"shared/read only/deep", 0700, timeAt(1'400'000'000, 999'999'999)},
        {"shared/read only/deep/deeper", 0755, T2},
    };
    Trees trees;
    trees.tree.file("src/shared/read only/deep/deeper/file.txt", "bytes", T2);
    trees.tree.file("src/shared/read only/inner.txt", "inner", T2);
    // Deepest first, as each folder's time moves with what is made in it.
    for (auto folder = std::rbegin(folders); folder != std::rend(folders); ++folder) {
        const std::string path = trees.source(folder->path);
        setFolderTime(path, folder->time);
        ASSERT_EQ(::chmod(path.c_str(), folder->mode), 0);
    }

    trees.update();

    EXPECT_EQ(trees.window.lines(),
              (std::vector<std::string>{
                  line("√更新正确 ", trees.source("shared/read only/inner.txt")),
                  line("√更新正确 ", trees.source("shared/read only/deep/deeper/file.txt"))}));
    for (const Folder& folder : folders) {
        SCOPED_TRACE(folder.path);
        EXPECT_EQ(modeOf(trees.target(folder.path)), folder.mode);
        EXPECT_EQ(folderTime(trees.target(folder.path)), folder.time);
    }
    // A folder that was there before is left as it was.
    EXPECT_EQ(modeOf(trees.roots.TargetRoot), 0755u);
    for (auto folder = std::rbegin(folders); folder != std::rend(folders); ++folder)
        ::chmod(trees.target(folder->path).c_str(), 0755);
}

TEST(KeptPermissions, ASparseImageArrivesWithItsHoles) {
    Trees trees;
    const std::string source = trees.tree.file("src/disk.img", "", T1);
    const off_t length = 5LL << 30;
    const std::string data(1 << 20, 'd');
    int fd = ::open(source.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // A megabyte at the start, one in the middle, and a hole at the end.
    ASSERT_EQ(::pwrite(fd, data.data(), data.size(), 0), static_cast<ssize_t>(data.size()));
    ASSERT_EQ(::pwrite(fd, data.data(), data.size(), 3LL << 30), static_cast<ssize_t>(data.size()));
    ASSERT_EQ(::ftruncate(fd, length), 0);
    ::close(fd);
    ASSERT_EQ(fs::setModifiedTime(source, T2), 0);
    struct stat facts {};
    ASSERT_EQ(::stat(source.c_str(), &facts), 0);
    if (facts.st_blocks * 512 >= length)
        GTEST_SKIP() << "the temporary folder's file system keeps no holes";

    trees.update();

    ASSERT_EQ(trees.window.lines(), std::vector<std::string>{line("√更新正确 ", source)});
    const std::string target = trees.target("disk.img");
    ASSERT_EQ(::stat(target.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_size, length);
    EXPECT_LE(facts.st_blocks * 512, 4 << 20) << "the holes were filled";
    std::string read(data.size(), '\0');
    fd = ::open(target.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    for (off_t at : {off_t{0}, off_t{3LL << 30}}) {
        EXPECT_EQ(::pread(fd, read.data(), read.size(), at), static_cast<ssize_t>(read.size()));
        EXPECT_EQ(read, data) << "at " << at;
    }
    char end = 'x';
    EXPECT_EQ(::pread(fd, &end, 1, length - 1), 1);
    EXPECT_EQ(end, '\0');
    ::close(fd);
}

// fusefat keeps no modes, no ACLs and no extended attributes: the copy carries what the stick holds.
TEST(KeptPermissions, OntoAStickThatHoldsNoneOfItTheCopyStillSucceeds) {
    Trees trees;
    trees.tree.file("src/notes/acl.txt", "acl", T2);
    trees.tree.file("src/notes/tagged.txt", "tagged", T2);
    ASSERT_EQ(run("setfacl -m u:1234:r " + trees.source("notes/acl.txt")), 0);
    ASSERT_EQ(::setxattr(trees.source("notes/tagged.txt").c_str(), "user.origin", "x", 1, 0), 0);
    ASSERT_EQ(::chown(trees.source("notes/tagged.txt").c_str(), 1234, 4321), 0);
    ASSERT_EQ(::chmod(trees.source("notes").c_str(), 0700), 0);
    faults::FuseImage stick(faults::ImageKind::Fat16, trees.tree.folder("stick"));
    ASSERT_FALSE(stick.toolMissing()) << stick.refusal();
    if (!stick.mounted())
        GTEST_SKIP() << stick.refusal();
    trees.roots.TargetRoot = NormalizeFolder(stick.folder());

    trees.update();

    EXPECT_EQ(trees.window.lines(),
              (std::vector<std::string>{line("√更新正确 ", trees.source("notes/acl.txt")),
                                        line("√更新正确 ", trees.source("notes/tagged.txt"))}));
    EXPECT_TRUE(trees.desktop.messages.empty());
    EXPECT_EQ(trees.tree.read("stick/notes/acl.txt"), "acl");
    EXPECT_EQ(trees.tree.read("stick/notes/tagged.txt"), "tagged");
}

} // namespace
} // namespace kvl::test
