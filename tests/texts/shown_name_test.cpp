// What every shower of a name shows of it: nothing of a name can break or colour a line, and no two names
// show alike.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "texts/report_line.h"
#include "texts/shown_name.h"

namespace kvl {
namespace {

// The name is a string_view so that it can hold a NUL: the row with one uses an sv literal, which
// keeps its full length, where a plain literal would end at the NUL.
struct NameRow {
    const char* name;
    std::string_view given;
    std::string_view posix;
    std::string_view windows;
};

using namespace std::string_view_literals;

const NameRow Rows[] = {
    {"plain", "report.txt", "report.txt", "report.txt"},
    {"Chinese and a blank kept", "甲 乙.txt", "甲 乙.txt", "甲 乙.txt"},
    {"a line feed cannot end the line", "line\nfeed", "line\\nfeed", "line\\nfeed"},
    {"a carriage return", "a\rb", "a\\rb", "a\\rb"},
    {"a tab", "a\tb", "a\\tb", "a\\tb"},
    {"an escape cannot colour a terminal", "\x1b[31mred", "\\x1b[31mred", "\\x1b[31mred"},
    {"other C0 controls, DEL and NUL", "\x01\x1f\x7f\0"sv, "\\x01\\x1f\\x7f\\x00", "\\x01\\x1f\\x7f\\x00"},
    {"C1 controls as their bytes", "a\xc2\x85z\xc2\x9b", "a\\xc2\\x85z\\xc2\\x9b", "a\\xc2\\x85z\\xc2\\x9b"},
    {"the first character past C1 kept", "\xc2\xa0", "\xc2\xa0", "\xc2\xa0"},
    {"stray bytes", "\xff\xfe not utf-8", "\\xff\\xfe not utf-8", "\\xff\\xfe not utf-8"},
    {"a character cut short", "a\xe7\x94", "a\\xe7\\x94", "a\\xe7\\x94"},
    {"a continuation byte alone", "\x80x", "\\x80x", "\\x80x"},
    {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf", "\\xc0\\xaf"},
    {"an overlong three-byte form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf", "\\xe0\\x80\\xaf"},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\\xf4\\x90\\x80\\x80"},
    {"the largest character kept", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
    {"a lone surrogate: bytes on POSIX, a UTF-16 unit on Windows", "a\xed\xa0\x80.txt",
     "a\\xed\\xa0\\x80.txt", "a\\u{d800}.txt"},
    {"a low one", "\xed\xbf\xbf", "\\xed\\xbf\\xbf", "\\u{dfff}"},
    {"a line separator cannot break a window's line",
     "a\xe2\x80\xa8"
     "b\xe2\x80\xa9",
     "a\\u{2028}b\\u{2029}", "a\\u{2028}b\\u{2029}"},
    {"a right-to-left override cannot hide an ending",
     "invoice\xe2\x80\xae"
     "fdp.exe",
     "invoice\\u{202e}fdp.exe", "invoice\\u{202e}fdp.exe"},
    {"the other order controls", "\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x81\xa6\xe2\x81\xa9",
     "\\u{061c}\\u{200e}\\u{200f}\\u{202a}\\u{2066}\\u{2069}",
     "\\u{061c}\\u{200e}\\u{200f}\\u{202a}\\u{2066}\\u{2069}"},
    {"their neighbours kept", "\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xd8\x9b",
     "\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xd8\x9b",
     "\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xd8\x9b"},
    {"a backslash", "a\\x41", "a\\\\x41", "a\\x41"},
    {"a name that looks like an escape and the name it mimics", "a\\nb", "a\\\\nb", "a\\nb"},
    {"empty", "", "", ""},
};

// Each name goes through both rule sets. The trace uses the row's label, since the name itself may
// hold bytes that a log cannot show.
TEST(ShownName, EscapesWhatCouldBreakALineOrIsNoText) {
    for (const NameRow& row : Rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShownName(row.given, NameRules::Posix), row.posix);
        EXPECT_EQ(ShownName(row.given, NameRules::Windows), row.windows);
    }
}

// What the string already holds is left as it is; only the added name is escaped.
TEST(ShownName, AppendsAfterWhatIsThere) {
    std::string out = "/s/";
    AppendShownName(out, "a\nb", NameRules::Posix);
    EXPECT_EQ(out, "/s/a\\nb");
}

// Under the POSIX rules the shown form gives back the one name it came from.
TEST(ShownName, NoTwoPosixNamesShowAlike) {
    // The list sets raw names beside names that spell out their escapes. A real line feed shows as
    // a\nb. The name that already consists of a, backslash, n and b shows as a\\nb, and the one
    // with two backslashes shows four. Without the doubling the first two would look the same.
    const std::string_view names[] = {"a\nb", "a\\nb", "a\\\\nb",       "a\xc2\x85", "a\\xc2\\x85",
                                      "\xff", "\\xff", "a\xe2\x80\xae", "a\\u{202e}"};
    // Each name is compared with all the others; a name is skipped when it meets itself.
    for (std::string_view a : names) {
        for (std::string_view b : names) {
            if (a != b) {
                EXPECT_NE(ShownName(a, NameRules::Posix), ShownName(b, NameRules::Posix)) << a << " " << b;
            }
        }
    }
}

// The report escapes both paths of a two-path line and leaves its own text alone. No rule set is
// passed here, and the characters chosen show the same under both, so the expected bytes hold for
// either.
TEST(ShownName, EveryReportLineShowsItsPathsEscaped) {
    EXPECT_EQ(ReportLineText({LineKind::SourceNewer, "/s/a\nb", "/t/a\nb"}), "/s/a\\nb 时间> /t/a\\nb");
    EXPECT_EQ(ReportLineText({LineKind::Copied, "/s/\x1b[2J\xff"}), "√更新正确 /s/\\x1b[2J\\xff");
}

} // namespace
} // namespace kvl
