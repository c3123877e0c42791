// The main window's design, as both front ends build it: the controls in their Tab order with places,
// captions, tips and fonts, and the menus with their items' shortcuts and commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/main_window_layout.h"

namespace kvl::test {
namespace {

// Comparing the whole list of names catches a missing, doubled or misplaced control in one step.
TEST(MainWindowLayout, ControlsAreMadeInTheirTabOrderEachOnce) {
    std::vector<std::string> names;
    for (const ControlLayout& row : MainControls)
        names.emplace_back(row.name);
    EXPECT_EQ(names, (std::vector<std::string>{"sourceLabel", "sourceBox", "browseSourceButton",
                                               "targetLabel", "targetBox", "browseTargetButton",
                                               "bidirectionalBox", "checkButton", "updateButton",
                                               "exitButton", "helpButton", "progressBar", "statusBox"}));
    // If two rows carried the same control, the lookup would give one row for both, and the name
    // of the other wouldn't match.
    for (const ControlLayout& row : MainControls)
        EXPECT_EQ(layoutOf(row.control).name, row.name) << "one row for each control";
}

// Checks ten of the thirteen controls; the source box, its browse button and the target label
// aren't among the rows.
TEST(MainWindowLayout, ControlsHoldTheirPlacesCaptionsTipsAndFonts) {
    struct Row {
        MainControl control;
        TwipsRect place;
        std::string caption;
        std::string tip;
        double points;
        bool enabled;
        // None stands for a control that starts no command, such as a label, a text box or the
        // progress bar.
        MainCommand command;
    };
    // Places are in twips, 1440 to the inch, so a button of 1230 by 510 is 82 by 34 pixels at 96
    // dpi. The four large buttons start at 450, 1980, 3510 and 5040: a step of 1530, which is the
    // width of 1230 and a gap of 300. The bidirectional box is the one row that is disabled, and
    // it has no command.
    const Row rows[] = {
        {MainControl::SourceLabel, {45, 90, 1080, 240}, "源 目 录:", "", 12, true, MainCommand::None},
        {MainControl::TargetBox, {1170, 450, 4110, 285}, "", "", 9, true, MainCommand::None},
        {MainControl::BrowseTarget,
         {5310, 450, 555, 285},
         "浏览",
         "浏览选择待更新文件目录",
         9,
         true,
         MainCommand::BrowseTarget},
        {MainControl::Bidirectional,
         {6000, 180, 735, 465},
         "双向同步",
         "是否把源和目标文件同时更新",
         9,
         false,
         MainCommand::None},
        {MainControl::CheckButton,
         {450, 810, 1230, 510},
         "开始检查",
         "检查源文件与目标文件的新旧情况",
         10.5,
         true,
         MainCommand::Check},
        {MainControl::UpdateButton,
         {1980, 810, 1230, 510},
         "开始更新",
         "开始把目标文件用源文件进行更新操作",
         10.5,
         true,
         MainCommand::Update},
        {MainControl::ExitButton, {3510, 810, 1230, 510}, "退出程序", "", 10.5, true, MainCommand::Exit},
        {MainControl::HelpButton, {5040, 810, 1230, 510}, "帮助", "", 10.5, true, MainCommand::Help},
        {MainControl::ProgressBar, {5, 1350, 6660, 285}, "", "", 9, true, MainCommand::None},
        {MainControl::StatusBox, {5, 1665, 6660, 780}, "", "", 9, true, MainCommand::None},
    };
    for (const Row& row : rows) {
        const ControlLayout& layout = layoutOf(row.control);
        // Puts the control's name into a failure's message, since the rows have no title of their
        // own.
        SCOPED_TRACE(layout.name);
        EXPECT_EQ(layout.place.left, row.place.left);
        EXPECT_EQ(layout.place.top, row.place.top);
        EXPECT_EQ(layout.place.width, row.place.width);
        EXPECT_EQ(layout.place.height, row.place.height);
        EXPECT_EQ(layout.caption, row.caption);
        EXPECT_EQ(layout.tip, row.tip);
        // 9, 10.5 and 12 are exact in binary, so the doubles can be compared without a tolerance.
        EXPECT_EQ(pointsOf(layout.font), row.points);
        EXPECT_EQ(layout.enabled, row.enabled);
        EXPECT_EQ(layout.command, row.command);
    }
}

TEST(MainWindowLayout, MenusHoldTheirItemsWithShortcutsAndCommands) {
    struct Row {
        std::string menu;
        std::string caption;
        std::string shortcut;
        bool withControl;
        char letter;
        int functionKey;
        MainCommand command;
        bool enabled;
        // The last two fields have defaults, so only the rows of items that can be checked need to
        // spell them out. A new field placed before them would shift the values in every row.
        bool checkable = false;
        bool separatorBefore = false;
    };
    // A shortcut is given both as the text shown and as its parts: "Ctrl+O" is control with the
    // letter 'O' and function key 0, "F3" is no control, letter 0 and function key 3. An item
    // without a shortcut has an empty text and zeros. The bidirectional item is disabled and has
    // no command, like the box of that name in the window.
    const std::vector<Row> rows = {
        {"文件(&F)", "打开项目", "Ctrl+O", true, 'O', 0, MainCommand::OpenProject, true},
        {"文件(&F)", "保存项目", "Ctrl+S", true, 'S', 0, MainCommand::SaveProject, true},
        {"文件(&F)", "退    出", "", false, 0, 0, MainCommand::Exit, true},
        {"更新与检查", "检查文件", "F3", false, 0, 3, MainCommand::Check, true},
        {"更新与检查", "按内容检查", "", false, 0, 0, MainCommand::ContentCheck, true},
        {"更新与检查", "更新文件", "", false, 0, 0, MainCommand::Update, true},
        {"更新与检查", "显示结果", "F5", false, 0, 5, MainCommand::ShowReport, true},
        {"选项(&O)", "转换源/目标", "F8", false, 0, 8, MainCommand::SwapFolders, true},
        {"选项(&O)", "双向同步", "", false, 0, 0, MainCommand::None, false},
        {"选项(&O)", "保留被替换文件的旧版本", "", false, 0, 0, MainCommand::ToggleKeepVersions, true, true,
         true},
        {"选项(&O)", "旧版本保留天数...", "", false, 0, 0, MainCommand::ChooseKeepVersionsDays, true},
        {"选项(&O)", "打开旧版本文件夹", "", false, 0, 0, MainCommand::OpenVersionsFolder, true},
        {"选项(&O)", "复制后校验", "", false, 0, 0, MainCommand::ToggleVerifyCopies, true, true, true},
        {"选项(&O)", "FAT时差(整小时)...", "", false, 0, 0, MainCommand::ChooseTimeShift, true},
        {"帮助(&H)", "帮助", "F1", false, 0, 1, MainCommand::Help, true},
        {"帮助(&H)", "关于", "", false, 0, 0, MainCommand::About, true},
    };
    // Must stop the test on a difference, because the loop uses one index for both lists and would
    // otherwise read past the end of the shorter table.
    ASSERT_EQ(std::size(MainMenuItems), rows.size());
    int previousMenu = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const MenuItemLayout& item = MainMenuItems[i];
        SCOPED_TRACE(row.caption);
        // Menu numbers may stay or rise but not fall: an item of menu 0 after one of menu 1 fails
        // here. Whether it is the right menu is settled by the caption below.
        EXPECT_GE(item.menu, previousMenu) << "a menu's items stand together";
        previousMenu = item.menu;
        EXPECT_EQ(MainMenus[item.menu].caption, row.menu);
        EXPECT_EQ(item.caption, row.caption);
        EXPECT_EQ(item.shortcut.text, row.shortcut);
        EXPECT_EQ(item.shortcut.withControl(), row.withControl);
        EXPECT_EQ(item.shortcut.letter(), row.letter);
        EXPECT_EQ(item.shortcut.functionKey(), row.functionKey);
        EXPECT_EQ(item.command, row.command);
        EXPECT_EQ(item.enabled, row.enabled);
        EXPECT_EQ(item.checkable, row.checkable);
        EXPECT_EQ(item.separatorBefore, row.separatorBefore);
        // The std::string on the right makes this a comparison of text even where both names are
        // plain character pointers. Two rows with the same item value would fail, since the lookup
        // gives one row for both.
        EXPECT_EQ(layoutOf(item.item).name, std::string(item.name)) << "one row for each item";
    }
}

} // namespace
} // namespace kvl::test
