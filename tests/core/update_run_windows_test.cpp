#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "update_fixture.h"
#include "windows_test_support.h"

// After windows.h, whose types they take.
#include <tlhelp32.h>
#include <winioctl.h>

namespace kvl::test {
namespace {

using Lines = std::vector<std::string>;

const fs::FileTime T1 = timeAt(1'600'000'000, 111'111'100);
const fs::FileTime T2 = timeAt(1'700'000'000, 222'222'200);

TEST(WindowsUpdateRun, CopiesHiddenAndSystemFilesAsksForProtectedTargetsAndLeavesTheTreesAgreeing) {
    Trees trees;
    trees.tree.file("src/hidden.txt", "h", T2);
    setAttributes(trees.source("hidden.txt"), FILE_ATTRIBUTE_HIDDEN);
    trees.tree.file("src/sub/system.txt", "s", T2);
    setAttributes(trees.source("sub\\system.txt"), FILE_ATTRIBUTE_SYSTEM);
    trees.tree.file("src/archive.txt", "new", T2);
    trees.tree.file("dst/archive.txt", "old", T1);
    setAttributes(trees.target("archive.txt"), FILE_ATTRIBUTE_ARCHIVE);
    trees.tree.file("src/protected.txt", "new", T2);
    trees.tree.file("dst/protected.txt", "old", T1);
    setAttributes(trees.target("protected.txt"), FILE_ATTRIBUTE_HIDDEN);
    trees.tree.file("src/declined.txt", "new", T2);
    trees.tree.file("dst/declined.txt", "old", T1);
    setAttributes(trees.target("declined.txt"), FILE_ATTRIBUTE_READONLY);
    trees.desktop.answer(Answer::Cancel);
    trees.desktop.answer(Answer::Ok);

    trees.update();

    EXPECT_EQ(
        trees.window.lines(),
        (Lines{"√更新正确 " + trees.source("archive.txt"), "×更新出错!!! " + trees.source("declined.txt"),
               "√更新正确 " + trees.source("hidden.txt"), "√更新正确 " + trees.source("protected.txt"),
               "√更新正确 " + trees.source("sub\\system.txt")}));
    ASSERT_EQ(trees.desktop.messages.size(), 2u);
    EXPECT_EQ(trees.desktop.messages[0].text, attributeText(trees.target("declined.txt")));
    EXPECT_EQ(trees.desktop.messages[1].text, attributeText(trees.target("protected.txt")));
    EXPECT_EQ(trees.tree.read("dst/declined.txt"), "old");
    EXPECT_EQ(attributesOf(trees.target("hidden.txt")) & 7u, DWORD{FILE_ATTRIBUTE_HIDDEN});
    EXPECT_EQ(attributesOf(trees.target("sub\\system.txt")) & 7u, DWORD{FILE_ATTRIBUTE_SYSTEM});

    // Every copy carries its source's time to the tick: only the declined file still differs.
    trees.check();
    EXPECT_EQ(trees.window.lines(),
              Lines{trees.source("declined.txt") + " 时间> " + trees.target("declined.txt")});
    setAttributes(trees.target("declined.txt"), FILE_ATTRIBUTE_NORMAL);
}

// Trees that come from other systems hold names Win32 would read as devices or as other names.
TEST(WindowsUpdateRun, NamesWin32WouldReadOtherwiseAreCopiedAsTheFilesAndFoldersTheyName) {
    Trees trees;
    LongTreeRemoval removeSource(trees.tree.path("src"));
    LongTreeRemoval removeTarget(trees.tree.path("dst"));
    const std::vector<std::string> names = {"CON", "aux.c", "nul.txt", "trailing dot.", "trailing blank "};
    const std::vector<std::string> folders = {"aux", "dot folder."};
    for (const std::string& folder : folders)
        if (!makeLiteralFolder(trees.source(folder)))
            GTEST_SKIP() << "no folder named \"" << folder << "\" could be made here";
    std::vector<std::string> files = names;
    for (const std::string& folder : folders)
        files.push_back(folder + "\\inner.txt");
    for (const std::string& name : files) {
        if (!makeLiteralFile(trees.source(name), name))
            GTEST_SKIP() << "no file named \"" << name << "\" could be made here";
        ASSERT_EQ(fs::setModifiedTime(trees.source(name), T2), 0) << name;
    }

    trees.update();

    Lines copied;
    for (const char* name : {"aux.c", "CON", "nul.txt", "trailing blank ", "trailing dot.", "aux\\inner.txt",
                             "dot folder.\\inner.txt"})
        copied.push_back("√更新正确 " + trees.source(name));
    EXPECT_EQ(trees.window.lines(), copied);
    EXPECT_EQ(namesIn(trees.tree.path("dst")), namesIn(trees.tree.path("src")));
    for (const std::string& name : files) {
        fs::FileFacts facts;
        ASSERT_EQ(fs::readFacts(trees.target(name), facts), 0) << name;
        EXPECT_EQ(facts.length, name.size()) << name;
        EXPECT_EQ(facts.modified, T2) << name;
    }
    trees.desktop.answer(Answer::Ok);
    trees.check();
    EXPECT_TRUE(trees.window.lines().empty());
}

// A folder opens for its times only with backup semantics.
FILETIME folderTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA facts{};
    EXPECT_TRUE(::GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &facts)) << path;
    return facts.ftLastWriteTime;
}

void setFolderTime(const std::string& path, const FILETIME& time) {
    HANDLE folder =
        ::CreateFileW(wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE) << path;
    EXPECT_TRUE(::SetFileTime(folder, nullptr, nullptr, &time));
    ::CloseHandle(folder);
}

TEST(WindowsUpdateRun, AFolderTheUpdateMakesTakesItsSourcesTimeOnceItsSubtreeIsIn) {
    struct Folder {
        const char* path;
        FILETIME time;
    };
    const Folder folders[] = {
        {"outer", {0x11111100, 0x01d00000}},
        {"outer\\inner", {0x22222200, 0x01c00000}},
    };
    Trees trees;
    trees.tree.file("src/outer/inner/file.txt", "bytes", T2);
    trees.tree.file("src/outer/beside.txt", "beside", T2);
    trees.tree.folder("dst");
    for (auto folder = std::rbegin(folders); folder != std::rend(folders); ++folder)
        setFolderTime(trees.source(folder->path), folder->time);

    trees.update();

    EXPECT_EQ(trees.window.lines(), (Lines{"√更新正确 " + trees.source("outer\\beside.txt"),
                                           "√更新正确 " + trees.source("outer\\inner\\file.txt")}));
    for (const Folder& folder : folders) {
        SCOPED_TRACE(folder.path);
        FILETIME kept = folderTime(trees.target(folder.path));
        EXPECT_EQ(kept.dwHighDateTime, folder.time.dwHighDateTime);
        EXPECT_EQ(kept.dwLowDateTime, folder.time.dwLowDateTime);
    }
}

void writeAt(HANDLE file, LONGLONG offset, const std::string& bytes) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &at));
    ASSERT_EQ(written, bytes.size());
}

// Every byte arrives, and on Windows the holes with them, by the copy's allocated size. Wine answers
// FSCTL_SET_SPARSE but marks no file sparse and refuses FSCTL_QUERY_ALLOCATED_RANGES: there the copy takes
// the way of every other file, and only the bytes can be shown. A verified copy takes the same ways.
TEST(WindowsUpdateRun, AFileWithHolesArrivesWithEveryByteAndASparseOneStaysSparse) {
    for (bool verify : {false, true}) {
        SCOPED_TRACE(verify ? "verified" : "not verified");
        Trees trees;
        const std::string source = trees.tree.file("src/disk.img", "", T1);
        constexpr LONGLONG Length = 64LL << 20;
        const std::string data(1 << 20, 'd');
        {
            HANDLE file =
                ::CreateFileW(wide(source).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            DWORD bytes = 0;
            ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &bytes, nullptr);
            // A megabyte at the start, one in the middle, and a hole at the end.
            writeAt(file, 0, data);
            writeAt(file, 32LL << 20, data);
            LARGE_INTEGER end{};
            end.QuadPart = Length;
            EXPECT_TRUE(::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file));
            ::CloseHandle(file);
        }
        ASSERT_EQ(fs::setModifiedTime(source, T2), 0);
        const bool sparse = (attributesOf(source) & FILE_ATTRIBUTE_SPARSE_FILE) != 0;
        EXPECT_TRUE(sparse || underWine()) << "Windows made no sparse file";

        trees.update(verify);

        EXPECT_EQ(trees.window.lines(), Lines{"√更新正确 " + source});
        const std::string target = trees.target("disk.img");
        const std::string copied = trees.tree.read("dst/disk.img");
        ASSERT_EQ(copied.size(), static_cast<std::size_t>(Length));
        EXPECT_TRUE(copied == trees.tree.read("src/disk.img")) << "the bytes differ";
        EXPECT_EQ(trees.tree.facts("dst/disk.img").modified, T2);
        if (sparse) {
            EXPECT_NE(attributesOf(target) & FILE_ATTRIBUTE_SPARSE_FILE, 0u);
            DWORD high = 0;
            const DWORD low = ::GetCompressedFileSizeW(wide(target).c_str(), &high);
            EXPECT_LE((static_cast<ULONGLONG>(high) << 32) | low, 4ULL << 20) << "the holes were filled";
        }
    }
}

// The run copies every file itself here and gives the user a turn between the pieces of a large one: a stop
// in the first ends the copy there, without its line, and leaves the old target as it was. The platform's
// own copy turns from its progress routine, which wine never calls; the verified copy from its own loop.
TEST(WindowsUpdateRun, AStopInATurnGivenWithinALargeCopyEndsItThere) {
    for (bool verify : {true, false}) {
        SCOPED_TRACE(verify ? "verified" : "the platform's copy");
        if (!verify && underWine())
            continue;
        Trees trees;
        trees.tree.file("src/big", std::string(3 * fs::CopyPiece, 'b'), T2);
        trees.tree.file("dst/big", "old", T1);
        bool copying = false;
        trees.window.onStatus = [&](const std::string& text) { copying = text.ends_with("big"); };
        trees.desktop.onYield = [&](int yield) {
            if (yield != 1)
                return;
            EXPECT_TRUE(copying) << "the first turn came before the copy";
            trees.window.stop();
        };

        trees.update(verify);

        EXPECT_EQ(trees.window.lines(), Lines{"!!用户中断!!"});
        EXPECT_EQ(trees.tree.read("dst/big"), "old");
        EXPECT_EQ(trees.tree.facts("dst/big").modified, T1);
        EXPECT_EQ(namesIn(trees.tree.path("dst")), Lines{"big"});
    }
}

// Any process running now other than this one: there are always some, under wine too.
DWORD anotherRunningProcess() {
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more && found == 0;
         more = ::Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID != 0 && entry.th32ProcessID != ::GetCurrentProcessId())
            found = entry.th32ProcessID;
    ::CloseHandle(snapshot);
    return found;
}

std::string temporaryOf(DWORD process) {
    char name[32];
    std::snprintf(name, sizeof name, ".kvl-%08lx00000001.tmp", static_cast<unsigned long>(process));
    return name;
}

// Another update (into a folder inside this target, say) still writes under its name; a gone one left it.
TEST(WindowsUpdateRun, ATemporaryOfAProcessStillRunningIsLeftAndOneOfAProcessGoneIsRemoved) {
    const DWORD running = anotherRunningProcess();
    ASSERT_NE(running, 0u);
    const std::string stillWritten = temporaryOf(running);
    const std::string leftover = temporaryOf(0x7fff3255);
    Trees trees;
    trees.tree.file("src/f", "new", T2);
    trees.tree.file("dst/" + stillWritten, "being written", T2);
    trees.tree.file("dst/" + leftover, "cut short", T2);

    trees.update();

    EXPECT_EQ(trees.window.lines(), Lines{"√更新正确 " + trees.source("f")});
    EXPECT_EQ(trees.tree.read("dst/" + stillWritten), "being written");
    EXPECT_FALSE(trees.tree.exists("dst/" + leftover));
}

} // namespace
} // namespace kvl::test
