/*
 * Checks that a copy onto an existing file either finishes whole or leaves the old target's bytes,
 * time and folder as they were. Failures come from real faults, such as a full tmpfs or an
 * immutable file, or from a shim that counts, fails, shortens or hooks chosen system calls. Copy
 * builds the tree and runs the copy, with a prompt or without. Shim rules outlast the call that
 * arms them, so a test arms, copies, reads the fired counts and only then disarms. Several tests
 * run twice: with an unnamed file and, where that is refused, through a temporary name.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "copy_test_support.h"
#include "core/folder_copy.h"
#include "faults/fault_control.h"
#include "faults/real_faults.h"
#include "posix_tree_support.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

// The nanosecond parts are not zero, so a copy that kept the time only to whole seconds would not
// compare equal.
const fs::FileTime SourceTime = timeAt(1'700'000'000, 987'654'321);
const fs::FileTime OldTime = timeAt(1'600'000'000, 123);
const std::string OldBytes = "the old target, which must survive";

std::string sourceBytes(std::size_t length) {
    std::string bytes(length, '\0');
    // 7919 % 26 is 15, which shares no factor with 26, so the letters run a, p, e, t and on
    // through all 26 before they repeat. Data shifted by 64 KiB, which is 16 places in that cycle,
    // therefore shows up as a difference.
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7919) % 26);
    return bytes;
}

// source/f and an older <target folder>/f.
struct Copy {
    TempTree tree;
    std::string targetFolder;
    std::string source;

    // Makes the source and the target folder only. The old target needs its own call to
    // writeOldTarget, so that a test can also copy to a missing target. makeTargetFolder runs
    // here, before that call, and may mount a file system first.
    Copy(std::size_t length, std::function<std::string(const TempTree&)> makeTargetFolder = {})
        : source(sourceBytes(length)) {
        tree.file("source/f", source, SourceTime);
        targetFolder = makeTargetFolder ? makeTargetFolder(tree) : tree.folder("target");
    }
    std::string target() const { return targetFolder + "/f"; }
    // A failed assertion returns from this function alone; the test that called it goes on.
    void writeOldTarget() const {
        int fd = ::open(target().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, OldBytes.data(), OldBytes.size()), static_cast<ssize_t>(OldBytes.size()));
        ::close(fd);
        ASSERT_EQ(fs::setModifiedTime(target(), OldTime), 0);
    }
    std::string targetBytes() const { return readAll(target()); }
    fs::FileTime targetTime() const {
        fs::FileFacts facts;
        fs::readFacts(target(), facts);
        return facts.modified;
    }
    static std::string readAll(const std::string& path) {
        std::string bytes;
        int fd = ::open(path.c_str(), O_RDONLY);
        char buffer[65536];
        // A file that cannot be opened skips the loop and gives an empty string, so a missing
        // target shows up as a difference when its bytes are compared. A read error ends the loop
        // with what was read so far.
        for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(got));
        if (fd >= 0)
            ::close(fd);
        return bytes;
    }
    CopyOutcome run(Prompt& prompt, bool verify = false) const {
        fs::Folder sourceFolder = openFolder(tree.path("source"));
        fs::Folder target = openFolder(targetFolder);
        // this-> is needed because the local folder named target hides the member function that
        // gives the path.
        return CopyOneFile({sourceFolder, "f"}, {target, "f"}, this->target(), prompt, {}, {}, verify);
    }
    // The copy alone, for cases that expect no prompt: a failure shows as its error, not as endless Retry.
    fs::NativeError replace() const {
        fs::Folder sourceFolder = openFolder(tree.path("source"));
        fs::Folder target = openFolder(targetFolder);
        return fs::copyReplacing(sourceFolder, "f", target, "f");
    }
    void expectOldTargetIntact() const {
        EXPECT_EQ(targetBytes(), OldBytes);
        EXPECT_EQ(targetTime(), OldTime);
        EXPECT_EQ(namesIn(targetFolder), std::vector<std::string>{"f"}) << "a temporary file was left";
    }
};

// A failure of the copy step: a cause put in place (with its proof), and what takes it away again.
struct Failure {
    const char* name;
    std::size_t length;
    std::function<std::string(const TempTree&)> targetFolder; // empty: target/
    std::function<std::shared_ptr<void>(const Copy&)> cause;  // null when the cause could not be made
    // Asked while the prompt is open and the cause still holds. Without it a row could pass on a
    // failure that came from somewhere else.
    std::function<bool(const Copy&)> fired;
    std::string_view firstLine;
    bool verify = false; // the copy is read back
};

// Turns a fault that did not take hold into null, which the test reports as not caused. The
// shared_ptr<void> still destroys the object as a Fault, so its destructor runs when the last
// holder lets go.
template <typename Fault> std::shared_ptr<void> kept(std::shared_ptr<Fault> fault, bool inPlace) {
    return inPlace ? fault : nullptr;
}

// Faults from the shim strike only files in the target folder, named or not.
std::string inTarget(const Copy& copy) {
    return copy.targetFolder + "/";
}

// Ties a shim rule to a token: the int only makes the pointer non-null, and its deleter disarms.
// disarm takes no call name, so releasing the token is not limited to the rule armed here.
std::shared_ptr<void> armed(const Copy& copy, const std::string& call, int mode, int error) {
    faults::arm(call, inTarget(copy), mode, error);
    return std::shared_ptr<void>(new int(0), [](void* token) {
        faults::disarm();
        delete static_cast<int*>(token);
    });
}

// Captures the call's name by value, because the returned function outlives the argument.
std::function<bool(const Copy&)> struck(const std::string& call) {
    return [call](const Copy&) { return faults::fired(call) > 0; };
}

// A write into the source during its copy that leaves its length and time as they were, as a write within
// the same second does on a file system of whole-second times: only the change time tells.
std::string touchedSource;
// Hooks take no arguments, so the path comes through touchedSource, which has to be set before the
// copy starts.
void rewriteSourceKeepingItsTime() {
    int fd = ::open(touchedSource.c_str(), O_RDWR);
    char first = 0;
    // Puts back the byte it has just read: the content stays the same, but the write moves the
    // modification and change times.
    if (fd < 0 || ::pread(fd, &first, 1, 0) != 1 || ::pwrite(fd, &first, 1, 0) != 1)
        std::abort();
    ::close(fd);
    // The access time is left alone and the modification time is put back to the nanosecond. This
    // call itself moves the change time to now, and no argument can prevent that.
    const struct timespec times[2] = {{0, UTIME_OMIT},
                                      {SourceTime.seconds, static_cast<long>(SourceTime.nanoseconds)}};
    if (::utimensat(AT_FDCWD, touchedSource.c_str(), times, 0) != 0)
        std::abort();
}

// Where unnamed files are refused the copy goes through a temporary name; both ways must be as safe.
void refuseUnnamedFiles() {
    // The second argument names a flag here instead of a folder, so opens without O_TMPFILE are
    // let through.
    faults::arm("openat", "O_TMPFILE", kvl_fault_fail, EOPNOTSUPP);
}

TEST(FailSafeCopy, EveryFailureOfTheCopyLeavesTheOldTargetAndRetryCopies) {
    ASSERT_TRUE(faults::shimLoaded());
    ASSERT_TRUE(faults::enterPrivateMountNamespace());
    // Kept outside the rows because the prompt's answer must reach them: it enlarges the tmpfs and
    // releases the immutable file so that the retry can succeed.
    std::shared_ptr<faults::TinyTmpfs> tmpfs;
    std::shared_ptr<faults::Immutable> frozen;
    const std::vector<Failure> failures = {
        {"file system full", 300 * 1024,
         [&](const TempTree& t) {
             // Mounted while Copy is being built, so that the old target is then written into the
             // tmpfs and not beneath it.
             std::string folder = t.folder("tiny");
             tmpfs = std::make_shared<faults::TinyTmpfs>(folder, "128k");
             return folder;
         },
         [&](const Copy&) { return kept(tmpfs, tmpfs->mounted()); },
         [&](const Copy& c) { return writingFailsWith(c.targetFolder, c.source.size(), ENOSPC); },
         "错误61#,磁盘已满"},
        {"I/O error in copy_file_range",
         100 * 1024,
         {},
         [](const Copy& c) { return armed(c, "copy_file_range", kvl_fault_fail, EIO); },
         struck("copy_file_range"),
         "错误57#,设备I/O错误"},
        {"I/O error writing, after copy_file_range was refused",
         100 * 1024,
         {},
         [](const Copy& c) {
             // Plain writes are used only after copy_file_range is refused. EXDEV opens that way,
             // and the EIO then strikes on it.
             faults::arm("copy_file_range", inTarget(c), kvl_fault_fail, EXDEV);
             return armed(c, "write", kvl_fault_fail, EIO);
         },
         [](const Copy&) { return faults::fired("copy_file_range") > 0 && faults::fired("write") > 0; },
         "错误57#,设备I/O错误"},
        {"source ends early (short copy)",
         100 * 1024,
         {},
         [](const Copy& c) { return armed(c, "copy_file_range", kvl_fault_end, 0); },
         struck("copy_file_range"),
         "错误1000#,源文件在复制过程中被改动"},
        {"source written during the copy, its length and time kept",
         100 * 1024,
         {},
         [](const Copy& c) {
             touchedSource = c.tree.path("source/f");
             faults::setHook(rewriteSourceKeepingItsTime);
             return armed(c, "copy_file_range", kvl_fault_hook, 0);
         },
         struck("copy_file_range"),
         "错误1000#,源文件在复制过程中被改动"},
        {"rename refused (immutable target)",
         1000,
         {},
         [&](const Copy& c) {
             // The file is immutable, not its folder, so the new copy can be written in full and
             // only the step that replaces the target fails.
             frozen = std::make_shared<faults::Immutable>(c.target());
             return kept(frozen, frozen->set());
         },
         [](const Copy& c) {
             // Moving the immutable file away is refused just as replacing it is. errno is looked
             // at only after rename has failed, when it is sure to be set.
             return ::rename(c.target().c_str(), (c.target() + "2").c_str()) != 0 && errno == EPERM;
         },
         "错误70#,没有访问权限"},
        {"time cannot be set",
         1000,
         {},
         [](const Copy& c) { return armed(c, "futimens", kvl_fault_fail, EPERM); },
         struck("futimens"),
         "错误70#,没有访问权限"},
        // The test runs in the C locale, where the system speaks English.
        {"a failure no first line is made for: its number and the system's words",
         1000,
         {},
         [](const Copy& c) { return armed(c, "futimens", kvl_fault_fail, ESTALE); },
         struck("futimens"),
         "错误1116#,Stale file handle"},
        // Reads of the target folder's files are the read-back's only.
        {"a verified copy that the device hands back changed",
         300 * 1024,
         {},
         [](const Copy& c) { return armed(c, "pread", kvl_fault_flip, 0); },
         struck("pread"),
         "错误1001#,复制后校验不一致",
         true},
        {"an I/O error reading a verified copy back",
         1000,
         {},
         [](const Copy& c) { return armed(c, "pread", kvl_fault_fail, EIO); },
         struck("pread"),
         "错误57#,设备I/O错误",
         true},
        // Where a file system refuses to write a range out and wait, the copy's data is synced instead, and
        // still read back.
        {"a verified copy handed back changed where ranges cannot be written out",
         300 * 1024,
         {},
         [](const Copy& c) {
             faults::arm("sync_file_range", inTarget(c), kvl_fault_fail, EINVAL);
             // Only counted and let through, to show that the sync really took the place of the
             // refused range.
             faults::arm("fdatasync", inTarget(c), kvl_fault_count);
             return armed(c, "pread", kvl_fault_flip, 0);
         },
         [](const Copy&) {
             return faults::fired("sync_file_range") > 0 && faults::fired("fdatasync") > 0 &&
                    faults::fired("pread") > 0;
         },
         "错误1001#,复制后校验不一致",
         true},
        {"an I/O error writing a verified copy out",
         1000,
         {},
         [](const Copy& c) { return armed(c, "sync_file_range", kvl_fault_fail, EIO); },
         struck("sync_file_range"),
         "错误57#,设备I/O错误",
         true},
    };
    for (bool named : {false, true}) {
        for (const Failure& row : failures) {
            SCOPED_TRACE(std::string(row.name) + (named ? ", through a temporary name" : ", unnamed file"));
            Copy copy(row.length, row.targetFolder);
            // Written before any fault is in place, since a refused write or an immutable file
            // would hinder it too.
            copy.writeOldTarget();
            if (named)
                refuseUnnamedFiles();
            std::shared_ptr<void> cause = row.cause(copy);
            ASSERT_TRUE(cause) << "the fault could not be caused";
            ScriptedDesktop desktop;
            // The answer runs between the failed attempt and the retry, the one moment at which
            // what the failure left behind can be seen. Its order matters: prove the fault, check
            // the old target, then lift the cause.
            desktop.answer(Answer::Retry, [&] {
                EXPECT_TRUE(row.fired(copy)) << "the fault did not fire";
                // In the named round the failed attempt asks for an unnamed file once, is refused
                // and goes on with a name. In the other round no such rule is armed and the count
                // is 0.
                EXPECT_EQ(faults::fired("openat"), named ? 1 : 0);
                copy.expectOldTargetIntact();
                cause.reset();
                // frozen and cause share the same object, so the file stays immutable until both
                // have let go.
                frozen.reset();
                // The tmpfs is enlarged, not removed, as the old target lives in it. 128k cannot
                // hold the 300 KiB copy; 2m has room for it beside the old file.
                if (tmpfs) {
                    ASSERT_TRUE(tmpfs->resize("2m"));
                }
            });

            EXPECT_EQ(copy.run(desktop, row.verify), Copied);
            // Rows with a real fault have no token that disarms, so in the named round the openat
            // rule is still in place here.
            faults::disarm();
            ASSERT_EQ(desktop.messages.size(), 1u);
            EXPECT_EQ(desktop.messages[0].text, copyErrorText(row.firstLine));
            EXPECT_EQ(copy.targetBytes(), copy.source);
            EXPECT_EQ(copy.targetTime(), SourceTime);
            EXPECT_EQ(namesIn(copy.targetFolder), std::vector<std::string>{"f"});
            // cause was released in the prompt, so this is the last hold on the mount. It has to
            // go before copy and its tree leave scope, and a later row must not find it set.
            tmpfs.reset();
        }
    }
}

// What the hook below found of the copy in the page cache when its read-back began.
std::string readBackFolder;
// Both counts stay at -1 until the hook has found the copy, which sets "not found" apart from "no
// page cached".
int pagesCached = -1;
int pagesInCopy = -1;
bool readsDirect = false;

// The copy is the one file of the target folder open other than its old target.
void countCachedPagesOfTheCopy() {
    // Only the first look counts: later reads may meet pages that the read-back itself brought
    // into the cache.
    if (pagesCached >= 0)
        return;
    const std::string old = readBackFolder + "/f";
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // The link of an unnamed file still reads as a path inside its folder, with a note that it
        // is deleted, so the prefix test below finds both kinds of copy. The folder's own
        // descriptor has no slash after its name and is passed over.
        const std::string path = std::filesystem::read_symlink(entry.path(), error).string();
        if (error || !path.starts_with(readBackFolder + "/") || path == old)
            continue;
        const int fd = std::stoi(entry.path().filename().string());
        struct stat facts {};
        if (::fstat(fd, &facts) != 0 || facts.st_size == 0)
            continue;
        // Direct reads go past the page cache, so with O_DIRECT set it no longer matters how many
        // pages are cached.
        readsDirect = (::fcntl(fd, F_GETFL) & O_DIRECT) != 0;
        const auto length = static_cast<std::size_t>(facts.st_size);
        // mincore answers for a mapping, not for a descriptor. Mapping alone reads no data, so the
        // look does not fill the cache it measures.
        void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
        if (mapped == MAP_FAILED)
            continue;
        const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        // Rounded up, as a partly filled last page counts too: with pages of 4096 bytes, 5000
        // bytes need (5000 + 4095) / 4096 = 2 entries.
        std::vector<unsigned char> pages((length + page - 1) / page);
        if (::mincore(mapped, length, pages.data()) == 0) {
            pagesInCopy = static_cast<int>(pages.size());
            // Only the lowest bit of an entry says whether its page is in memory; the others carry
            // no promised meaning.
            pagesCached =
                static_cast<int>(std::ranges::count_if(pages, [](unsigned char p) { return p & 1; }));
        }
        ::munmap(mapped, length);
        return;
    }
}

// A read-back from the cache would prove nothing about the device: when it begins, the copy's reads pass the
// cache by, or its pages are gone.
TEST(FailSafeCopy, AVerifiedCopyIsReadBackWithNoneOfItsPagesCached) {
    ASSERT_TRUE(faults::shimLoaded());
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "through a temporary name" : "unnamed file");
        Copy copy(1 << 20);
        copy.writeOldTarget();
        struct statfs place {};
        ASSERT_EQ(::statfs(copy.targetFolder.c_str(), &place), 0);
        if (place.f_type == TMPFS_MAGIC)
            GTEST_SKIP() << "on tmpfs the cache is the device";
        if (named)
            refuseUnnamedFiles();
        readBackFolder = copy.targetFolder;
        // Without this reset the second round would keep the figures of the first, since the hook
        // returns at once when pagesCached is set.
        pagesCached = -1;
        pagesInCopy = -1;
        readsDirect = false;
        faults::setHook(countCachedPagesOfTheCopy);
        faults::arm("pread", inTarget(copy), kvl_fault_hook);
        ScriptedDesktop desktop;

        EXPECT_EQ(copy.run(desktop, true), Copied);
        faults::disarm();

        EXPECT_TRUE(desktop.messages.empty());
        // 1 MiB in pages of 4096 bytes makes 256; a system with another page size gives another
        // number.
        EXPECT_EQ(pagesInCopy, 256) << "the copy was not found at its read-back";
        EXPECT_TRUE(readsDirect || pagesCached == 0) << pagesCached << " pages read from the cache";
        EXPECT_EQ(copy.targetBytes(), copy.source);
    }
}

TEST(FailSafeCopy, TransfersThatComeUpShortStillCopyEveryByte) {
    ASSERT_TRUE(faults::shimLoaded());
    struct Case {
        const char* name;
        std::function<void(const Copy&)> arm;
        // The call whose fired count proves that the data went over in several short transfers.
        const char* shortCall;
    };
    const Case cases[] = {
        {"copy_file_range moves half each time",
         [](const Copy& c) { faults::arm("copy_file_range", inTarget(c), kvl_fault_short); },
         "copy_file_range"},
        {"refused copy_file_range, short writes",
         [](const Copy& c) {
             // Sends the copy on to plain writes, where the short transfers then strike.
             faults::arm("copy_file_range", inTarget(c), kvl_fault_fail, EOPNOTSUPP);
             faults::arm("write", inTarget(c), kvl_fault_short);
         },
         "write"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Copy copy(700 * 1024);
        copy.writeOldTarget();
        row.arm(copy);
        fs::NativeError error = copy.replace();
        int fired = faults::fired(row.shortCall);
        faults::disarm();

        EXPECT_GE(fired, 2) << "every transfer came up short, so there were several";
        EXPECT_EQ(error, 0);
        EXPECT_EQ(copy.targetBytes(), copy.source);
        EXPECT_EQ(copy.targetTime(), SourceTime);
    }
}

// Kernels before 6.10 refuse a link from a descriptor without CAP_DAC_READ_SEARCH, with ENOENT, later ones
// to a process other than the opener; a sandbox may refuse the flag with EPERM or EINVAL.
TEST(FailSafeCopy, WhereALinkFromTheDescriptorIsRefusedItsProcEntryServes) {
    ASSERT_TRUE(faults::shimLoaded());
    for (int refusal : {ENOENT, EPERM, EINVAL}) {
        // linkat cannot replace a name that exists, so a present target and a missing one put
        // different demands on the copy.
        for (bool targetExists : {false, true}) {
            SCOPED_TRACE(std::string(targetExists ? "replacing a target" : "missing target") + ", errno " +
                         std::to_string(refusal));
            Copy copy(1000);
            if (targetExists)
                copy.writeOldTarget();
            // The rule picks out the flag AT_EMPTY_PATH; a link made through the descriptor's
            // entry in /proc goes without it and is let through.
            faults::arm("linkat", "AT_EMPTY_PATH", kvl_fault_fail, refusal);

            EXPECT_EQ(copy.replace(), 0);
            EXPECT_GE(faults::fired("linkat"), 1);
            faults::disarm();
            EXPECT_EQ(copy.targetBytes(), copy.source);
            EXPECT_EQ(copy.targetTime(), SourceTime);
            EXPECT_EQ(namesIn(copy.targetFolder), std::vector<std::string>{"f"});
        }
    }
}

// Any other refusal of the link is the copy's failure, not a cue to try another way.
TEST(FailSafeCopy, AnOtherRefusalOfTheLinkFailsTheCopyAndLeavesNoName) {
    ASSERT_TRUE(faults::shimLoaded());
    Copy copy(1000);
    faults::arm("linkat", "AT_EMPTY_PATH", kvl_fault_fail, EIO);

    // Had the copy gone on to the /proc entry, as it does for the three refusals above, it would
    // have ended with 0.
    EXPECT_EQ(copy.replace(), EIO);
    EXPECT_EQ(faults::fired("linkat"), 1);
    faults::disarm();
    // No old target was written, so an empty folder shows that neither the final name nor a
    // temporary one stayed.
    EXPECT_TRUE(namesIn(copy.targetFolder).empty());
}

TEST(FailSafeCopy, TheLongestNameLeavesRoomForTheTemporaryOne) {
    ASSERT_TRUE(faults::shimLoaded());
    // 255 bytes is the usual limit for one name on Linux, so a temporary name made by adding to
    // this one would be refused as too long.
    const std::string name(255, 'n');
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "through a temporary name" : "unnamed file");
        TempTree tree;
        tree.file("source/" + name, "new", SourceTime);
        tree.file("target/" + name, "old", OldTime);
        fs::Folder source = openFolder(tree.path("source"));
        fs::Folder target = openFolder(tree.path("target"));
        if (named)
            refuseUnnamedFiles();
        fs::NativeError error = fs::copyReplacing(source, name, target, name);
        EXPECT_EQ(faults::fired("openat"), named ? 1 : 0);
        faults::disarm();

        EXPECT_EQ(error, 0);
        EXPECT_EQ(tree.read("target/" + name), "new");
        EXPECT_EQ(namesIn(tree.path("target")), std::vector<std::string>{name});
    }
}

// The size of the file the stopped child is writing into the folder, found through its descriptors.
off_t sizeOfFileBeingWritten(pid_t child, const std::string& folder) {
    std::string descriptors = "/proc/" + std::to_string(child) + "/fd";
    for (const std::string& fd : namesIn(descriptors)) {
        char target[4096];
        // readlink adds no closing zero, so the text is built from the returned length.
        ssize_t length = ::readlink((descriptors + "/" + fd).c_str(), target, sizeof target - 1);
        if (length <= 0 || std::string(target, static_cast<std::size_t>(length)).rfind(folder + "/", 0) != 0)
            continue;
        struct stat facts {};
        // Going through the /proc entry reaches the open file itself, even one without a name,
        // where the link's text would lead nowhere. The first regular file in the folder is taken,
        // so the old target must not be open at the same time.
        if (::stat((descriptors + "/" + fd).c_str(), &facts) == 0 && S_ISREG(facts.st_mode))
            return facts.st_size;
    }
    // Sets "no such file open" apart from an open file that is still empty, which gives 0.
    return -1;
}

TEST(FailSafeCopy, KilledInTheMiddleOfALargeFileLeavesTheOldTarget) {
    ASSERT_TRUE(faults::shimLoaded());
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "through a temporary name" : "unnamed file");
        Copy copy(64 * 1024 * 1024);
        copy.writeOldTarget();
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (named)
                refuseUnnamedFiles();
            // Armed in the child, the process that runs the copy and is to be stopped in it.
            faults::arm("copy_file_range", inTarget(copy), kvl_fault_stop);
            fs::Folder source = openFolder(copy.tree.path("source"));
            fs::Folder target = openFolder(copy.targetFolder);
            // The child must not return from the test: that would run the destructors of copy,
            // whose tree the parent still needs. _exit ends it here and skips the exit handlers as
            // well.
            fs::copyReplacing(source, "f", target, "f");
            ::_exit(0);
        }
        int status = 0;
        // WUNTRACED makes the wait end when the child stops. Without it the parent would wait for
        // an exit that a stopped child does not reach.
        ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
        ASSERT_TRUE(WIFSTOPPED(status)) << "the copy did not reach its middle";
        off_t written = sizeOfFileBeingWritten(child, copy.targetFolder);
        // More than nothing and less than the whole 64 MiB: the kill really falls into the middle
        // of the file.
        EXPECT_GT(written, 0);
        EXPECT_LT(written, static_cast<off_t>(copy.source.size()));

        ASSERT_EQ(::kill(child, SIGKILL), 0);
        // Once this wait returns the child is dead and its descriptors are closed, which is what
        // makes an unnamed file disappear.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(copy.targetBytes(), OldBytes);
        EXPECT_EQ(copy.targetTime(), OldTime);
        // A temporary name stays behind after a kill; it is ours, beside the intact target.
        EXPECT_EQ(namesIn(copy.targetFolder).size(), named ? 2u : 1u);
    }
}

// A source of one piece and a byte, so that each pass over it (the copy, the writing out and the read-back
// of a verified copy) asks once.
constexpr std::size_t PieceAndAByte = fs::CopyPiece + 1;

// The same bytes after a hole of two pieces, which the copy passes without asking.
void makeSparseSource(const Copy& copy) {
    const std::string path = copy.tree.path("source/f");
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    // The file becomes three pieces and a byte long, while copy.source keeps only the bytes after
    // the hole. The two can't be compared after a finished copy, so a row with a sparse source has
    // to stop.
    const off_t hole = 2 * static_cast<off_t>(fs::CopyPiece);
    ASSERT_EQ(::pwrite(fd, copy.source.data(), copy.source.size(), hole),
              static_cast<ssize_t>(copy.source.size()));
    ::close(fd);
    // Writing the file anew moved its time, and targets are compared with SourceTime.
    ASSERT_EQ(fs::setModifiedTime(path, SourceTime), 0);
    struct stat facts {};
    ASSERT_EQ(::stat(path.c_str(), &facts), 0);
    // st_blocks counts units of 512 bytes; less space than length means that the hole takes none.
    ASSERT_LT(facts.st_blocks * 512, facts.st_size) << "the file system keeps no holes";
}

TEST(FailSafeCopy, AStopEndsTheCopyWithinThePieceItWasInAndLeavesNothingOfIt) {
    ASSERT_TRUE(faults::shimLoaded());
    struct Case {
        const char* name;
        bool verify;
        bool sparse;
        bool named;    // unnamed files refused: through a temporary name
        bool prepared; // made ahead (prepareCopy) rather than in place
        int stopAt;    // the ask that answers stop; 0: none does
        int asks;      // as many as the copy makes
        int copyCalls; // copy_file_range calls the copy makes
    };
    // A piece and a byte take the kernel's copy two calls with one ask between them, so a stop at
    // that ask leaves one call made. A verified copy makes no such calls and asks once in each of
    // its three passes, so stopAt picks the pass. With the sparse source, the copy and the writing
    // out ask 2 + 1 times each, and the sixth ask is the last of the writing out.
    const Case cases[] = {
        {"the kernel's copy", false, false, false, false, 1, 1, 1},
        {"the kernel's copy, let go on", false, false, false, false, 0, 1, 2},
        {"through a temporary name", false, false, true, false, 1, 1, 1},
        {"a sparse source", false, true, false, false, 1, 1, 1},
        {"read and written to be read back", true, false, false, false, 1, 1, 0},
        {"written out to be read back", true, false, false, false, 2, 2, 0},
        {"in the read-back", true, false, false, false, 3, 3, 0},
        {"read back, let go on", true, false, false, false, 0, 3, 0},
        // Its hole passes as zeros hashed and written out: two pieces each.
        {"a sparse source read back", true, true, false, false, 6, 6, 0},
        {"made ahead", false, false, false, true, 1, 1, 1},
        {"made ahead, in the read-back", true, false, false, true, 3, 3, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Copy copy(PieceAndAByte);
        if (row.sparse)
            makeSparseSource(copy);
        copy.writeOldTarget();
        if (row.named)
            refuseUnnamedFiles();
        // Watches the source file here, not the target folder, and only counts the calls without
        // changing them.
        faults::arm("copy_file_range", copy.tree.path("source/f"), kvl_fault_count);
        int asked = 0;
        // The first ask makes asked 1, so a stopAt of 0 is not met and the copy runs to its end.
        const fs::CopyGoOn goOn = [&] { return ++asked != row.stopAt; };
        fs::Folder source = openFolder(copy.tree.path("source"));
        fs::Folder target = openFolder(copy.targetFolder);
        fs::NativeError error = 0;
        if (row.prepared) {
            fs::PreparedCopy made;
            bool declined = false;
            // Both rows made ahead are stopped, so the checks below expect nothing to be handed
            // over. A row that lets the preparation finish would need checks of its own.
            error = fs::prepareCopy(source, "f", target, made, declined, row.verify, goOn);
            EXPECT_FALSE(made.ready());
            EXPECT_TRUE(declined);
            // made is still alive here, so a file it held open would be found among this process's
            // descriptors. The folder's names alone could not show an unnamed one.
            EXPECT_EQ(sizeOfFileBeingWritten(::getpid(), copy.targetFolder), -1) << "a copy is held open";
        } else {
            error = fs::copyReplacing(source, "f", target, "f", nullptr, row.verify, goOn);
        }
        EXPECT_EQ(faults::fired("copy_file_range"), row.copyCalls);
        faults::disarm();

        EXPECT_EQ(asked, row.asks);
        if (row.stopAt == 0) {
            EXPECT_EQ(error, 0);
            // Compared inside EXPECT_TRUE so that a failure does not print more than a whole piece
            // of data.
            EXPECT_TRUE(copy.targetBytes() == copy.source) << "the copy differs from its source";
            EXPECT_EQ(copy.targetTime(), SourceTime);
            continue;
        }
        EXPECT_EQ(error, fs::CopyStopped);
        // Holds for copies made ahead as well: a stopped preparation has not touched the target's
        // name.
        copy.expectOldTargetIntact();
    }
}

} // namespace
} // namespace kvl::test
