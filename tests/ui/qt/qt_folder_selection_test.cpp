// Folder selection through the real widgets: each browse button fills its own box, F8 swaps what the boxes
// show, and the boxes take no typing.
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "support_qt/main_window_harness.h"

namespace kvl::test {
namespace {

// The picker answers a folder without this character, and the box is expected to show it added.
constexpr char Sep = fs::FolderSeparator;

TEST(FolderSelection, EachBrowseButtonSetsItsOwnBox) {
    // Indexed by side, so SourceSide and TargetSide have to be 0 and 1; "1 - side" for the
    // opposite box relies on the same.
    const char* buttons[2] = {"browseSourceButton", "browseTargetButton"};
    for (int side : {SourceSide, TargetSide}) {
        SCOPED_TRACE(buttons[side]);
        MainWindowHarness h;
        const std::string data = h.appFolder.folder("数据 data");
        // A marker in the opposite box, so that a button filling the wrong box, or both, is
        // noticed.
        h.form().setFolderText(1 - side, "the other side");
        h.desktop.answerDialog(data);
        h.click(buttons[side]);
        ASSERT_EQ(h.desktop.dialogs.size(), 1u);
        EXPECT_EQ(h.desktop.dialogs[0].kind, FileDialogKind::Folder);
        EXPECT_EQ(h.box(side), data + Sep);
        EXPECT_EQ(h.box(1 - side), "the other side");

        // An answer of nullopt stands for a cancelled picker.
        h.desktop.answerDialog(std::nullopt);
        h.click(buttons[side]);
        EXPECT_EQ(h.box(side), data + Sep) << "cancel keeps the box";
    }
}

// Dragged from a file manager: one local folder fills the box as browse does; a file, two folders or text
// are refused and the box keeps its text.
TEST(FolderSelection, AFolderDroppedOnABoxFillsItAsBrowseDoes) {
    MainWindowHarness h;
    const std::string folder = h.appFolder.folder("新 磁盘");
    const std::string other = h.appFolder.folder("other");
    const std::string file = h.appFolder.file("notes.txt", "x", timeAt(0));
    // The caller owns the returned object. The drag events only point to it, so it must outlive
    // them and is deleted at the end of its row.
    auto urls = [](std::initializer_list<std::string> paths) {
        auto* data = new QMimeData;
        QList<QUrl> list;
        for (const std::string& path : paths)
            list << QUrl::fromLocalFile(QString::fromStdString(path));
        data->setUrls(list);
        return data;
    };
    auto* text = new QMimeData;
    // The path itself is a good one; it is refused because it comes as text and not as a URL.
    text->setText(QString::fromStdString(folder));
    struct Row {
        const char* name;
        QMimeData* data;
        bool taken;
    };
    // The accepted row comes last: the refused ones all expect the box to hold "kept", which the
    // accepted drop overwrites.
    const Row rows[] = {
        {"a file", urls({file}), false},
        {"two folders", urls({folder, other}), false},
        {"a folder's path as text", text, false},
        {"one folder", urls({folder}), true},
    };
    auto& box = h.control<QLineEdit>("targetBox");
    h.form().setFolderText(TargetSide, "kept");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QPoint at = box.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, row.data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&box, &enter);
        EXPECT_EQ(enter.isAccepted(), row.taken);
        // Sent even when the enter event was refused, so the drop has to turn down bad data by
        // itself.
        QDropEvent drop(at, Qt::CopyAction, row.data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&box, &drop);
        EXPECT_EQ(h.box(TargetSide), row.taken ? folder + Sep : "kept");
        EXPECT_EQ(h.box(SourceSide), "");
        delete row.data;
    }
    EXPECT_TRUE(h.desktop.dialogs.empty());
}

TEST(FolderSelection, F8SwapsTheTextsUnchanged) {
    MainWindowHarness h;
    // Blanks at both ends and an empty opposite box: the swap may neither trim the text nor skip
    // an empty side.
    h.form().setFolderText(SourceSide, "  source with blanks  ");
    h.form().setFolderText(TargetSide, "");
    h.type(Qt::Key_F8);
    EXPECT_EQ(h.box(SourceSide), "");
    EXPECT_EQ(h.box(TargetSide), "  source with blanks  ");
    h.type(Qt::Key_F8);
    EXPECT_EQ(h.box(SourceSide), "  source with blanks  ");
    EXPECT_EQ(h.box(TargetSide), "");

    // The byte \xff is not valid UTF-8, so a plain trip through the widget's text would lose it;
    // the box must still give back the exact bytes after the swap.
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
        // Letters would lengthen "kept" and Backspace would shorten it, so both kinds of editing
        // are tried on each box.
        QTest::keyClicks(&box, "typed");
        QTest::keyClick(&box, Qt::Key_Backspace);
    }
    EXPECT_EQ(h.box(SourceSide), "kept");
    EXPECT_EQ(h.box(TargetSide), "");
}

} // namespace
} // namespace kvl::test
