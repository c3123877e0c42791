// The front end's seam: everything a window toolkit and the operating system show or start for the forms.
// Message boxes and the event-loop yield are the engine's prompt; the rest (the shared file dialog, the
// number dialog, the clipboard, processes, documents, the end of the program) belongs to the windows alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/prompt.h"
#include "core/run.h"
#include "report/report_text.h"

namespace kvl {

// Folder: the platform's own folder picker (the desktop's native one where it has one), which can choose any
// folder, an empty one too, and answers the folder itself; of the settings it takes only the initial folder.
enum class FileDialogKind { Open, Save, Folder };

// Win32 common dialog flags as the settings name them; a toolkit maps the ones it understands.
namespace dialog_flags {
inline constexpr std::uint32_t HideReadOnly = 0x4;
inline constexpr std::uint32_t OverwritePrompt = 0x2;
inline constexpr std::uint32_t NoReadOnlyReturn = 0x8000;
inline constexpr std::uint32_t PathMustExist = 0x800;
inline constexpr std::uint32_t FileMustExist = 0x1000;
inline constexpr std::uint32_t Explorer = 0x80000;
} // namespace dialog_flags

// The one file dialog of the main window. Its settings stay from one use to the next, as the commands that
// share it expect, so it is plain data owned by the window and handed to every showing.
struct FileDialogSettings {
    bool cancelError = false;
    std::uint32_t flags = 0;
    std::string initialFolder; // empty: the platform's default
    std::string filter;        // "description|pattern"
    int filterIndex = 1;
    std::string fileName; // preset name; after a confirmed showing, the full chosen path
    // With its dot, as ".KVL": a save's name chosen without an extension gets it (Windows' default-extension
    // rule), before the dialog asks whether to replace a file of that name; empty: the name as chosen.
    std::string defaultExtension;
};

// A small modal dialog that asks for one whole number: its caption, the label over the number field, the
// number it starts with, and the range it takes (OK gives nothing outside it).
struct NumberRequest {
    std::string title;
    std::string label;
    int value = 0;
    int minimum = 0;
    int maximum = 0;
};

class Desktop : public Prompt {
public:
    // Every question shows as the box the question maker makes of it.
    Answer ask(const Question& question) final { return showMessageBox(MessageBoxFor(question)); }
    virtual Answer showMessageBox(const MessageBoxRequest& request) = 0;
    // Shows the dialog modally. Answers the chosen full path, or nullopt when cancelled or failed; on success
    // settings.fileName holds the chosen path.
    virtual std::optional<std::string> showFileDialog(FileDialogKind kind, FileDialogSettings& settings) = 0;
    // Answers the number confirmed with OK, or nullopt when cancelled.
    virtual std::optional<int> askNumber(const NumberRequest& request) = 0;
    // Builds the clipboard's own form of the text once, from its pieces.
    virtual void setClipboardText(const TextPieces& text) = 0;
    // Starts a program without waiting; false when it could not be started.
    virtual bool startProcess(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Opens a document with the desktop's default viewer without waiting.
    virtual bool openDocument(const std::string& path) = 0;
    // Ends the program at once; nothing more is shown or saved.
    virtual void endProgram() = 0;
    // How long a run may go without a yield and the window still answer the user.
    virtual std::chrono::steady_clock::duration quietLimit() const = 0;
};

} // namespace kvl
