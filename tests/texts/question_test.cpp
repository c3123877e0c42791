// Every kind of question and the exact box the windows show for it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "texts/question.h"

namespace kvl {
namespace {

// One question and each field of the box expected for it. The title is optional because absent and
// empty are different answers: std::nullopt says that the request carries no title of its own,
// while "" asks for a box with an empty one, as the About row does.
struct QuestionRow {
    Question question;
    std::string text;
    Buttons buttons;
    Answer defaultButton;
    Icon icon;
    std::optional<std::string> title;
};

// A row for a copy that failed. The path is the same in each such row and never appears in the
// expected text, which is the first line, two CRs and the retry question. The detail goes into the
// question alone, so a row shows whether the box uses it: number 70 has "Permission denied" as its
// detail but expects a text of its own, while number 1040 expects its detail "Too many links"
// after the number.
QuestionRow copyError(int number, std::string firstLine, std::string detail = "") {
    return {{QuestionKind::CopyError, "/t/a.txt", number, std::move(detail)},
            firstLine + "\r\r请选择是否重试?",
            Buttons::AbortRetryIgnore,
            Answer::Retry,
            Icon::None,
            std::nullopt};
}

// A row for a box that only informs: OK is its one button and so its default too. The icon and the
// title are arguments because a few notices differ in them.
QuestionRow notice(QuestionKind kind, std::string path, std::string text, Icon icon = Icon::None,
                   std::optional<std::string> title = std::nullopt) {
    // Only the kind and the path are set in the question, so its number and detail keep their
    // defaults.
    return {{kind, std::move(path)}, std::move(text), Buttons::Ok, Answer::Ok, icon, std::move(title)};
}

// The texts are written out here, not taken from the program's constants, so a change to a
// constant shows up as a failure. Small differences count: the protected file has a blank before
// its closing bracket and the folder that could not be created has none. The default button is
// part of the rule too: OK for a protected target, Cancel for a folder not created. A new kind
// needs its own row, as the test visits what is listed here.
const QuestionRow Rows[] = {
    copyError(53, "错误53#,文件找不到"),
    copyError(57, "错误57#,设备I/O错误"),
    copyError(61, "错误61#,磁盘已满"),
    copyError(62, "错误62#,输入超出文件尾"),
    copyError(67, "错误67#,文件过多"),
    copyError(70, "错误70#,没有访问权限", "Permission denied"),
    copyError(71, "错误71#,磁盘尚未就绪"),
    copyError(75, "错误75#,路径/文件访问错误"),
    copyError(76, "错误76#,找不到路径"),
    copyError(1000, "错误1000#,源文件在复制过程中被改动"),
    copyError(1040, "错误1040#,Too many links", "Too many links"),
    {{QuestionKind::ProtectedTarget, "/t/只读.txt"},
     "文件:[ /t/只读.txt ]\r\r有'系统/隐含/只读'属性,是否更新??",
     Buttons::OkCancel,
     Answer::Ok,
     Icon::None,
     std::nullopt},
    {{QuestionKind::FolderNotCreated, "/t/新 目录/"},
     "建立目录:[ /t/新 目录/]出错!",
     Buttons::RetryCancel,
     Answer::Cancel,
     Icon::None,
     std::nullopt},
    notice(QuestionKind::RefusedEmpty, "", "路径不得为空,请选择路径后再操作", Icon::None, "路径为空"),
    notice(QuestionKind::RefusedSame, "", "源路径与目标路径相同,请换路径"),
    notice(QuestionKind::RefusedTargetWithinSource, "", "源路径是目标路径中的子目录,请换路径!!"),
    notice(QuestionKind::RefusedSourceWithinTarget, "", "目标路径是源路径中的子目录,请换路径!!"),
    notice(QuestionKind::RefusedSourceMissing, "", "源路径不存在,请重新选择源路径"),
    notice(QuestionKind::RefusedTargetMissing, "", "目标路径不存在,请重新选择目标路径", Icon::Exclamation),
    {{QuestionKind::CreateTarget, "/t/新备份/"},
     "目标路径不存在,是否创建?",
     Buttons::YesNo,
     Answer::Yes,
     Icon::None,
     std::nullopt},
    notice(QuestionKind::TreesAgree, "", "目标文件与源文件相同,不用更新"),
    notice(QuestionKind::TargetBusy, "", "另一个更新正在写入目标路径,请稍后再试"),
    notice(QuestionKind::NotProject, "/p/x.KVL", "文件:/p/x.KVL不是本程序保存的文件"),
    notice(QuestionKind::ProjectCannotHold, "", "路径中含有项目文件无法保存的字符,请换路径"),
    notice(QuestionKind::ProjectNotWritten, "/p/x.KVL", "文件:/p/x.KVL无法写入,项目没有保存"),
    notice(QuestionKind::ReportNotWritten, "/p/r.txt", "文件:/p/r.txt无法写入,报告没有保存"),
    notice(QuestionKind::HelpCannotStart, "hh.exe", "无法打开帮助:hh.exe", Icon::Exclamation),
    notice(QuestionKind::HelpMissing, "/opt/k/Korvalinde.html", "找不到帮助文件:/opt/k/Korvalinde.html",
           Icon::Exclamation),
    notice(QuestionKind::VersionsFolderMissing, "/t/备份/.korvalinde-versions",
           "旧版本文件夹不存在:/t/备份/.korvalinde-versions"),
    notice(QuestionKind::VersionsFolderCannotOpen, "/t/备份/.korvalinde-versions",
           "无法打开旧版本文件夹:/t/备份/.korvalinde-versions", Icon::Exclamation),
    notice(QuestionKind::About, "",
           "Korvalinde Ver " KVL_VERSION "\r\r      把一个目录树按修改时间更新到另一个目录树\r\r"
           "只复制较新或缺少的文件,从不删除任何文件\r\rKorvalinde 开发组",
           Icon::None, ""),
};

// The checks are EXPECTs, so a row that fails in one field still reports its other fields and the
// rows after it.
TEST(MessageBoxFor, EveryKindGivesTheBoxTheWindowsShow) {
    for (const QuestionRow& row : Rows) {
        // The rows have no names; the expected text tells which one failed.
        SCOPED_TRACE(row.text);
        const MessageBoxRequest box = MessageBoxFor(row.question);
        EXPECT_EQ(box.text, row.text);
        EXPECT_EQ(box.buttons, row.buttons);
        EXPECT_EQ(box.defaultButton, row.defaultButton);
        EXPECT_EQ(box.icon, row.icon);
        // This compares the optionals themselves, so a missing title does not pass for an empty
        // one.
        EXPECT_EQ(box.title, row.title);
    }
}

// A box breaks its lines at lone CRs: a path's own CR or LF would break it where the program did not.
TEST(MessageBoxFor, APathShowsEscapedSoItCannotBreakTheBox) {
    // One path with a CR, an LF, an escape character and a byte that is not UTF-8, so each row
    // below tries all four.
    const std::string path = "/t/a\rb\n\x1b[2J\xff";
    // The backslashes are doubled for the compiler: the CR is expected as the two characters \r
    // and the escape character as the four characters \x1b. The "[2J" after it is plain text and
    // stays.
    const std::string shown = "/t/a\\rb\\n\\x1b[2J\\xff";
    // The box's own breaks must stay real while the path's are escaped: the protected file's text
    // still has two true CRs before its question.
    const QuestionRow rows[] = {
        {{QuestionKind::ProtectedTarget, path},
         "文件:[ " + shown + " ]\r\r有'系统/隐含/只读'属性,是否更新??",
         Buttons::OkCancel,
         Answer::Ok,
         Icon::None,
         std::nullopt},
        {{QuestionKind::FolderNotCreated, path},
         "建立目录:[ " + shown + "]出错!",
         Buttons::RetryCancel,
         Answer::Cancel,
         Icon::None,
         std::nullopt},
        notice(QuestionKind::NotProject, path, "文件:" + shown + "不是本程序保存的文件"),
        notice(QuestionKind::ReportNotWritten, path, "文件:" + shown + "无法写入,报告没有保存"),
        notice(QuestionKind::HelpMissing, path, "找不到帮助文件:" + shown, Icon::Exclamation),
    };
    for (const QuestionRow& row : rows) {
        SCOPED_TRACE(row.text);
        // Only the text depends on the path. The other fields of these kinds are checked by the
        // table above.
        EXPECT_EQ(MessageBoxFor(row.question).text, row.text);
    }
}

} // namespace
} // namespace kvl
