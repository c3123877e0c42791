#include <array>

#include <windows.h>

#include "texts/texts.h"
#include "wide_text.h"
#include "win32_desktop.h"

namespace kvl::win32 {

namespace {

struct ButtonSet {
    UINT style;
    std::array<Answer, 3> order; // as the box shows them; the default button is named by its place
};

ButtonSet buttonSet(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return {MB_OK, {Answer::Ok}};
    case Buttons::OkCancel:
        return {MB_OKCANCEL, {Answer::Ok, Answer::Cancel}};
    case Buttons::RetryCancel:
        return {MB_RETRYCANCEL, {Answer::Retry, Answer::Cancel}};
    case Buttons::AbortRetryIgnore:
        return {MB_ABORTRETRYIGNORE, {Answer::Abort, Answer::Retry, Answer::Ignore}};
    case Buttons::YesNo:
        return {MB_YESNO, {Answer::Yes, Answer::No}};
    }
    return {MB_OK, {Answer::Ok}};
}

UINT defaultButtonStyle(const ButtonSet& set, Answer defaultButton) {
    constexpr std::array<UINT, 3> styles{MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3};
    for (std::size_t place = 0; place < set.order.size(); ++place)
        if (set.order[place] == defaultButton)
            return styles[place];
    return MB_DEFBUTTON1;
}

std::optional<Answer> answerOf(int result) {
    switch (result) {
    case IDOK:
        return Answer::Ok;
    case IDCANCEL:
        return Answer::Cancel;
    case IDABORT:
        return Answer::Abort;
    case IDRETRY:
        return Answer::Retry;
    case IDIGNORE:
        return Answer::Ignore;
    case IDYES:
        return Answer::Yes;
    case IDNO:
        return Answer::No;
    }
    return std::nullopt;
}

} // namespace

Answer Win32Desktop::showMessageBox(const MessageBoxRequest& request) {
    const ButtonSet set = buttonSet(request.buttons);
    UINT style = set.style | defaultButtonStyle(set, request.defaultButton);
    if (request.icon == Icon::Exclamation)
        style |= MB_ICONEXCLAMATION;
    // An empty title is shown empty; MessageBoxW would show "Error" for none at all.
    const std::wstring title = wide(request.title.value_or(std::string(texts::ProgramTitle)));
    const std::wstring text = wide(request.text);
    const int result = ::MessageBoxW(dialogOwner(), text.c_str(), title.c_str(), style);
    // Only a box that could not be shown answers none of its buttons.
    return answerOf(result).value_or(request.defaultButton);
}

} // namespace kvl::win32
