/*
 * Runs folder normalisation and path validation against a real temporary tree, with the message
 * boxes played by a scripted desktop. Table rows are written with '/' and short marks, which
 * helpers turn into the platform's paths, so one table serves both Windows and POSIX. Each row
 * scripts the answers it expects to need, calls the validation, then compares the result, the
 * boxes shown and the two roots it leaves behind. Where the platforms differ, the switch is
 * whether trailing blanks are dropped from names, or which separator is in use.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/prompt.h"
#include "core/roots.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl {
namespace {

// '/' in a row stands for the platform's separator.
std::string separated(std::string_view text) {
    // Works on a copy, since the rows are views of literals. On POSIX the separator is '/' itself,
    // so the text comes back unchanged.
    std::string out(text);
    for (char& c : out)
        if (c == '/')
            c = fs::FolderSeparator;
    return out;
}

// Where blanks are dropped, the trimming comes before the look for a separator: "data/in/  "
// becomes "data/in/" and gets no second one. Where they are kept, the same text ends in a blank,
// so a separator is added and the result is "data/in/  /".
TEST(NormalizeFolder, EndsInOneSeparatorAndTrimsTrailingBlanksOnlyWhereNamesDropThem) {
    struct Row {
        const char* name;
        std::string_view path;
        std::string_view onWindows;
        std::string_view onPosix;
    };
    // Only blanks at the very end are trimmed, and only the end is looked at: leading blanks,
    // doubled separators and a tab pass through. Text that is empty, or empty after trimming, gets
    // no separator, as one would turn it into the file-system root.
    const Row rows[] = {
        {"trailing blanks, separator added", "data/in  ", "data/in/", "data/in  /"},
        {"only blanks", "   ", "", "   /"},
        {"empty stays empty", "", "", ""},
        {"existing trailing separator kept single", "data/in/", "data/in/", "data/in/"},
        {"blanks after a trailing separator", "data/in/  ", "data/in/", "data/in/  /"},
        {"leading blanks kept", "  data", "  data/", "  data/"},
        {"doubled separators and case kept", "Data//IN", "Data//IN/", "Data//IN/"},
        {"blank before the separator kept", "data /  ", "data /", "data /  /"},
        {"a tab is not a blank", "data\t", "data\t/", "data\t/"},
        {"the file-system root unchanged", "/", "/", "/"},
        {"a drive root unchanged", "C:/", "C:/", "C:/"},
        {"relative path kept", "data", "data/", "data/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NormalizeFolder(separated(row.path)),
                  separated(fs::TrailingBlanksDropped ? row.onWindows : row.onPosix));
    }
}

class ValidatePathsTest : public testing::Test {
protected:
    void SetUp() override {
        // On Windows "src" and "SRC" are one folder, on POSIX two, which the row about letter case
        // relies on. "a" and "ab" share a beginning without being nested.
        for (const char* name : {"src", "SRC", "dst", "a", "ab", "a/sub"})
            tree.folder(name);
        // Made only where a trailing blank is part of a name; elsewhere the name would mean the
        // folder "a" already made.
        if (!fs::TrailingBlanksDropped)
            tree.folder("a ");
        tree.folder(mirrored("src"));
        // A plain file, for the rows where something stands at the path but is not a folder.
        tree.file("f.txt", "x", test::timeAt(1'600'000'000));
    }

    // Where a backup that keeps whole paths holds the entry: mirror/ and the entry's full path, its drive
    // letter a folder name.
    std::string mirrored(std::string_view name) const {
        // For example /tmp/t/src gives mirror/tmp/t/src, and C:\t\src gives mirror/C/t/src. The
        // colon has to go because Windows does not allow it in a folder name.
        std::string full = tree.path(name);
        std::erase(full, ':');
        for (char& c : full)
            if (c == fs::FolderSeparator)
                c = '/';
        // A POSIX path brings its own leading '/'; one that began with a drive letter needs it
        // added.
        return "mirror" + (full.starts_with('/') ? full : '/' + full);
    }

    // A row's box text: "@name" is that entry of the tree, "%name" its mirror, with any blanks or separator
    // after it kept; "^" the root of the tree's file system (its drive on Windows).
    std::string box(std::string_view text) const {
        // Keeps everything up to and including the first separator: "/" from /tmp/t, "C:\" from
        // C:\t.
        if (text == "^")
            return tree.root().substr(0, tree.root().find(fs::FolderSeparator) + 1);
        if (text.starts_with('%'))
            return tree.path(mirrored(text.substr(1)));
        // The test for empty text comes first, since front() on an empty view is undefined.
        if (text.empty() || text.front() != '@')
            return separated(text);
        // The name ends at the first blank or '/', so "@a/sub" splits into "a" and "/sub", and
        // "@src  " into "src" and two blanks. The search starts at 1 to pass the '@', which is
        // also why the length is end - 1.
        std::size_t end = text.find_first_of(" /", 1);
        std::string_view name = text.substr(1, end == std::string_view::npos ? end : end - 1);
        std::string_view rest = end == std::string_view::npos ? "" : text.substr(end);
        return tree.path(name) + separated(rest);
    }

    // Built anew for each test, so folders made by one test are not there for the next.
    test::TempTree tree;
};

// The order of the tests shows in the rows: empty boxes, then equal roots, then nesting, then a
// missing source, then a missing target. With both folders missing only the source's box appears,
// and the target is not offered for making even though its parent exists.
TEST_F(ValidatePathsTest, RefusesWithTheFirstFailingTestsBoxAndReloadsRootsFromStepTwo) {
    struct Row {
        const char* name;
        std::string_view source;
        std::string_view target;
        std::string_view refusal; // empty: accepted
        // Only the refusal of a missing target carries an icon, and only the refusal of an empty
        // path a title; the defaults cover the other rows.
        Icon icon = Icon::None;
        std::optional<std::string_view> title = std::nullopt;
    };
    const std::string_view emptyTitle = "路径为空";
    // A vector rather than an array, because the rows about blanks are added below for the
    // platform at hand. A box holding only blanks is not empty, so it passes the first test; on
    // Windows it then normalises to an empty root, which counts as the parent of any other root.
    std::vector<Row> rows = {
        {"empty source", "", "@dst", "路径不得为空,请选择路径后再操作", Icon::None, emptyTitle},
        {"empty target", "@src", "", "路径不得为空,请选择路径后再操作", Icon::None, emptyTitle},
        {"both empty", "", "", "路径不得为空,请选择路径后再操作", Icon::None, emptyTitle},
        {"differ only in a trailing separator", "@src", "@src/", "源路径与目标路径相同,请换路径"},
        {"source below target", "@a/sub", "@a", "源路径是目标路径中的子目录,请换路径!!"},
        {"target below source", "@a", "@a/sub", "目标路径是源路径中的子目录,请换路径!!"},
        {"file-system root as source", "^", "@dst", "目标路径是源路径中的子目录,请换路径!!"},
        {"siblings a and ab are not nested", "@a", "@ab", ""},
        {"a folder beginning a sibling's name, as target", "@ab", "@a", ""},
        {"the target a mirror of the source's whole path", "@src", "%src", ""},
        {"the source a mirror of the target's whole path", "%src", "@src", ""},
        {"roots differing only in case: two folders on POSIX, one on Windows", "@src", "@SRC",
         fs::FolderSeparator == '/' ? "" : "源路径与目标路径相同,请换路径"},
        {"a file named as source", "@f.txt", "@dst", "源路径不存在,请重新选择源路径"},
        {"missing source and target: only the source box", "@none1", "@none2",
         "源路径不存在,请重新选择源路径"},
        {"missing target and its parent", "@src", "@gone/none", "目标路径不存在,请重新选择目标路径",
         Icon::Exclamation},
        {"a file named as target", "@src", "@f.txt", "目标路径不存在,请重新选择目标路径", Icon::Exclamation},
        {"two existing separate folders", "@src", "@dst", ""},
    };
    // Windows drops trailing blanks, so they name the folder without them; on POSIX they are part of a name.
    if (fs::TrailingBlanksDropped)
        rows.insert(rows.end(),
                    {
                        {"both only blanks are equal", "  ", "   ", "源路径与目标路径相同,请换路径"},
                        {"target of blanks lies within every source", "@src", "  ",
                         "源路径是目标路径中的子目录,请换路径!!"},
                        {"source of blanks lies within every target", "  ", "@dst",
                         "目标路径是源路径中的子目录,请换路径!!"},
                        {"differ only in trailing blanks", "@src  ", "@src", "源路径与目标路径相同,请换路径"},
                    });
    else
        rows.insert(
            rows.end(),
            {
                {"blanks name a folder of that name", "  ", "@dst", "源路径不存在,请重新选择源路径"},
                {"a target of blanks too", "@src", "  ", "目标路径不存在,请重新选择目标路径",
                 Icon::Exclamation},
                {"a trailing blank names a sibling of its own", "@a ", "@a", ""},
                {"a missing name with a trailing blank", "@src  ", "@src", "源路径不存在,请重新选择源路径"},
            });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string source = box(row.source);
        const std::string target = box(row.target);
        test::ScriptedDesktop desktop;
        if (!row.refusal.empty())
            desktop.answer(Answer::Ok);
        // Values that no box could produce here, so that roots left alone can be told from roots
        // that were reloaded.
        const Roots before{"earlier source", "earlier target"};
        Roots roots = before;

        const bool accepted = ValidatePaths(source, target, roots, desktop);

        EXPECT_EQ(accepted, row.refusal.empty());
        if (row.refusal.empty()) {
            EXPECT_TRUE(desktop.messages.empty());
        } else {
            // Must end the test on failure, since front() below needs a message.
            ASSERT_EQ(desktop.messages.size(), 1u);
            const MessageBoxRequest& shown = desktop.messages.front();
            EXPECT_EQ(shown.text, row.refusal);
            EXPECT_EQ(shown.buttons, Buttons::Ok);
            EXPECT_EQ(shown.defaultButton, Answer::Ok);
            EXPECT_EQ(shown.icon, row.icon);
            EXPECT_EQ(shown.title, row.title ? std::optional<std::string>(*row.title) : std::nullopt);
        }
        // Looks at the raw text, not the normalised one: blanks count as filled in, so on Windows
        // such a box still reloads the roots. Beyond this step the roots are replaced even if the
        // paths are then refused.
        const bool refusedAtStepOne = source.empty() || target.empty();
        const Roots expected = refusedAtStepOne ? before : ReadPathBoxes(source, target);
        EXPECT_EQ(roots.SourceRoot, expected.SourceRoot);
        EXPECT_EQ(roots.TargetRoot, expected.TargetRoot);
    }
}

// A new backup folder on a stick: a missing target whose parent is there is offered, and made on Yes, one
// level only; No gives the refusal of a missing target.
TEST_F(ValidatePathsTest, AMissingTargetWhoseParentExistsIsOfferedAndMadeOnYes) {
    struct Row {
        const char* name;
        std::string_view target;
        Answer answer;
        bool accepted;
    };
    // Each row has a name of its own, so a folder made by one row does not satisfy the next.
    const Row rows[] = {
        {"yes makes it", "@新备份", Answer::Yes, true},
        {"yes, with a blank in the name and a separator", "@new backup/", Answer::Yes, true},
        {"no refuses", "@not made", Answer::No, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string target = box(row.target);
        const std::string root = NormalizeFolder(target);
        test::ScriptedDesktop desktop;
        desktop.answer(row.answer);
        // A No is followed by the refusal box, which needs an answer too; the answers are queued
        // in the order the boxes appear.
        if (!row.accepted)
            desktop.answer(Answer::Ok);
        Roots roots;

        EXPECT_EQ(ValidatePaths(box("@src"), target, roots, desktop), row.accepted);

        ASSERT_EQ(desktop.messages.size(), row.accepted ? 1u : 2u);
        const MessageBoxRequest& offer = desktop.messages[0];
        EXPECT_EQ(offer.text, "目标路径不存在,是否创建?");
        EXPECT_EQ(offer.buttons, Buttons::YesNo);
        EXPECT_EQ(offer.defaultButton, Answer::Yes);
        EXPECT_EQ(offer.icon, Icon::None);
        EXPECT_EQ(offer.title, std::nullopt);
        if (!row.accepted) {
            EXPECT_EQ(desktop.messages[1].text, "目标路径不存在,请重新选择目标路径");
            EXPECT_EQ(desktop.messages[1].icon, Icon::Exclamation);
        }
        // Checks the disk and not just the return value: the folder is there after Yes and absent
        // after No. The root is stored in both cases.
        EXPECT_EQ(FolderExists(root), row.accepted);
        EXPECT_EQ(roots.TargetRoot, root);
    }
}

// Nothing is offered where the parent is missing (a drive that is not there) or a file stands at the name:
// those get the refusal at once, and nothing is made.
TEST_F(ValidatePathsTest, NoOfferWhereTheParentIsMissingOrAFileIsInTheWay) {
    // "gone" is missing, so neither path below it has a parent; f.txt has one, but the name is
    // taken by a file.
    for (std::string_view target : {"@gone/none", "@gone/deeper/none", "@f.txt"}) {
        SCOPED_TRACE(target);
        test::ScriptedDesktop desktop;
        desktop.answer(Answer::Ok);
        Roots roots;
        EXPECT_FALSE(ValidatePaths(box("@src"), box(target), roots, desktop));
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages[0].text, "目标路径不存在,请重新选择目标路径");
        // Guards against making the missing parents on the way to a target two or three levels
        // down.
        EXPECT_FALSE(tree.exists("gone"));
    }
}

// The source keeps or loses its blanks by platform while the target is nothing but blanks: "   /"
// on POSIX, an empty root on Windows.
TEST_F(ValidatePathsTest, ReadPathBoxesNormalisesEachBoxOnItsOwn) {
    Roots roots = ReadPathBoxes(tree.path("src") + "  ", "   ");
    const std::string kept = fs::TrailingBlanksDropped ? "" : "  ";
    EXPECT_EQ(roots.SourceRoot, tree.path("src") + kept + fs::FolderSeparator);
    EXPECT_EQ(roots.TargetRoot, fs::TrailingBlanksDropped ? "" : "   " + std::string(1, fs::FolderSeparator));
}

} // namespace
} // namespace kvl
