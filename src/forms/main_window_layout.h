// The main window's design, once for every front end: its controls (kind, name, twips rectangle, caption,
// tooltip, font) in the order they are made, which is the Tab order, and its menus with their items (caption,
// shortcut, command). A front end makes its widgets from these tables and passes their clicks on as the
// rows' commands; nothing in them changes while the program runs.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "main_window_view.h"
#include "report_window_view.h"
#include "texts/texts.h"

namespace kvl {

// Every control and menu item of the main window, each by a number of its own, which is its id in the Win32
// program's messages.
struct MainWindowParts {
    enum Control : int {
        SourceLabel = 100,
        TargetLabel,
        SourceBox,
        TargetBox,
        BrowseSource,
        BrowseTarget,
        Bidirectional,
        CheckButton,
        UpdateButton,
        ExitButton,
        HelpButton,
        ProgressBar,
        StatusBox,
    };
    enum MenuItem : int {
        OpenItem = 200,
        SaveItem,
        ExitItem,
        CheckItem,
        ContentCheckItem,
        UpdateItem,
        ShowReportItem,
        SwapItem,
        BidirectionalItem,
        HelpItem,
        AboutItem,
        KeepVersionsItem,
        KeepVersionsDaysItem,
        OpenVersionsItem,
        VerifyCopiesItem,
        TimeShiftItem,
    };
};
using MainControl = MainWindowParts::Control;
using MainMenuItem = MainWindowParts::MenuItem;

// What a click on a control or a menu item does: MainWindow::perform runs it.
enum class MainCommand {
    None,
    OpenProject,
    SaveProject,
    Exit,
    Check,
    ContentCheck,
    Update,
    ShowReport,
    SwapFolders,
    BrowseSource,
    BrowseTarget,
    Help,
    About,
    ToggleKeepVersions,
    ChooseKeepVersionsDays,
    OpenVersionsFolder,
    ToggleVerifyCopies,
    ChooseTimeShift,
};

// Label: sizes itself to its caption from its place. FolderBox: locked, so it can be read and selected but
// not typed into; it takes dropped folders. StatusBox: multi-line, takes input but no Tab stop, since
// nothing reads it. ProgressBar: hidden while idle.
enum class ControlKind { Label, FolderBox, PushButton, CheckBox, ProgressBar, StatusBox };

// The window's own font, the folder labels' and the command buttons': "宋体" at these sizes.
enum class ControlFont { Window, Label, Button };

constexpr double pointsOf(ControlFont font) {
    switch (font) {
    case ControlFont::Window:
        return 9;
    case ControlFont::Label:
        return 12;
    case ControlFont::Button:
        return 10.5;
    }
    return 9;
}

struct ControlLayout {
    MainControl control;
    ControlKind kind;
    const char* name; // as the program's widgets are named
    TwipsRect place;
    std::string_view caption;
    std::string_view tip;
    ControlFont font;
    bool enabled;
    MainCommand command;
};

// One row a control.
// clang-format off
inline constexpr ControlLayout MainControls[] = {
    {MainControl::SourceLabel, ControlKind::Label, "sourceLabel", {45, 90, 1080, 240},
     texts::SourceLabel, {}, ControlFont::Label, true, MainCommand::None},
    {MainControl::SourceBox, ControlKind::FolderBox, "sourceBox", {1170, 90, 4110, 285},
     {}, {}, ControlFont::Window, true, MainCommand::None},
    {MainControl::BrowseSource, ControlKind::PushButton, "browseSourceButton", {5310, 90, 555, 285},
     texts::Browse, texts::BrowseSourceTip, ControlFont::Window, true, MainCommand::BrowseSource},
    {MainControl::TargetLabel, ControlKind::Label, "targetLabel", {45, 450, 1080, 240},
     texts::TargetLabel, {}, ControlFont::Label, true, MainCommand::None},
    {MainControl::TargetBox, ControlKind::FolderBox, "targetBox", {1170, 450, 4110, 285},
     {}, {}, ControlFont::Window, true, MainCommand::None},
    {MainControl::BrowseTarget, ControlKind::PushButton, "browseTargetButton", {5310, 450, 555, 285},
     texts::Browse, texts::BrowseTargetTip, ControlFont::Window, true, MainCommand::BrowseTarget},
    // Nothing enables it or reads it.
    {MainControl::Bidirectional, ControlKind::CheckBox, "bidirectionalBox", {6000, 180, 735, 465},
     texts::Bidirectional, texts::BidirectionalTip, ControlFont::Window, false, MainCommand::None},
    {MainControl::CheckButton, ControlKind::PushButton, "checkButton", {450, 810, 1230, 510},
     texts::StartCheck, texts::CheckTip, ControlFont::Button, true, MainCommand::Check},
    {MainControl::UpdateButton, ControlKind::PushButton, "updateButton", {1980, 810, 1230, 510},
     texts::StartUpdate, texts::UpdateTip, ControlFont::Button, true, MainCommand::Update},
    {MainControl::ExitButton, ControlKind::PushButton, "exitButton", {3510, 810, 1230, 510},
     texts::ExitProgram, {}, ControlFont::Button, true, MainCommand::Exit},
    {MainControl::HelpButton, ControlKind::PushButton, "helpButton", {5040, 810, 1230, 510},
     texts::Help, {}, ControlFont::Button, true, MainCommand::Help},
    {MainControl::ProgressBar, ControlKind::ProgressBar, "progressBar", {5, 1350, 6660, 285},
     {}, {}, ControlFont::Window, true, MainCommand::None},
    {MainControl::StatusBox, ControlKind::StatusBox, "statusBox", {5, 1665, 6660, 780},
     {}, {}, ControlFont::Window, true, MainCommand::None},
};
// clang-format on

// The red rule across the top of the client area, from (0, 20) to (7000, 20) in twips, 2 pixels thick.
inline constexpr int TopRuleTop = 20;
inline constexpr int TopRuleWidth = 7000;

// A menu item's shortcut as its menu shows it: "Ctrl+" and a letter, or a function key; empty for none.
struct Shortcut {
    std::string_view text;

    constexpr bool withControl() const { return text.starts_with("Ctrl+"); }
    constexpr std::string_view key() const { return withControl() ? text.substr(5) : text; }
    // 'A' to 'Z', or 0 for a function key.
    constexpr char letter() const { return key().size() == 1 ? key()[0] : 0; }
    // 1 to 12, or 0 for a letter.
    constexpr int functionKey() const {
        const std::string_view name = key();
        if (name.size() < 2 || name[0] != 'F')
            return 0;
        int number = 0;
        for (char digit : name.substr(1))
            number = number * 10 + (digit - '0');
        return number;
    }
};

struct MenuLayout {
    const char* name;
    std::string_view caption; // its "&" marks the menu's access key
};

inline constexpr MenuLayout MainMenus[] = {
    {"fileMenu", texts::MenuFile},
    {"runMenu", texts::MenuUpdate},
    {"optionMenu", texts::MenuOption},
    {"helpMenu", texts::MenuHelp},
};

struct MenuItemLayout {
    MainMenuItem item;
    int menu; // its index in MainMenus
    const char* name;
    std::string_view caption;
    Shortcut shortcut;
    MainCommand command; // a menu item that duplicates a button runs the button's command
    bool enabled;
    bool checkable = false;       // shows a setting's state with a check mark (OptionItem)
    bool separatorBefore = false; // a line above it sets it apart from the items before it
};

// One row an item.
// clang-format off
inline constexpr MenuItemLayout MainMenuItems[] = {
    {MainMenuItem::OpenItem, 0, "openItem", texts::MenuOpen, {"Ctrl+O"}, MainCommand::OpenProject, true},
    {MainMenuItem::SaveItem, 0, "saveItem", texts::MenuSave, {"Ctrl+S"}, MainCommand::SaveProject, true},
    {MainMenuItem::ExitItem, 0, "exitItem", texts::MenuExit, {}, MainCommand::Exit, true},
    {MainMenuItem::CheckItem, 1, "checkItem", texts::MenuCheckFile, {"F3"}, MainCommand::Check, true},
    // No button of its own: it starts a check that reads contents, which the check button stops.
    {MainMenuItem::ContentCheckItem, 1, "contentCheckItem", texts::MenuContentCheck, {},
     MainCommand::ContentCheck, true},
    {MainMenuItem::UpdateItem, 1, "updateItem", texts::MenuUpdateFile, {}, MainCommand::Update, true},
    {MainMenuItem::ShowReportItem, 1, "showReportItem", texts::MenuShowReport, {"F5"},
     MainCommand::ShowReport, true},
    {MainMenuItem::SwapItem, 2, "swapItem", texts::MenuSwitch, {"F8"}, MainCommand::SwapFolders, true},
    // Nothing enables it and it has no action.
    {MainMenuItem::BidirectionalItem, 2, "bidirectionalItem", texts::MenuBidirectional, {}, MainCommand::None,
     false},
    {MainMenuItem::KeepVersionsItem, 2, "keepVersionsItem", texts::MenuKeepVersions, {},
     MainCommand::ToggleKeepVersions, true, true, true},
    {MainMenuItem::KeepVersionsDaysItem, 2, "keepVersionsDaysItem", texts::MenuKeepVersionsDays, {},
     MainCommand::ChooseKeepVersionsDays, true},
    {MainMenuItem::OpenVersionsItem, 2, "openVersionsItem", texts::MenuOpenVersions, {},
     MainCommand::OpenVersionsFolder, true},
    {MainMenuItem::VerifyCopiesItem, 2, "verifyCopiesItem", texts::MenuVerifyCopies, {},
     MainCommand::ToggleVerifyCopies, true, true, true},
    {MainMenuItem::TimeShiftItem, 2, "timeShiftItem", texts::MenuTimeShift, {}, MainCommand::ChooseTimeShift,
     true},
    {MainMenuItem::HelpItem, 3, "helpItem", texts::MenuHelpItem, {"F1"}, MainCommand::Help, true},
    {MainMenuItem::AboutItem, 3, "aboutItem", texts::MenuAbout, {}, MainCommand::About, true},
};
// clang-format on

// A control's or a menu item's place among all of them in the order of their numbers.
constexpr std::size_t indexOf(MainControl control) {
    return static_cast<std::size_t>(control - MainControl::SourceLabel);
}
constexpr std::size_t indexOf(MainMenuItem item) {
    return static_cast<std::size_t>(item - MainMenuItem::OpenItem);
}

// The row of a control or of a menu item.
constexpr const ControlLayout& layoutOf(MainControl control) {
    for (const ControlLayout& row : MainControls)
        if (row.control == control)
            return row;
    return MainControls[0];
}

constexpr const MenuItemLayout& layoutOf(MainMenuItem item) {
    for (const MenuItemLayout& row : MainMenuItems)
        if (row.item == item)
            return row;
    return MainMenuItems[0];
}

// Where a run control is: a command button or a menu item.
constexpr std::optional<MainControl> buttonOf(RunControl control) {
    switch (control) {
    case RunControl::CheckButton:
        return MainControl::CheckButton;
    case RunControl::UpdateButton:
        return MainControl::UpdateButton;
    case RunControl::CheckMenuItem:
    case RunControl::ContentCheckMenuItem:
    case RunControl::UpdateMenuItem:
        return std::nullopt;
    }
    return std::nullopt;
}

constexpr std::optional<MainMenuItem> menuItemOf(RunControl control) {
    switch (control) {
    case RunControl::CheckMenuItem:
        return MainMenuItem::CheckItem;
    case RunControl::ContentCheckMenuItem:
        return MainMenuItem::ContentCheckItem;
    case RunControl::UpdateMenuItem:
        return MainMenuItem::UpdateItem;
    case RunControl::CheckButton:
    case RunControl::UpdateButton:
        return std::nullopt;
    }
    return std::nullopt;
}

constexpr MainMenuItem menuItemOf(OptionItem item) {
    switch (item) {
    case OptionItem::KeepVersions:
        return MainMenuItem::KeepVersionsItem;
    case OptionItem::VerifyCopies:
        return MainMenuItem::VerifyCopiesItem;
    }
    return MainMenuItem::KeepVersionsItem;
}

} // namespace kvl
