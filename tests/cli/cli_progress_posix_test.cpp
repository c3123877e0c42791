// The progress line: on a terminal's standard error only, never wider than the terminal, erased at the end.
#include <gtest/gtest.h>

#include <chrono>

#include "cli/cli_process.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

const fs::FileTime Old = timeAt(1'600'000'000, 100);

// Columns as a terminal shows them: the Chinese characters take two.
int columns(const std::string& text) {
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80)
            continue;
        width += byte >= 0xE3 ? 2 : 1;
    }
    return width;
}

// The drawings between carriage returns; a blank one is an erasure.
std::vector<std::string> drawings(const std::string& terminal) {
    std::vector<std::string> out;
    std::size_t start = terminal.find('\r');
    while (start != std::string::npos) {
        std::size_t end = terminal.find('\r', start + 1);
        out.push_back(terminal.substr(start + 1, end == std::string::npos ? end : end - start - 1));
        start = end;
    }
    return out;
}

bool blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

TEST(CommandLineProgress, ShowsOnATerminalWithinItsWidthAndIsErasedAtTheEnd) {
    TempTree tree;
    std::string deep = "a-folder-with-a-long-name/文件夹/another-folder-with-a-long-name";
    for (int folder = 0; folder < 40; ++folder)
        for (int file = 0; file < 200; ++file)
            tree.file("src/" + deep + std::to_string(folder) + "/f" + std::to_string(file), "x", Old);
    tree.folder("dst");
    CliCall call;
    call.arguments = {"update", tree.path("src"), tree.path("dst")};
    call.errorOnTerminal = true;
    call.terminalColumns = 60;

    auto start = std::chrono::steady_clock::now();
    CliResult result = runCli(call);
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 40 * 200 + 0);
    EXPECT_EQ(result.out.find("已查看"), std::string::npos);
    std::vector<std::string> drawn = drawings(result.err);
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_TRUE(drawn[0].starts_with("已查看 ")) << drawn[0];
    int shown = 0;
    for (const std::string& text : drawn) {
        EXPECT_LT(columns(text), 60) << text;
        if (blank(text))
            continue;
        ++shown;
        EXPECT_TRUE(text.starts_with("已查看 ")) << text;
        EXPECT_NE(text.find(" 个文件,已复制 "), std::string::npos) << text;
    }
    EXPECT_LE(shown, 2 + 10 * seconds.count());
    // The folder gives way first: the last drawing shows its tail only.
    const std::string& last = drawn[drawn.size() - 3];
    std::size_t elided = last.find(" ...");
    ASSERT_NE(elided, std::string::npos) << last;
    std::string tail = last.substr(elided + 4);
    EXPECT_GT(tail.size(), 8u) << last;
    bool aFoldersTail = false;
    for (int folder = 0; folder < 40; ++folder)
        aFoldersTail |= (tree.path("src/" + deep + std::to_string(folder)) + "/").ends_with(tail);
    EXPECT_TRUE(aFoldersTail) << last;
    // Blanks over the last drawing and back to the line's start; nothing after.
    EXPECT_TRUE(blank(drawn[drawn.size() - 2])) << drawn[drawn.size() - 2];
    EXPECT_EQ(drawn.back(), "");
}

TEST(CommandLineProgress, IsErasedBeforeAMessage) {
    TempTree tree;
    tree.file("src/a.txt", "a", Old);
    tree.file("dst/a.txt", "a", Old);
    CliCall call;
    call.arguments = {"check", tree.path("src"), tree.path("dst")};
    call.errorOnTerminal = true;

    CliResult result = runCli(call);

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    std::vector<std::string> drawn = drawings(result.err);
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_TRUE(drawn.front().starts_with("已查看 ")) << drawn.front();
    // The terminal ends each line with CR LF.
    EXPECT_EQ(drawn[drawn.size() - 2], "目标文件与源文件相同,不用更新");
    EXPECT_EQ(drawn.back(), "\n");
    EXPECT_TRUE(blank(drawn[drawn.size() - 3]));
}

} // namespace
} // namespace kvl::test
