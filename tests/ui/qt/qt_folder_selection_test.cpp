// Folder selection through the real widgets: each browse button fills its own box, F8 swaps what the boxes
// show, and the boxes take no typing.
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "support_qt/main_window_harness.h"

namespace kvl::test {
namespace {

constexpr char Sep = fs::FolderSeparator;

TEST(FolderSelection, EachBrowseButtonSetsItsOwnBox) {
    const char* buttons[2] = {"browseSourceButton", "browseTargetButton"};
    for (int side : {SourceSide, TargetSide}) {
        SCOPED_TRACE(buttons[side]);
        MainWindowHarness h;
        const std::string data = h.appFolder.folder("数据 data");
        h.form().setFolderText(1 - side, "the other side");
        h.desktop.answerDialog(data + Sep + "readme");
        h.click(buttons[side]);
        ASSERT_EQ(h.desktop.dialogs.size(), 1u);
        EXPECT_EQ(h.desktop.dialogs[0].settings.fileName, "readme");
        EXPECT_EQ(h.box(side), data + Sep);
        EXPECT_EQ(h.box(1 - side), "the other side");

        h.desktop.answerDialog(std::nullopt);
        h.click(buttons[side]);
        EXPECT_EQ(h.box(side), data + Sep) << "cancel keeps the box";
    }
}

TEST(FolderSelection, F8SwapsTheTextsUnchanged) {
    MainWindowHarness h;
    h.form().setFolderText(SourceSide, "  source with blanks  ");
    h.form().setFolderText(TargetSide, "");
    h.type(Qt::Key_F8);
    EXPECT_EQ(h.box(SourceSide), "");
    EXPECT_EQ(h.box(TargetSide), "  source with blanks  ");
    h.type(Qt::Key_F8);
    EXPECT_EQ(h.box(SourceSide), "  source with blanks  ");
    EXPECT_EQ(h.box(TargetSide), "");

    h.form().setFolderText(TargetSide, "\xff target");
    h.type(Qt::Key_F8);
    EXPECT_EQ(h.box(SourceSide), "\xff target");
    EXPECT_EQ(h.box(TargetSide), "  source with blanks  ");
    EXPECT_TRUE(h.desktop.dialogs.empty());
}

TEST(FolderSelection, TheBoxesCannotBeTypedInto) {
    MainWindowHarness h;
    h.form().setFolderText(SourceSide, "kept");
    for (const char* name : {"sourceBox", "targetBox"}) {
        auto& box = h.control<QLineEdit>(name);
        box.setFocus();
        QTest::keyClicks(&box, "typed");
        QTest::keyClick(&box, Qt::Key_Backspace);
    }
    EXPECT_EQ(h.box(SourceSide), "kept");
    EXPECT_EQ(h.box(TargetSide), "");
}

} // namespace
} // namespace kvl::test
