/*
 * Runs the message boxes, the file, folder and number dialogs, the clipboard and the program end
 * of QtDesktop on real Qt widgets. A call that shows a dialog blocks until it is answered, so a
 * test first registers a handler with whenOpen, and a timer runs it inside the dialog's own event
 * loop. The handler copies what the dialog shows into locals of the test and answers by key or
 * click. The copies and the answer are compared once the call has returned.
 */
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "report/report_list.h"
#include "report/report_text.h"
#include "support/temp_tree.h"
#include "support_qt/qt_text.h"
#include "ui/qt/qt_desktop.h"

namespace kvl::test {
namespace {

// Runs handle on the modal dialog of type Dialog once it is open.
template <class Dialog> void whenOpen(std::function<void(Dialog&)> handle) {
    // The caller is about to block in the dialog, so a timer has to reach it from within. The
    // timer has no parent and is freed only after it has found its dialog, so a call of whenOpen
    // must be followed by a dialog of this type.
    auto* poll = new QTimer;
    // handle is captured by copy, because the parameter is gone by the time the timer fires.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, handle] {
        // Null while no modal widget is open or it is of another type; the next tick then tries
        // again.
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // Keys reach a box's access keys only once it is the active window, which the platform makes it
        // some time after it is shown.
        if (!dialog || !dialog->isVisible() || QApplication::activeWindow() != dialog)
            return;
        // Stopped before handle runs, because handle may process events, and another tick would
        // then run it twice. The deletion is deferred, as this code runs in a signal of the timer
        // itself.
        poll->deleteLater();
        poll->stop();
        handle(*dialog);
    });
    poll->start(10);
}

// Compares captions with their "&" marks included, so "重试(&R)" is found and "重试(R)" is not. Null
// when no button matches.
QAbstractButton* buttonCaptioned(QMessageBox& box, std::string_view caption) {
    for (QAbstractButton* button : box.buttons())
        if (button->text() == q(caption))
            return button;
    return nullptr;
}

// The title asked for is part of the request and shownTitle is what the window must show, as the
// two can differ: no title gives "Korvalinde", an empty one a single blank.
struct BoxRow {
    const char* name;
    MessageBoxRequest request;
    std::vector<std::string_view> captions;
    std::string_view shownTitle;
    std::string_view defaultCaption;
    std::string_view press;
    Answer expected;
    // Each CR of the text becomes CR LF here, access key marks lose their "&", and three blanks
    // follow each caption: "重试(&R)" and "取消" are copied as "重试(R)   取消   ". An empty title gives
    // an empty line, not the blank shown in the window.
    std::string copy; // what Ctrl+C puts on the clipboard
};

// A macro and not a constant, so that it joins with the string literals beside it.
#define RULE "---------------------------\r\n"

TEST(QtDesktop, MessageBoxesShowTheirButtonsTitleIconAndTextAndAnswer) {
    // The rows "abort retry ignore" and "yes no, no" press a button other than the default one,
    // which shows that the answer comes from the click and not from the request's default.
    const BoxRow rows[] = {
        {"ok, program title",
         {"one\rtwo", Buttons::Ok, Answer::Ok, Icon::None, std::nullopt},
         {"确定"},
         "Korvalinde",
         "确定",
         "确定",
         Answer::Ok,
         RULE "Korvalinde\r\n" RULE "one\r\ntwo\r\n" RULE "确定   \r\n" RULE},
        {"ok cancel, own title",
         {"问题?", Buttons::OkCancel, Answer::Cancel, Icon::Exclamation, "路径为空"},
         {"确定", "取消"},
         "路径为空",
         "取消",
         "取消",
         Answer::Cancel,
         RULE "路径为空\r\n" RULE "问题?\r\n" RULE "确定   取消   \r\n" RULE},
        {"retry cancel, empty title",
         {"a\r\rb", Buttons::RetryCancel, Answer::Retry, Icon::Exclamation, ""},
         {"重试(&R)", "取消"},
         " ", // Qt would show the program's file name for an empty title
         "重试(&R)",
         "重试(&R)",
         Answer::Retry,
         RULE "\r\n" RULE "a\r\n\r\nb\r\n" RULE "重试(R)   取消   \r\n" RULE},
        {"abort retry ignore",
         {"x", Buttons::AbortRetryIgnore, Answer::Ignore, Icon::Exclamation, std::nullopt},
         {"中止(&A)", "重试(&R)", "忽略(&I)"},
         "Korvalinde",
         "忽略(&I)",
         "中止(&A)",
         Answer::Abort,
         RULE "Korvalinde\r\n" RULE "x\r\n" RULE "中止(A)   重试(R)   忽略(I)   \r\n" RULE},
        {"yes no, yes",
         {"目标路径不存在,是否创建?", Buttons::YesNo, Answer::Yes, Icon::None, std::nullopt},
         {"是(&Y)", "否(&N)"},
         "Korvalinde",
         "是(&Y)",
         "是(&Y)",
         Answer::Yes,
         RULE "Korvalinde\r\n" RULE "目标路径不存在,是否创建?\r\n" RULE "是(Y)   否(N)   \r\n" RULE},
        {"yes no, no",
         {"目标路径不存在,是否创建?", Buttons::YesNo, Answer::Yes, Icon::None, std::nullopt},
         {"是(&Y)", "否(&N)"},
         "Korvalinde",
         "是(&Y)",
         "否(&N)",
         Answer::No,
         RULE "Korvalinde\r\n" RULE "目标路径不存在,是否创建?\r\n" RULE "是(Y)   否(N)   \r\n" RULE},
    };
    QtDesktop desktop;
    for (const BoxRow& row : rows) {
        SCOPED_TRACE(row.name);
        QString shownText, title, defaultCaption, copied;
        QMessageBox::Icon icon{};
        QStringList captions;
        // Captures by reference are sound here, since the handler runs while showMessageBox below
        // is still blocking.
        whenOpen<QMessageBox>([&](QMessageBox& box) {
            shownText = box.text();
            title = box.windowTitle();
            icon = box.icon();
            defaultCaption = box.defaultButton() ? box.defaultButton()->text() : QString();
            for (QAbstractButton* button : box.buttons())
                captions << button->text();
            // Must come before the press, which closes the box.
            QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
            // A caption that is not found still has to close the box; otherwise the call below
            // would never return and the test would hang, not fail.
            if (QAbstractButton* press = buttonCaptioned(box, row.press))
                QTest::mouseClick(press, Qt::LeftButton);
            else
                box.done(0);
        });
        const Answer answer = desktop.showMessageBox(row.request);

        EXPECT_EQ(answer, row.expected);
        // The CRs of the request are shown as LF: "one\rtwo" appears as "one\ntwo".
        EXPECT_EQ(shownText, q(row.request.text).replace('\r', '\n'));
        EXPECT_EQ(title, q(row.shownTitle));
        EXPECT_EQ(icon, row.request.icon == Icon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon);
        EXPECT_EQ(defaultCaption, q(row.defaultCaption));
        QStringList expectedCaptions;
        for (std::string_view caption : row.captions)
            expectedCaptions << q(caption);
        // Sorted on both sides, so this compares which buttons there are and not their order; the
        // copied text below does depend on an order.
        captions.sort();
        expectedCaptions.sort();
        EXPECT_EQ(captions, expectedCaptions);
        EXPECT_EQ(copied.toStdString(), row.copy);
    }
}

TEST(QtDesktop, ABoxWithoutWayOutAnswersOnlyByItsButtonsAndAccessKeys) {
    QtDesktop desktop;
    bool openAfterEscapeAndClose = false;
    whenOpen<QMessageBox>([&](QMessageBox& box) {
        // These three buttons include no Cancel, so neither Escape nor closing the window may end
        // the box. Only the access key after them does, and Alt+R gives Retry although Ignore is
        // the default.
        QTest::keyClick(&box, Qt::Key_Escape);
        box.close();
        openAfterEscapeAndClose = box.isVisible();
        QTest::keyClick(&box, Qt::Key_R, Qt::AltModifier);
    });
    EXPECT_EQ(desktop.showMessageBox(
                  {"x", Buttons::AbortRetryIgnore, Answer::Ignore, Icon::Exclamation, std::nullopt}),
              Answer::Retry);
    EXPECT_TRUE(openAfterEscapeAndClose);

    // The default is Retry in these calls, so Abort and Ignore can only come from their keys.
    for (auto [key, answer] : {std::pair{Qt::Key_A, Answer::Abort}, std::pair{Qt::Key_I, Answer::Ignore}}) {
        // key is captured under its own name by an initialiser, since C++17 does not let a lambda
        // capture a structured binding directly.
        whenOpen<QMessageBox>([key = key](QMessageBox& box) { QTest::keyClick(&box, key, Qt::AltModifier); });
        EXPECT_EQ(
            desktop.showMessageBox({"x", Buttons::AbortRetryIgnore, Answer::Retry, Icon::None, std::nullopt}),
            answer);
    }

    // With a Cancel button Escape does work, and it answers Cancel even though Ok is the default.
    whenOpen<QMessageBox>([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(desktop.showMessageBox({"x", Buttons::OkCancel, Answer::Ok, Icon::None, std::nullopt}),
              Answer::Cancel);
}

TEST(QtDesktopDeathTest, EndProgramEndsAtOnceAndCleanly) {
    // The statement runs in a child process, so its end does not take the tests along. The window
    // is still open when endProgram is called; if that call returned, exit code 3 would fail the
    // expected 0.
    EXPECT_EXIT(
        {
            QtDesktop desktop;
            QWidget window;
            window.show();
            desktop.endProgram();
            std::exit(3); // never reached when the end is immediate
        },
        testing::ExitedWithCode(0), "");
}

TEST(QtDesktop, SpeaksChineseWhateverTheLocale) {
    // Built for its effect on the application alone: the captions are then looked up through
    // QCoreApplication, in the context that holds Qt's standard button texts.
    QtDesktop desktop;
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Open"), QStringLiteral("打开"));
}

// The name is typed without a folder, so it counts from the folder the dialog shows. With "mypair"
// and the extension ".KVL" the answer must end in "mypair.KVL", while "pair.bak" comes back as
// typed.
struct DialogRow {
    const char* name;
    FileDialogKind kind;
    std::uint32_t flags;
    std::string filter;
    QFileDialog::FileMode mode;
    bool confirmOverwrite;
    QStringList filters;
    const char* typed; // a file that exists, but for the save
    const char* extension = "";
    const char* chosen = nullptr; // null: the name typed
};

TEST(QtDesktop, FileDialogFollowsItsSettingsAndAnswersTheChosenPath) {
    using namespace dialog_flags;
    // The flags decide the expected mode: FileMustExist gives ExistingFile, and Open without it
    // AnyFile. OverwritePrompt goes with the question before overwriting. A filter is shown as its
    // label with the pattern in brackets behind it, where "*.*" becomes "*" and so takes in names
    // without a dot.
    const DialogRow rows[] = {
        {"open any file",
         FileDialogKind::Open,
         Explorer | HideReadOnly,
         std::string("所有文件 (*.*)|*.*"),
         QFileDialog::AnyFile,
         false,
         {QStringLiteral("所有文件 (*.*) (*)")},
         "a.KVL"},
        {"open a project",
         FileDialogKind::Open,
         Explorer | FileMustExist,
         std::string("Korvalinde配置 (*.KVL)|*.KVL"),
         QFileDialog::ExistingFile,
         false,
         {QStringLiteral("Korvalinde配置 (*.KVL) (*.KVL)")},
         "a.KVL"},
        {"save a project",
         FileDialogKind::Save,
         Explorer | OverwritePrompt,
         std::string("Korvalinde配置 (*.KVL)|*.KVL"),
         QFileDialog::AnyFile,
         true,
         {QStringLiteral("Korvalinde配置 (*.KVL) (*.KVL)")},
         "new.KVL",
         ".KVL"},
        {"save a project named without an extension",
         FileDialogKind::Save,
         Explorer | OverwritePrompt,
         std::string("Korvalinde配置 (*.KVL)|*.KVL"),
         QFileDialog::AnyFile,
         true,
         {QStringLiteral("Korvalinde配置 (*.KVL) (*.KVL)")},
         "mypair",
         ".KVL",
         "mypair.KVL"},
        {"save the report named without an extension",
         FileDialogKind::Save,
         Explorer | OverwritePrompt,
         std::string("文本文件 (*.txt)|*.txt"),
         QFileDialog::AnyFile,
         true,
         {QStringLiteral("文本文件 (*.txt) (*.txt)")},
         "报告 一",
         ".txt",
         "报告 一.txt"},
        {"a name with an extension of its own keeps it",
         FileDialogKind::Save,
         Explorer | OverwritePrompt,
         std::string("Korvalinde配置 (*.KVL)|*.KVL"),
         QFileDialog::AnyFile,
         true,
         {QStringLiteral("Korvalinde配置 (*.KVL) (*.KVL)")},
         "pair.bak",
         ".KVL"},
    };
    QtDesktop desktop;
    for (const DialogRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        // A blank and characters outside ASCII in the folder name put the path through its
        // conversions on the way into the dialog and back.
        const std::string folder = tree.folder("项目 文件夹");
        tree.file("项目 文件夹/a.KVL", "x", timeAt(0));
        const std::string chosen =
            tree.path(std::string("项目 文件夹/") + (row.chosen ? row.chosen : row.typed));
        // Goes in with the name "readme", which must appear in the name field at first and be
        // replaced by the full chosen path afterwards.
        FileDialogSettings settings{true, row.flags, folder, row.filter, 1, "readme", row.extension};
        QString directory, preset;
        QFileDialog::FileMode mode{};
        bool confirmOverwrite = false;
        QStringList filters;
        whenOpen<QFileDialog>([&](QFileDialog& dialog) {
            directory = dialog.directory().absolutePath();
            mode = dialog.fileMode();
            // The option is a negative one, so it is inverted to match the row's field.
            confirmOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
            filters = dialog.nameFilters();
            // The object name of the line edit inside Qt's own file dialog. A dialog drawn by the
            // platform has no such child, so the handler works only on the widget version.
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            preset = name->text();
            name->setText(row.typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        std::optional<std::string> answer = desktop.showFileDialog(row.kind, settings);

        EXPECT_EQ(answer, std::optional<std::string>(chosen));
        // The choice is handed back twice, as the answer and in the settings, and the two must
        // agree.
        EXPECT_EQ(settings.fileName, chosen);
        EXPECT_EQ(directory, QString::fromStdString(folder));
        EXPECT_EQ(preset, QStringLiteral("readme"));
        EXPECT_EQ(mode, row.mode);
        EXPECT_EQ(confirmOverwrite, row.confirmOverwrite);
        EXPECT_EQ(filters, row.filters);
    }
}

// The folder picker: an empty folder, typed with Enter, is chosen, not entered; and the folder it shows is
// chosen by its button with no name typed.
TEST(QtDesktop, FolderDialogChoosesAnEmptyFolderTypedOrTheFolderItShows) {
    struct Row {
        const char* name;
        const char* typed; // null: nothing typed, the choose button clicked
        const char* chosen;
    };
    const Row rows[] = {
        {"an empty folder typed, Enter", "新 磁盘", "项目 文件夹/新 磁盘"},
        {"the folder shown, its button", nullptr, "项目 文件夹"},
    };
    QtDesktop desktop;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        const std::string folder = tree.folder("项目 文件夹");
        // Made beforehand, because the picker chooses among existing folders. It is empty, which
        // is the case the first row is about.
        tree.folder("项目 文件夹/新 磁盘");
        tree.file("项目 文件夹/a.KVL", "x", timeAt(0));
        FileDialogSettings settings{true,   dialog_flags::Explorer | dialog_flags::HideReadOnly,
                                    folder, std::string("所有文件 (*.*)|*.*"),
                                    1,      "readme",
                                    ""};
        QFileDialog::FileMode mode{};
        bool dirsOnly = false;
        QString directory;
        whenOpen<QFileDialog>([&](QFileDialog& dialog) {
            mode = dialog.fileMode();
            dirsOnly = dialog.testOption(QFileDialog::ShowDirsOnly);
            directory = dialog.directory().absolutePath();
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            if (row.typed) {
                name->setText(QString::fromUtf8(row.typed));
                QTest::keyClick(name, Qt::Key_Return);
            } else {
                // The settings carry the name "readme". With the field emptied, the button has
                // only the folder on show to answer with.
                name->clear();
                QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open),
                                  Qt::LeftButton);
            }
        });
        std::optional<std::string> answer = desktop.showFileDialog(FileDialogKind::Folder, settings);

        EXPECT_EQ(answer, std::optional<std::string>(tree.path(row.chosen)));
        EXPECT_EQ(settings.fileName, tree.path(row.chosen));
        EXPECT_EQ(mode, QFileDialog::Directory);
        EXPECT_TRUE(dirsOnly);
        EXPECT_EQ(directory, QString::fromStdString(folder));
    }
}

TEST(QtDesktop, CancelledFileDialogAnswersNothingAndKeepsTheSettings) {
    QtDesktop desktop;
    TempTree tree;
    FileDialogSettings settings{true, 0, tree.root(), std::string("所有文件 (*.*)|*.*"), 1, "readme", ""};
    QString cancelCaption;
    whenOpen<QFileDialog>([&](QFileDialog& dialog) {
        QAbstractButton* cancel = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
        // Read before the click, which closes the dialog.
        cancelCaption = cancel->text();
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    EXPECT_EQ(desktop.showFileDialog(FileDialogKind::Open, settings), std::nullopt);
    // An accepted dialog would have put the chosen path here; a cancelled one must leave the
    // preset name.
    EXPECT_EQ(settings.fileName, "readme");
    EXPECT_EQ(cancelCaption, QStringLiteral("取消"));
}

// The clipboard's text is made line by line, yet reads as the whole text would: bytes that are not UTF-8 as
// replacement characters, a character outside the basic plane as its two units, the lines left out gone.
TEST(QtDesktop, ClipboardHoldsTheChosenLinesAsTheirWholeTextWouldRead) {
    // Each line tests the conversion at a seam between lines: bytes that begin no character, a
    // three-byte character cut after two so that the line end follows it at once, a four-byte
    // character that takes two UTF-16 units, and an empty line that must still give its line end.
    const std::vector<std::string> lines = {
        "甲 无对应文件 ",
        "left out",
        "\xff\xfe bad bytes",
        "ends inside a character \xe5\x90",
        "\xf0\x9d\x84\x9e two units",
        "",
    };
    // One flag for each line, by index; the false at 1 leaves out "left out".
    const std::vector<bool> chosen = {true, false, true, true, true, true};
    ReportList list;
    std::string whole;
    // Builds the reference in one piece: the chosen lines only, each with CR LF, the last one too.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        list.AddReportLine(lines[i]);
        if (chosen[i])
            whole += lines[i] + "\r\n";
    }
    // A known text, so that a call that set nothing could not pass on something left from an
    // earlier test.
    QGuiApplication::clipboard()->setText("before");
    QtDesktop desktop;

    // The flags are passed by address, so chosen has to live at least as long as the ReportText
    // made here.
    desktop.setClipboardText(ReportText(list, "\r\n", &chosen));

    const QString held = QGuiApplication::clipboard()->text();
    // The reference is decoded in one go, so a difference would show a line converted on its own
    // reading otherwise than within the whole text.
    EXPECT_EQ(held, QString::fromUtf8(whole.data(), static_cast<qsizetype>(whole.size())));
    // These two make sure that the special cases really are in the text, beyond both sides being
    // equal.
    EXPECT_TRUE(held.contains(QChar(0xFFFD)));
    EXPECT_TRUE(held.contains(QString::fromUcs4(U"\U0001D11E two units")));
}

// The number dialog shows what it is asked, starts with its number selected, takes the digits typed over it
// and answers them with Enter; its spin box refuses a digit that would leave the range, and Escape cancels.
TEST(QtDesktop, NumberDialogShowsItsRequestAndAnswersTheNumberTyped) {
    struct Row {
        const char* name;
        const char* typed; // null: Escape
        std::optional<int> answer;
    };
    // The limit works digit by digit: after 9999 a fifth 9 would make 99999, above 36500, so it is
    // refused and Enter answers 9999. All five digits of 36500 are taken, as that is exactly the
    // maximum.
    const Row rows[] = {
        {"a number typed over the one shown", "45", 45},
        {"the largest", "36500", 36500},
        {"the digit that would pass the largest is refused", "99999", 9999},
        {"Escape", nullptr, std::nullopt},
    };
    QtDesktop desktop;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QString title, label, okCaption, cancelCaption;
        int minimum = 0, maximum = 0, value = 0;
        whenOpen<QInputDialog>([&](QInputDialog& dialog) {
            title = dialog.windowTitle();
            label = dialog.findChild<QLabel*>()->text();
            auto* box = dialog.findChild<QDialogButtonBox*>();
            okCaption = box->button(QDialogButtonBox::Ok)->text();
            cancelCaption = box->button(QDialogButtonBox::Cancel)->text();
            auto* spin = dialog.findChild<QSpinBox*>();
            minimum = spin->minimum();
            maximum = spin->maximum();
            value = spin->value();
            // Leaves the handler only; Escape has closed the dialog, and the test goes on to its
            // comparisons with an empty answer.
            if (!row.typed) {
                QTest::keyClick(spin, Qt::Key_Escape);
                return;
            }
            // Typed without clearing the field first. The 30 shown must be selected for 45 to come
            // out; unselected it would stay, and 45 added to it would give a number such as 3045,
            // which is within the range as well.
            QTest::keyClicks(spin, row.typed);
            QTest::keyClick(spin, Qt::Key_Return);
        });
        // The title and label, then the starting number 30 and the limits 1 and 36500, which the
        // expectations below find again in the dialog.
        const std::optional<int> answer =
            desktop.askNumber({"保留旧版本", "被替换文件的旧版本保留天数(1-36500):", 30, 1, 36500});

        EXPECT_EQ(answer, row.answer);
        EXPECT_EQ(title, QStringLiteral("保留旧版本"));
        EXPECT_EQ(label, QStringLiteral("被替换文件的旧版本保留天数(1-36500):"));
        EXPECT_EQ(okCaption, QStringLiteral("确定"));
        EXPECT_EQ(cancelCaption, QStringLiteral("取消"));
        EXPECT_EQ(minimum, 1);
        EXPECT_EQ(maximum, 36500);
        EXPECT_EQ(value, 30);
    }
}

} // namespace
} // namespace kvl::test
