// The settings lines after a project's third line, read from bytes and written back.
#include <gtest/gtest.h>

#include "project/project_file.h"

namespace kvl {
namespace {

// Settings of the kinds the program's rows declare; none of these keys is the program's own.
constexpr BoolSetting Checked{"Checked", false};
// The numbers are the default, the least and the greatest value: 30 when nothing usable is stored,
// and 0 to 365 accepted, both ends included.
constexpr IntSetting Days{"Days", 30, 0, 365};
constexpr IntSetting Shift{"Shift", 0, -24, 24};

const std::string ThreeLines = "Korvalinde.KVL\r\n/a/\r\n/b/\r\n";

ProjectLines read(std::string_view bytes) {
    ProjectLineReader reader(std::string_view("Korvalinde.KVL").size());
    reader.feed(bytes);
    return reader.finish();
}

// value() throws if the bytes were refused, so a refusal fails the test instead of being compared
// as text.
std::string written(const ProjectSettings& settings) {
    return ProjectFileBytes("Korvalinde.KVL", "/a/", "/b/", settings).value();
}

TEST(ProjectSettings, AFileOfThreeLinesHasNoSettingsAndIsWrittenAsItWas) {
    ProjectLines lines = read(ThreeLines);
    EXPECT_EQ(lines.settings, ProjectSettings());
    EXPECT_FALSE(lines.settings.get(Checked));
    EXPECT_EQ(lines.settings.get(Days), 30);
    EXPECT_EQ(written(lines.settings), ThreeLines);
}

// Lines are stored as text and not checked against known settings, so a key this program does not
// know survives a read and a save. The key decides what is dropped: it must be there, be ASCII and
// hold no blank, and an equals sign must follow. Only the first equals sign separates, so "A=b=c"
// has the value "b=c".
TEST(ProjectSettings, EveryWellFormedLineIsWrittenBackUnchangedAndAMalformedOneIsDropped) {
    struct Row {
        const char* name;
        std::string after; // lines after the third, as read
        std::string kept;  // as written back
    };
    // An out-of-range value such as Days=400 is still kept in the file, although get(Days) would
    // give the default 30. For the repeated key, A=3 takes the place of A=1 ahead of B=2.
    const Row rows[] = {
        {"an unknown key", "Later.Feature_2=on / off\r\n", "Later.Feature_2=on / off\r\n"},
        {"an empty value", "Empty=\r\n", "Empty=\r\n"},
        {"an equals sign in the value", "A=b=c\r\n", "A=b=c\r\n"},
        {"order kept, LF line ends made CR LF", "B=2\nA=1", "B=2\r\nA=1\r\n"},
        {"a known key with a value out of range", "Days=400\r\n", "Days=400\r\n"},
        {"no equals sign", "just text\r\n", ""},
        {"an empty key", "=1\r\n", ""},
        {"a blank in the key", "Keep Days=3\r\n", ""},
        {"a key that is not ASCII", "天数=3\r\n", ""},
        {"empty lines", "\r\n\r\nA=1\r\n\r\n", "A=1\r\n"},
        {"a key read again keeps the last value in the first place", "A=1\r\nB=2\r\nA=3\r\n",
         "A=3\r\nB=2\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProjectLines lines = read(ThreeLines + row.after);
        ASSERT_EQ(lines.count, 3);
        EXPECT_EQ(lines.lines[2], "/b/");
        EXPECT_EQ(written(lines.settings), ThreeLines + row.kept);
    }
}

// A value must parse as a whole: "7x", " 7" and "+3" all give the default, not 7 or 3.
// Out-of-range values are not clamped, so Days=366 gives 30, not 365. Keys are case-sensitive, so
// "days=7" leaves Days at 30.
TEST(ProjectSettings, ValuesReadAsTheirTypeOrAsTheDefault) {
    struct Row {
        const char* line;
        bool checked;
        int days;
        int shift;
    };
    const Row rows[] = {
        {"Checked=1", true, 30, 0},         {"Checked=0", false, 30, 0},
        {"Checked=yes", false, 30, 0},      {"Days=0", false, 0, 0},
        {"Days=365", false, 365, 0},        {"Days=366", false, 30, 0},
        {"Days=-1", false, 30, 0},          {"Days=7x", false, 30, 0},
        {"Days= 7", false, 30, 0},          {"Days=", false, 30, 0},
        {"Shift=-24", false, 30, -24},      {"Shift=+3", false, 30, 0},
        {"Days=99999999999", false, 30, 0}, {"days=7", false, 30, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        ProjectLines lines = read(ThreeLines + row.line + "\r\n");
        EXPECT_EQ(lines.settings.get(Checked), row.checked);
        EXPECT_EQ(lines.settings.get(Days), row.days);
        EXPECT_EQ(lines.settings.get(Shift), row.shift);
    }
}

// New settings are appended in the order they are set, after lines that were already there, and
// the unknown line Other=x is left alone throughout.
TEST(ProjectSettings, SetWritesOnlyWhatDiffersFromTheDefaultAndReadsBack) {
    ProjectSettings settings = read(ThreeLines + "Other=x\r\n").settings;
    settings.set(Days, 7);
    settings.set(Checked, true);
    settings.set(Shift, -2);
    const std::string bytes = written(settings);
    EXPECT_EQ(bytes, ThreeLines + "Other=x\r\nDays=7\r\nChecked=1\r\nShift=-2\r\n");
    ProjectSettings again = read(bytes).settings;
    EXPECT_EQ(again.get(Days), 7);
    EXPECT_TRUE(again.get(Checked));
    EXPECT_EQ(again.get(Shift), -2);

    // These are the three defaults. Setting one removes its line, so the file returns to what it
    // was before the first set.
    again.set(Days, 30);
    again.set(Checked, false);
    again.set(Shift, 0);
    EXPECT_EQ(written(again), ThreeLines + "Other=x\r\n") << "a value back at its default takes its line out";
}

// Two bounds are tested: the number of settings lines and the length of one line. Passing either
// ends the reading but keeps the folders and the settings read so far.
TEST(ProjectSettings, TheReaderStopsWhereNoProjectsSettingsCouldReach) {
    std::string many = ThreeLines;
    // Ten lines more than the limit, numbered from 0, so the last one kept is numbered
    // SettingsLineLimit - 1.
    for (std::size_t i = 0; i < SettingsLineLimit + 10; ++i)
        many += "K" + std::to_string(i) + "=v\r\n";
    std::vector<std::string> kept = read(many).settings.lines();
    ASSERT_EQ(kept.size(), SettingsLineLimit);
    EXPECT_EQ(kept.back(), "K" + std::to_string(SettingsLineLimit - 1) + "=v");

    ProjectLineReader reader(std::string_view("Korvalinde.KVL").size());
    // The value alone has SettingsLineBytes bytes, so with "Long=" the line is 5 bytes over. That
    // line and B=2 after it are lost, while A=1 before it stays.
    EXPECT_FALSE(
        reader.feed(ThreeLines + "A=1\r\nLong=" + std::string(SettingsLineBytes, 'x') + "\r\nB=2\r\n"))
        << "no more bytes wanted after a settings line longer than any";
    ProjectLines lines = reader.finish();
    EXPECT_EQ(lines.count, 3);
    EXPECT_EQ(lines.settings.lines(), std::vector<std::string>{"A=1"});
}

} // namespace
} // namespace kvl
