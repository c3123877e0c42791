// The one seam to everything the operating system and toolkit show or start: message boxes, the shared file
// dialog, the clipboard, processes, the event-loop yield and ending the program. The core asks its questions
// here, so it never needs a window toolkit, and tests answer them from a script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvl {

enum class Buttons { Ok, OkCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Abort, Retry, Ignore };
enum class Icon { None, Exclamation };

struct MessageBoxRequest {
    std::string text;    // line breaks are lone CRs
    Buttons buttons = Buttons::Ok;
    Answer defaultButton = Answer::Ok;
    Icon icon = Icon::None;
    std::optional<std::string> title; // nullopt: the program's title; "" is an empty title
};

enum class FileDialogKind { Open, Save };

// Win32 common dialog flags as the settings name them; the Qt implementation maps the ones it understands.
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
    std::string fileName;      // preset name; after a confirmed showing, the full chosen path
};

class Desktop {
public:
    virtual ~Desktop() = default;

    virtual Answer showMessage(const MessageBoxRequest& request) = 0;
    // Shows the dialog modally. Answers the chosen full path, or nullopt when cancelled or failed; on success
    // settings.fileName holds the chosen path.
    virtual std::optional<std::string> showFileDialog(FileDialogKind kind, FileDialogSettings& settings) = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    // Starts a program without waiting; false when it could not be started.
    virtual bool startProcess(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Opens a document with the desktop's default viewer without waiting.
    virtual bool openDocument(const std::string& path) = 0;
    // Runs all pending events, then comes back.
    virtual void yield() = 0;
    // Ends the program at once; nothing more is shown or saved.
    virtual void endProgram() = 0;
};

} // namespace kvl
