// The main window's menu bar, its shortcut keys, and where each command goes. A menu item that duplicates a
// button calls the button's command.
#include <string_view>

#include "main_window.h"
#include "texts/texts.h"
#include "wide_text.h"

namespace kvl::win32 {

namespace {

using Id = Win32MainWindow::Id;

struct ItemSpec {
    int id;
    std::string_view caption;
    const wchar_t* shortcut; // shown after a tab; the accelerator table below does the work
    bool enabled;
};

struct MenuSpec {
    std::string_view caption;
    std::initializer_list<ItemSpec> items;
};

const MenuSpec Menus[] = {
    {texts::MenuFile,
     {{Id::OpenItem, texts::MenuOpen, L"Ctrl+O", true},
      {Id::SaveItem, texts::MenuSave, L"Ctrl+S", true},
      {Id::ExitItem, texts::MenuExit, nullptr, true}}},
    {texts::MenuUpdate,
     {{Id::CheckItem, texts::MenuCheckFile, L"F3", true},
      {Id::UpdateItem, texts::MenuUpdateFile, nullptr, true},
      {Id::ShowReportItem, texts::MenuShowReport, L"F5", true}}},
    {texts::MenuOption,
     {{Id::SwapItem, texts::MenuSwitch, L"F8", true},
      {Id::BidirectionalItem, texts::MenuBidirectional, nullptr, false}}},
    {texts::MenuHelp,
     {{Id::HelpItem, texts::MenuHelpItem, L"F1", true}, {Id::AboutItem, texts::MenuAbout, nullptr, true}}},
};

// TranslateAcceleratorW sends nothing for a shortcut whose menu item is disabled: F3 does nothing while the
// check item is.
const ACCEL Shortcuts[] = {
    {FVIRTKEY | FCONTROL, 'O', Id::OpenItem}, {FVIRTKEY | FCONTROL, 'S', Id::SaveItem},
    {FVIRTKEY, VK_F3, Id::CheckItem},         {FVIRTKEY, VK_F5, Id::ShowReportItem},
    {FVIRTKEY, VK_F8, Id::SwapItem},          {FVIRTKEY, VK_F1, Id::HelpItem},
};

std::wstring itemCaption(const ItemSpec& item) {
    std::wstring caption = wide(item.caption);
    if (item.shortcut)
        caption += std::wstring(L"\t") + item.shortcut;
    return caption;
}

} // namespace

void Win32MainWindow::createMenus() {
    HMENU bar = ::CreateMenu();
    for (const MenuSpec& menu : Menus) {
        HMENU popup = ::CreatePopupMenu();
        for (const ItemSpec& item : menu.items)
            ::AppendMenuW(popup, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED),
                          static_cast<UINT_PTR>(item.id), itemCaption(item).c_str());
        ::AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup),
                      wide(menu.caption).c_str());
    }
    ::SetMenu(window_, bar);
}

HACCEL Win32MainWindow::createAccelerators() {
    return ::CreateAcceleratorTableW(const_cast<ACCEL*>(Shortcuts), static_cast<int>(std::size(Shortcuts)));
}

void Win32MainWindow::onCommand(int id) {
    struct Route {
        int id;
        void (MainWindow::*command)();
    };
    static constexpr Route Routes[] = {
        {Id::CheckButton, &MainWindow::onCheck},
        {Id::CheckItem, &MainWindow::onCheck},
        {Id::UpdateButton, &MainWindow::onUpdate},
        {Id::UpdateItem, &MainWindow::onUpdate},
        {Id::ShowReportItem, &MainWindow::onShowReport},
        {Id::SwapItem, &MainWindow::onSwapFolders},
        {Id::OpenItem, &MainWindow::onOpenProject},
        {Id::SaveItem, &MainWindow::onSaveProject},
        {Id::HelpButton, &MainWindow::onHelp},
        {Id::HelpItem, &MainWindow::onHelp},
        {Id::AboutItem, &MainWindow::onAbout},
        {Id::ExitButton, &MainWindow::onExit},
        {Id::ExitItem, &MainWindow::onExit},
    };
    if (id == Id::BrowseSource || id == Id::BrowseTarget) {
        form_->onBrowse(id == Id::BrowseSource ? SourceSide : TargetSide);
        return;
    }
    for (const Route& route : Routes)
        if (route.id == id) {
            (form_.get()->*route.command)();
            return;
        }
}

} // namespace kvl::win32
