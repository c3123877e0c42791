/*
 * Runs the content check on files that are hard to read as plain bytes: sparse ones beyond 4 GiB,
 * holes against written zeros, and files whose mode forbids reading. Each case makes its pairs
 * with equal times and lengths, so that only the contents or a failed read can produce a line.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content_check_fixture.h"
#include "faults/real_faults.h"

namespace kvl::test {
namespace {

const fs::FileTime Base = timeAt(1'690'000'000, 123'456'789);
// Unsigned 64-bit, so that 5 * GiB does not overflow a 32-bit int.
constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;

// A sparse file of length bytes with one byte written at offset, dated Base.
void sparseFile(const std::string& path, std::uint64_t length, std::uint64_t offset, char byte) {
    // The order matters: ftruncate sets the length and leaves a hole, pwrite fills one byte within
    // it, and the time is set last because writing would renew it. UTIME_OMIT leaves the access
    // time alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(length)), 0);
    ASSERT_EQ(::pwrite(fd, &byte, 1, static_cast<off_t>(offset)), 1);
    const timespec times[2] = {{0, UTIME_OMIT}, {Base.seconds, static_cast<long>(Base.nanoseconds)}};
    ASSERT_EQ(::futimens(fd, times), 0);
    ASSERT_EQ(::close(fd), 0);
}

struct Case {
    const char* name;
    std::function<void(ContentCheckFixture&)> make;
    std::vector<std::string> lines; // with S, T for the roots
    // Set for cases that rely on file modes, which root would otherwise read past.
    bool withoutFileCapabilities = false;
};

const std::vector<Case> Cases = {
    {"a 5 GiB sparse pair, one byte apart near its end",
     [](ContentCheckFixture& f) {
         // The byte sits at 5'368'705'023, just before the last 4096 bytes and past the reach of a
         // 32-bit offset.
         sparseFile(f.src("big.img"), 5 * GiB, 5 * GiB - 4097, 'a');
         sparseFile(f.dst("big.img"), 5 * GiB, 5 * GiB - 4097, 'b');
         sparseFile(f.src("same.img"), 5 * GiB, 5 * GiB - 4097, 'a');
         sparseFile(f.dst("same.img"), 5 * GiB, 5 * GiB - 4097, 'a');
     },
     {"Sbig.img 时间大小相同,内容不同 Tbig.img"}},
    {"a hole on one side where the other holds zeros written",
     [](ContentCheckFixture& f) {
         // Only byte 0 is written; the rest is a hole, which reads as zeros and so equals the
         // target.
         sparseFile(f.src("holes"), 8 * 1024 * 1024, 0, '\0');
         f.tree.file("dst/holes", std::string(8 * 1024 * 1024, '\0'), Base);
     },
     {}},
    {"a target that cannot be read",
     [](ContentCheckFixture& f) {
         f.tree.file("src/locked", "abc", Base);
         f.tree.file("dst/locked", "abc", Base);
         ::chmod(f.dst("locked").c_str(), 0);
         // A second pair, to show that the run goes on after the unreadable one.
         f.tree.file("src/open", "abc", Base);
         f.tree.file("dst/open", "abd", Base);
     },
     {"×文件无法读取,未比较内容!!! Tlocked", "Sopen 时间大小相同,内容不同 Topen"},
     true},
    {"a source that cannot be read",
     [](ContentCheckFixture& f) {
         f.tree.file("src/locked", "abc", Base);
         f.tree.file("dst/locked", "abc", Base);
         ::chmod(f.src("locked").c_str(), 0);
     },
     {"×文件无法读取,未比较内容!!! Slocked"},
     true},
};

TEST(ContentCheckTree, ReadsSparseAndUnreadableFilesAsTheyAre) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        ContentCheckFixture run;
        c.make(run);
        std::vector<std::string> expected;
        for (const std::string& line : c.lines)
            expected.push_back(expand(line, run.roots));
        // A run without lines ends in a message box, which needs its answer scripted beforehand.
        if (expected.empty())
            run.desktop.answer(Answer::Ok);
        if (!c.withoutFileCapabilities) {
            run.contentCheck();
        } else {
            // Dropped only after make has built the files, and just for this run.
            faults::WithoutFileCapabilities fault;
            ASSERT_TRUE(fault.dropped());
            run.contentCheck();
        }
        EXPECT_EQ(run.window.lines(), expected);
    }
}

} // namespace
} // namespace kvl::test
