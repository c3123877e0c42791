// Every text the program shows or writes, byte for byte, UTF-8. Nothing else in the code spells a
// user-visible text.
#pragma once

#include <string_view>

namespace kvl::texts {

// Line break inside a message box: a lone carriage return.
inline constexpr std::string_view CR = "\r";

// Program identity
// The number is the project's version in CMake, which the package takes too.
inline constexpr std::string_view VersionText = "Ver " KVL_VERSION;
inline constexpr std::string_view AppName = "Korvalinde";
inline constexpr std::string_view ProjectExtension = ".KVL";
inline constexpr std::string_view TitleText = "Korvalinde ";
// A message box that names no title of its own shows this.
inline constexpr std::string_view ProgramTitle = "Korvalinde";

// Main window: labels, boxes, buttons, tooltips
inline constexpr std::string_view SourceLabel = "源 目 录:";
inline constexpr std::string_view TargetLabel = "目标目录:";
inline constexpr std::string_view Browse = "浏览";
inline constexpr std::string_view BrowseSourceTip = "浏览选择源文件目录";
inline constexpr std::string_view BrowseTargetTip = "浏览选择待更新文件目录";
inline constexpr std::string_view Bidirectional = "双向同步";
inline constexpr std::string_view BidirectionalTip = "是否把源和目标文件同时更新";
inline constexpr std::string_view StartCheck = "开始检查";
inline constexpr std::string_view StopCheck = "停止检查";
inline constexpr std::string_view CheckTip = "检查源文件与目标文件的新旧情况";
inline constexpr std::string_view StartUpdate = "开始更新";
inline constexpr std::string_view StopUpdate = "停止更新";
inline constexpr std::string_view UpdateTip = "开始把目标文件用源文件进行更新操作";
inline constexpr std::string_view ExitProgram = "退出程序";
inline constexpr std::string_view Help = "帮助";
inline constexpr std::string_view FontFamily = "宋体";

// Main window: menus
inline constexpr std::string_view MenuFile = "文件(&F)";
inline constexpr std::string_view MenuOpen = "打开项目";
inline constexpr std::string_view MenuSave = "保存项目";
inline constexpr std::string_view MenuExit = "退    出";
inline constexpr std::string_view MenuUpdate = "更新与检查";
inline constexpr std::string_view MenuCheckFile = "检查文件";
inline constexpr std::string_view MenuContentCheck = "按内容检查";
inline constexpr std::string_view MenuUpdateFile = "更新文件";
inline constexpr std::string_view MenuShowReport = "显示结果";
inline constexpr std::string_view MenuOption = "选项(&O)";
inline constexpr std::string_view MenuSwitch = "转换源/目标";
inline constexpr std::string_view MenuBidirectional = "双向同步";
inline constexpr std::string_view MenuKeepVersions = "保留被替换文件的旧版本";
inline constexpr std::string_view MenuOpenVersions = "打开旧版本文件夹";
inline constexpr std::string_view MenuVerifyCopies = "复制后校验";
// The options menu's items that open a number dialog (ours to word)
inline constexpr std::string_view MenuKeepVersionsDays = "旧版本保留天数...";
inline constexpr std::string_view MenuTimeShift = "FAT时差(整小时)...";
inline constexpr std::string_view MenuHelp = "帮助(&H)";
inline constexpr std::string_view MenuHelpItem = "帮助";
inline constexpr std::string_view MenuAbout = "关于";

// About box: the indent of its first credit line, and the credit lines (ours to word)
inline constexpr std::string_view AboutIndent = "      ";
inline constexpr std::string_view AboutCredit1 = "把一个目录树按修改时间更新到另一个目录树";
inline constexpr std::string_view AboutCredit2 = "只复制较新或缺少的文件,从不删除任何文件";
inline constexpr std::string_view AboutCredit3 = "Korvalinde 开发组";

// Help
inline constexpr std::string_view HelpViewer = "hh.exe";
inline constexpr std::string_view HelpFile = "Korvalinde.chm";
inline constexpr std::string_view HelpPage = "Korvalinde.html";
// When the help viewer cannot be started at all, followed by what was to be opened (ours to word)
inline constexpr std::string_view HelpCannotStart = "无法打开帮助:";
// When the help file is not where it was looked for, followed by its path (ours to word)
inline constexpr std::string_view HelpMissing = "找不到帮助文件:";

// The number dialogs of the options menu: caption, and the label over the number (ours to word)
inline constexpr std::string_view KeepDaysTitle = "保留旧版本";
inline constexpr std::string_view KeepDaysLabel = "被替换文件的旧版本保留天数(1-36500):";
inline constexpr std::string_view TimeShiftTitle = "FAT时差";
inline constexpr std::string_view TimeShiftLabel = "FAT/exFAT目标上忽略的整小时时差(0-26,0为不忽略):";
// The versions folder of the target named in its box, followed by its path (ours to word): not there, or
// the file manager could not be started on it
inline constexpr std::string_view VersionsFolderMissing = "旧版本文件夹不存在:";
inline constexpr std::string_view VersionsFolderCannotOpen = "无法打开旧版本文件夹:";

// Message box buttons beyond texts::Ok, with the access keys of the Chinese Windows boxes
inline constexpr std::string_view Cancel = "取消";
inline constexpr std::string_view Retry = "重试(&R)";
inline constexpr std::string_view Abort = "中止(&A)";
inline constexpr std::string_view Ignore = "忽略(&I)";
inline constexpr std::string_view Yes = "是(&Y)";
inline constexpr std::string_view No = "否(&N)";

// Root validation
inline constexpr std::string_view PathsEmpty = "路径不得为空,请选择路径后再操作";
inline constexpr std::string_view PathsEmptyTitle = "路径为空";
inline constexpr std::string_view PathsEqual = "源路径与目标路径相同,请换路径";
inline constexpr std::string_view TargetWithinSource = "源路径是目标路径中的子目录,请换路径!!";
inline constexpr std::string_view SourceWithinTarget = "目标路径是源路径中的子目录,请换路径!!";
inline constexpr std::string_view SourceMissing = "源路径不存在,请重新选择源路径";
inline constexpr std::string_view TargetMissingFolder = "目标路径不存在,请重新选择目标路径";
// A missing target whose parent folder exists is offered to be made (one level); No gives
// TargetMissingFolder.
inline constexpr std::string_view CreateTargetQuestion = "目标路径不存在,是否创建?";

// Folder selection dialog
inline constexpr std::string_view AllFilesFilter = "所有文件 (*.*)|*.*";
inline constexpr std::string_view BrowseFileName = "readme";

// Walk and runs
inline constexpr std::string_view TreesAgree = "目标文件与源文件相同,不用更新";
inline constexpr std::string_view TargetBusy = "另一个更新正在写入目标路径,请稍后再试";
inline constexpr std::string_view CaptionCount = "条信息";
inline constexpr std::string_view CheckCaption = "检查文件新旧情况报告..";
// The content check's caption prefix, in the check's style (ours to word)
inline constexpr std::string_view ContentCheckCaption = "按内容检查文件情况报告..";
inline constexpr std::string_view UpdateCaption = "Korvalinde情况报告..";
inline constexpr std::string_view CheckingStatus = "正在检查:";
inline constexpr std::string_view CopyingStatus = "正在COPY:";
inline constexpr std::string_view UserInterrupt = "!!用户中断!!";

// Report lines. The texts they are made of are named Line...; the help page's test finds them by that name
// (and the stop line UserInterrupt), so that the page lists every one.

// Check run report lines: SourceFile & text & TargetFile
inline constexpr std::string_view LineSourceOlder = " 时间< ";
inline constexpr std::string_view LineSizeDiffers = " 时间==但,大小<> ";
inline constexpr std::string_view LineSourceNewer = " 时间> ";
inline constexpr std::string_view LineTargetMissing = " 无对应文件 ";
// The content check, of a pair of equal time and length: SourceFile & text & TargetFile
inline constexpr std::string_view LineContentsDiffer = " 时间大小相同,内容不同 ";
// The content check, of a file of such a pair whose bytes cannot be read, either side: text & that file
// (ours to word)
inline constexpr std::string_view LineContentsUnreadable = "×文件无法读取,未比较内容!!! ";

// Both runs: a source folder that exists but cannot be listed, text & folder (ours to word)
inline constexpr std::string_view LineFolderUnreadable = "×目录无法读取!!! ";
// Both runs: a source folder whose counterpart is a link, which neither run looks through, text & folder
// (ours to word)
inline constexpr std::string_view LineTargetFolderIsLink = "×目标目录是链接,未比较!!! ";

// Update run report lines: text & SourceFile
inline constexpr std::string_view LineCopied = "√更新正确 ";
inline constexpr std::string_view LineNotCopied = "×更新出错!!! ";
inline constexpr std::string_view LineAborted = "×更新出错,中断!!! ";
inline constexpr std::string_view LineOlderNotUpdated = "×旧文件,未更新 ";
// A target folder left uncreated, with everything below it, after Cancel at its prompt: text & TargetFolder
// (ours to word)
inline constexpr std::string_view LineFolderNotCreated = "×目录未建立 ";
// A temporary file an interrupted earlier run left in a target folder that cannot be removed, text & its path
// (ours to word)
inline constexpr std::string_view LineLeftoverNotRemoved = "×临时文件无法删除!!! ";
// Both runs, of a source file or folder the target folder's file system cannot hold, said before anything is
// written: text & the source's path. Names that the target takes for one, where it ignores letter case:
inline constexpr std::string_view LineCaseCollision = "×目标不区分大小写,与同名文件冲突,未更新 ";
// A name it refuses, a file larger than its largest, a time beyond its years (ours to word)
inline constexpr std::string_view LineNameRefused = "×目标文件系统不能保存此文件名,未更新 ";
inline constexpr std::string_view LineTooLarge = "×文件超过4GB,目标文件系统无法保存 ";
inline constexpr std::string_view LineTimeNotHeld = "×文件时间早于1980年或晚于2107年,目标文件系统无法保存 ";
// A run folder of kept versions past its days that cannot be removed (wholly), text & its path (ours to word)
inline constexpr std::string_view LineOldVersionsNotRemoved = "×旧版本文件夹无法删除!!! ";

// The restore of kept versions (the command line's restore), text & TargetFile; a path asked for that the
// run folder does not hold, text & that path below the target root (ours to word)
inline constexpr std::string_view LineRestored = "√已恢复旧版本 ";
inline constexpr std::string_view LineRestoreFailed = "×恢复旧版本出错!!! ";
inline constexpr std::string_view LineVersionMissing = "×该次运行没有保留此文件 ";

// Folder creation and copy prompts
inline constexpr std::string_view FolderErrorOpen = "建立目录:[ ";
inline constexpr std::string_view FolderErrorClose = "]出错!";
inline constexpr std::string_view AttributeOpen = "文件:[ ";
inline constexpr std::string_view AttributeClose = " ]";
inline constexpr std::string_view AttributeQuestion = "有'系统/隐含/只读'属性,是否更新??";
inline constexpr std::string_view RetryQuestion = "请选择是否重试?";
inline constexpr std::string_view Error53 = "错误53#,文件找不到";
inline constexpr std::string_view Error67 = "错误67#,文件过多";
inline constexpr std::string_view Error70 = "错误70#,没有访问权限";
inline constexpr std::string_view Error71 = "错误71#,磁盘尚未就绪";
inline constexpr std::string_view Error75 = "错误75#,路径/文件访问错误";
inline constexpr std::string_view Error76 = "错误76#,找不到路径";
// Failures that the six leave without a first line (ours to word); a source changed under its copy is number
// 1000, which no system failure is given.
inline constexpr std::string_view Error57 = "错误57#,设备I/O错误";
inline constexpr std::string_view Error61 = "错误61#,磁盘已满";
inline constexpr std::string_view Error62 = "错误62#,输入超出文件尾";
inline constexpr std::string_view ErrorSourceChanged = "错误1000#,源文件在复制过程中被改动";
inline constexpr std::string_view ErrorCopyNotVerified = "错误1001#,复制后校验不一致";
inline constexpr std::string_view ErrorVersionNotKept = "错误1002#,旧版本无法保留";
// Any other failure: ErrorOtherOpen & number & ErrorOtherClose & the system's own message.
inline constexpr std::string_view ErrorOtherOpen = "错误";
inline constexpr std::string_view ErrorOtherClose = "#,";

// Report window
inline constexpr std::string_view ReportDesignCaption = "检查文件新旧情况报告..";
inline constexpr std::string_view ReportTip = "快捷键:^A全选 ^I取反 ^C复制";
// The list's context menu: what Ctrl+A, Ctrl+I, Ctrl+C and Ctrl+S do, found without knowing the keys
inline constexpr std::string_view ReportMenuSelectAll = "全选";
inline constexpr std::string_view ReportMenuInvert = "取反";
inline constexpr std::string_view ReportMenuCopy = "复制";
inline constexpr std::string_view ReportMenuSave = "保存为文本...";
inline constexpr std::string_view Ok = "确定";

// Project files
inline constexpr std::string_view ProjectFilter = "Korvalinde配置 (*.KVL)|*.KVL";
inline constexpr std::string_view NotProjectOpen = "文件:";
inline constexpr std::string_view NotProjectClose = "不是本程序保存的文件";
// Save refuses a folder the project file cannot hold (ours to word)
inline constexpr std::string_view ProjectCannotHold = "路径中含有项目文件无法保存的字符,请换路径";
// Save could not write the chosen file: NotProjectOpen & path & ProjectNotWritten (ours to word)
inline constexpr std::string_view ProjectNotWritten = "无法写入,项目没有保存";

// The report window's Ctrl+S: the save dialog's filter, and NotProjectOpen & path & ReportNotWritten when
// the chosen file could not be written (ours to word)
inline constexpr std::string_view ReportFileFilter = "文本文件 (*.txt)|*.txt";
inline constexpr std::string_view ReportNotWritten = "无法写入,报告没有保存";
// The extension that dialog gives a name chosen without one
inline constexpr std::string_view ReportFileExtension = ".txt";

// Command line (ours to word): usage errors, the files it cannot use, the progress line and the help. The
// help names every option and exit status the program knows; docs/korvalinde-cli.1 says the same.
inline constexpr std::string_view CliUnknownOption = "未知选项:";
inline constexpr std::string_view CliBadValue = "选项的值无效:";
inline constexpr std::string_view CliMissingValue = "选项缺少值:";
inline constexpr std::string_view CliUnknownCommand = "未知命令:";
inline constexpr std::string_view CliCheckOnly = "此选项只用于 check:";
inline constexpr std::string_view CliNoCommand = "缺少命令:check 或 update";
inline constexpr std::string_view CliVersionsArguments =
    "versions 需要目标目录; restore 需要目标目录和运行名 (YYYY-MM-DD HHMMSS), 其后可列出要恢复的路径";
// versions and restore: the target as given, the run's name as given
inline constexpr std::string_view CliNotAFolder = "目标目录不存在:";
inline constexpr std::string_view CliNoVersions = "目标目录中没有保留的旧版本:";
inline constexpr std::string_view CliNoSuchRun = "没有这次运行保留的旧版本:";
// One line of versions: the run's name & VersionsRunFiles & count & VersionsRunBytes & bytes & VersionsRunEnd
inline constexpr std::string_view VersionsRunFiles = "  ";
inline constexpr std::string_view VersionsRunBytes = " 个文件, ";
inline constexpr std::string_view VersionsRunEnd = " 字节";
inline constexpr std::string_view CliFolders = "需要源目录和目标目录,或者 --project FILE,二者只取其一";
inline constexpr std::string_view CliUsageHint = "用法见 korvalinde-cli --help";
inline constexpr std::string_view CliProjectUnreadable = "无法读取项目文件:";
inline constexpr std::string_view CliReportUnwritable = "无法写入报告文件:";
inline constexpr std::string_view CliOutputUnwritable = "无法写入标准输出:";
inline constexpr std::string_view CliErrorUnwritable = "无法写入标准错误:";
// A question the options answered, on standard error: the file it is about & this & the box's text on one
// line.
inline constexpr std::string_view CliAnsweredSeparator = ": ";
inline constexpr std::string_view ProgressLookedAt = "已查看 ";
inline constexpr std::string_view ProgressCopied = " 个文件,已复制 ";
inline constexpr std::string_view ProgressBytes = " 个文件,";
inline constexpr std::string_view ProgressFolder = " ";
inline constexpr std::string_view ProgressElided = "...";
inline constexpr std::string_view CliHelp = R"(用法: korvalinde-cli check|update [选项] SOURCE TARGET
      korvalinde-cli check|update [选项] --project FILE
      korvalinde-cli versions TARGET
      korvalinde-cli restore [选项] TARGET RUN [PATH...]
      korvalinde-cli --help | --version

用与 Korvalinde 窗口程序相同的引擎比较或更新两个目录树, 无需窗口.
  check   按修改时间(时间相同时按大小)比较源目录树与目标目录树, 每个不同之处一行报告
          加 --contents 时, 时间和大小都相同的文件再逐字节比较内容 (按内容检查)
  update  把比目标文件新或目标中没有的源文件复制到目标目录树, 缺少的目录一并建立;
          从不删除任何文件 (过期的旧版本除外). 每个文件先写入临时文件, 完整后才替换目标文件
  versions 列出目标目录中保留的旧版本: 每次运行一行, 运行名 (开始时间), 文件数和字节数
  restore  把运行 RUN 保留的旧版本放回目标目录: 全部, 或只放回 PATH (相对于目标目录的文件或
          目录); 与更新一样先写临时文件再替换, 被替换的文件又保留为这次恢复的旧版本

选项:
  --project FILE          从项目文件(.KVL)读取源目录和目标目录
  --on-error=ignore|abort|retry:N
                          复制文件或建立目录出错时: ignore 报告该文件并继续(默认);
                          abort 中断运行; retry:N 每次等待 1 秒后重试, 至多 N 次, 仍出错则同 ignore
  --protected=skip|replace
                          目标文件有系统/隐含/只读属性时: skip 不更新并报告(默认);
                          replace 清除属性后更新
  --keep-versions=DAYS    更新时把被替换的目标文件保留为旧版本, 放在目标目录下的
                          .korvalinde-versions/运行开始时间/ 中(同一卷上的硬链接); 更新结束时删除
                          早于 DAYS 天的运行文件夹; 0 不保留(默认); 用 --project 时默认为项目的设置
  --contents              (只用于 check) 按内容检查: 时间和大小都相同的每对文件读出两边的全部内容
                          逐字节比较, 内容不同时报告 "时间大小相同,内容不同"; 要读完两个目录树,
                          所需时间与读两遍磁盘相当, 适合每月一次检查备份是否完好
  --verify                更新时每个文件复制后从设备读回, 与读源文件时算出的 XXH3-128 校验值比较,
                          不一致则按复制出错处理 ("错误1001#,复制后校验不一致"), 原目标文件保留;
                          每个文件要等写到设备上再读一遍: 大文件约为复制加写盘的时间, 大量
                          小文件时每个文件多等一次设备, 约为不校验时的两倍;
                          新买的 U 盘或存储卡适用;
                          不给出时按项目文件的设置 (默认不校验)
  --create-target         目标目录不存在而其上级目录存在时建立目标目录(只建一级);
                          默认不建立, 以免在未挂载的 U 盘等的挂载点下写入备份
  --time-shift=N          源或目标在 FAT/exFAT 上时, 时间正好相差 N 小时也算相同 (时区或夏令时;
                          0 到 26, 默认 0)
  --report=FILE           同时把报告行写入 FILE (写入临时文件后替换, 不会留下写了一半的文件;
                          FILE 是链接时替换它指向的文件, 是终端, 设备或管道时直接写入)
  --help                  显示本帮助
  --version               显示版本
  --                      其后的参数都是目录, 即使以 - 开头

报告行与窗口程序的报告窗口相同, 按遍历顺序写到标准输出, UTF-8 编码, 每行以 LF 结束.
窗口程序用消息框显示的信息写到标准错误. 由选项自动回答的提问(复制出错, 受保护的目标文件,
建立目录出错, 建立目标目录)也写到标准错误, 每次一行: 所涉及的文件, ": ", 提问的全文
(消息框中的换行变为一个空格). 标准错误是终端时显示进度行.
Ctrl+C (SIGINT), SIGTERM, Windows 上的 Ctrl+Break 与停止按钮一样中断运行:
当前文件处理完后停止 (正在复制的文件就此放弃, 目标中的旧文件不变), 最后一行是 "!!用户中断!!".

退出状态:
  0   检查: 目标与源相同; 更新: 尝试复制的文件全部复制成功
  1   检查: 发现不同之处 (按内容检查时包括内容不同或无法读取的文件)
  2   更新: 有文件或目录未能复制 (均已报告); 恢复: 有文件未能放回或没有找到
  3   被中断, 或 --on-error=abort 中断了运行
  64  命令行用法错误
  65  项目文件无法读取, 或不是本程序保存的文件
  66  源目录或目标目录被拒绝 (为空, 相同, 互相包含或不存在); versions, restore: 目标目录
      不存在, 或没有运行 RUN
  73  报告文件无法写入
  74  标准输出或标准错误无法写入 (例如磁盘已满)
  75  另一个更新正在写入同一目标目录, 什么也没有改动
)";

} // namespace kvl::texts
