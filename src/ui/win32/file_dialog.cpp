#include <vector>

#include <windows.h>

#include <commdlg.h>

#include "wide_text.h"
#include "win32_desktop.h"

namespace kvl::win32 {

namespace {

// Room for any path Windows can name.
constexpr std::size_t FileNameCapacity = 32768;

// "description|pattern|..." as the dialog takes it: each part ended by a NUL, the whole by one more.
std::wstring dialogFilter(const std::string& filter) {
    std::wstring parts = wide(filter);
    for (wchar_t& c : parts)
        if (c == L'|')
            c = L'\0';
    parts += L'\0';
    parts += L'\0';
    return parts;
}

} // namespace

std::optional<std::string> Win32Desktop::showFileDialog(FileDialogKind kind, FileDialogSettings& settings) {
    if (kind == FileDialogKind::Folder) {
        // The picker takes only the initial folder of the settings, and keeps its own title.
        std::optional<std::string> folder = chooseFolder({}, settings.initialFolder);
        if (folder)
            settings.fileName = *folder;
        return folder;
    }
    const std::wstring filter = dialogFilter(settings.filter);
    const std::wstring initialFolder = wide(settings.initialFolder);
    // The dialog takes the extension without its dot.
    const std::string_view extension = std::string_view(settings.defaultExtension)
                                           .substr(settings.defaultExtension.starts_with('.') ? 1 : 0);
    const std::wstring defaultExtension = wide(extension);
    std::vector<wchar_t> fileName(FileNameCapacity, L'\0');
    const std::wstring presetName = wide(settings.fileName);
    presetName.copy(fileName.data(), std::min(presetName.size(), FileNameCapacity - 1));

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = dialogOwner();
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(settings.filterIndex);
    dialog.lpstrFile = fileName.data();
    dialog.nMaxFile = static_cast<DWORD>(fileName.size());
    dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    dialog.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    dialog.Flags = settings.flags;
    BOOL chosen = FALSE;
    // Each kind by name: a kind added to the seam must be given its dialog here, never another's.
    switch (kind) {
    case FileDialogKind::Open:
        chosen = ::GetOpenFileNameW(&dialog);
        break;
    case FileDialogKind::Save:
        chosen = ::GetSaveFileNameW(&dialog);
        break;
    case FileDialogKind::Folder:
        break;
    }
    // Cancel and every failure alike: the commands end silently either way.
    if (!chosen)
        return std::nullopt;
    settings.fileName = utf8(fileName.data());
    settings.filterIndex = static_cast<int>(dialog.nFilterIndex);
    return settings.fileName;
}

} // namespace kvl::win32
