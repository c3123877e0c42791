#include <windows.h>

#include <shobjidl.h>
#include <wrl/client.h>

#include "wide_text.h"
#include "win32_desktop.h"

namespace kvl::win32 {

namespace {

using Microsoft::WRL::ComPtr;

// A start folder that is none (empty, missing) leaves the dialog where Windows would open it.
void startIn(IFileOpenDialog& dialog, const std::string& folder) {
    if (folder.empty())
        return;
    ComPtr<IShellItem> item;
    if (SUCCEEDED(::SHCreateItemFromParsingName(wide(folder).c_str(), nullptr, IID_PPV_ARGS(&item))))
        dialog.SetFolder(item.Get());
}

std::optional<std::string> chosenPath(IFileOpenDialog& dialog) {
    ComPtr<IShellItem> item;
    if (FAILED(dialog.GetResult(&item)))
        return std::nullopt;
    PWSTR path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)))
        return std::nullopt;
    std::string chosen = utf8(path);
    ::CoTaskMemFree(path);
    return chosen;
}

} // namespace

std::optional<std::string> Win32Desktop::chooseFolder(const std::string& title,
                                                      const std::string& startFolder) {
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(
            ::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog))))
        return std::nullopt;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // Folders of the file system only: a library or a phone has no path to put in the box.
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    if (!title.empty())
        dialog->SetTitle(wide(title).c_str());
    startIn(*dialog.Get(), startFolder);
    if (FAILED(dialog->Show(dialogOwner())))
        return std::nullopt;
    return chosenPath(*dialog.Get());
}

} // namespace kvl::win32
