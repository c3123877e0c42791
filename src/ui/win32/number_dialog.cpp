// The number dialog: a template made in memory (a label, an edit box for digits with spin buttons, OK and
// Cancel), shown with DialogBoxIndirectParamW, so the program needs no dialog resource.
#include "number_dialog.h"

#include <charconv>
#include <vector>

#include <windows.h>

#include <commctrl.h>

#include "texts/texts.h"
#include "wide_text.h"
#include "win32_desktop.h"

namespace kvl::win32 {

namespace {

// The predefined control classes as a template names them.
constexpr WORD ButtonClass = 0x0080;
constexpr WORD EditClass = 0x0081;
constexpr WORD StaticClass = 0x0082;

// Sizes in dialog units.
constexpr short Width = 210;
constexpr short Height = 78;
constexpr short Margin = 7;
constexpr short ButtonWidth = 50;
constexpr short ButtonHeight = 14;

// A DLGTEMPLATE and its items, laid out as the dialog manager reads them: WORDs, each item on a DWORD.
class DialogTemplate {
public:
    DialogTemplate(DWORD style, const std::wstring& title, WORD points, const wchar_t* face) {
        putDword(style);
        putDword(0);         // extended style
        words_.push_back(0); // the count of items, as they are added
        for (short place : {short(0), short(0), Width, Height})
            words_.push_back(static_cast<WORD>(place));
        words_.push_back(0); // no menu
        words_.push_back(0); // the dialog class
        putText(title);
        words_.push_back(points);
        putText(face);
    }

    void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD windowClass,
              const std::wstring& text) {
        startItem();
        putDword(style | WS_CHILD | WS_VISIBLE);
        putDword(0);
        for (short place : {x, y, cx, cy})
            words_.push_back(static_cast<WORD>(place));
        words_.push_back(id);
        words_.push_back(0xFFFF);
        words_.push_back(windowClass);
        putText(text);
        words_.push_back(0); // no creation data
    }

    // A control of a class named by its name, as the common controls are.
    void item(DWORD style, short x, short y, short cx, short cy, WORD id, const wchar_t* windowClass) {
        startItem();
        putDword(style | WS_CHILD | WS_VISIBLE);
        putDword(0);
        for (short place : {x, y, cx, cy})
            words_.push_back(static_cast<WORD>(place));
        words_.push_back(id);
        putText(windowClass);
        putText(L"");
        words_.push_back(0);
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    static constexpr std::size_t ItemCountWord = 4;

    void startItem() {
        ++words_[ItemCountWord];
        alignToDword();
    }
    void putDword(DWORD value) {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    void putText(const std::wstring& text) {
        words_.insert(words_.end(), text.begin(), text.end());
        words_.push_back(0);
    }
    // The vector's storage is aligned far beyond a DWORD, so an even count of WORDs is a DWORD boundary.
    void alignToDword() {
        if (words_.size() % 2 != 0)
            words_.push_back(0);
    }

    std::vector<WORD> words_;
};

struct Asked {
    const NumberRequest& request;
    int answer = 0;
};

std::wstring textOf(int number) {
    return wide(std::to_string(number));
}

// The number the edit box holds, or nullopt when it holds none.
std::optional<int> numberIn(HWND dialog) {
    wchar_t text[32] = {};
    ::GetDlgItemTextW(dialog, NumberDialogIds::Number, text, 32);
    const std::string digits = utf8(text);
    int number = 0;
    const char* end = digits.data() + digits.size();
    auto [stop, error] = std::from_chars(digits.data(), end, number);
    if (digits.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

void selectNumber(HWND dialog) {
    HWND edit = ::GetDlgItem(dialog, NumberDialogIds::Number);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SetFocus(edit);
}

void start(HWND dialog, Asked& asked) {
    ::SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&asked));
    const NumberRequest& request = asked.request;
    ::SendDlgItemMessageW(dialog, NumberDialogIds::Spin, UDM_SETRANGE32, static_cast<WPARAM>(request.minimum),
                          static_cast<LPARAM>(request.maximum));
    ::SetDlgItemTextW(dialog, NumberDialogIds::Number, textOf(request.value).c_str());
    selectNumber(dialog);
}

// OK takes only a number of the range: one beyond it is replaced by the nearest bound, shown selected, for
// the user to confirm or change.
void confirm(HWND dialog, Asked& asked) {
    const NumberRequest& request = asked.request;
    const std::optional<int> typed = numberIn(dialog);
    if (typed && *typed >= request.minimum && *typed <= request.maximum) {
        asked.answer = *typed;
        ::EndDialog(dialog, IDOK);
        return;
    }
    const int nearest = typed && *typed > request.maximum ? request.maximum : request.minimum;
    ::SetDlgItemTextW(dialog, NumberDialogIds::Number, textOf(nearest).c_str());
    selectNumber(dialog);
    ::MessageBeep(MB_ICONWARNING);
}

INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* asked = reinterpret_cast<Asked*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        start(dialog, *reinterpret_cast<Asked*>(lParam));
        return FALSE; // the focus is set
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            confirm(dialog, *asked);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            ::EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

std::optional<int> Win32Desktop::askNumber(const NumberRequest& request) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&classes);
    DialogTemplate form(DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                        wide(request.title), 9, L"MS Shell Dlg");
    const short inner = Width - 2 * Margin;
    form.item(SS_LEFT, Margin, Margin, inner, 26, NumberDialogIds::Label, StaticClass, wide(request.label));
    form.item(ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, Margin, 37, 70, 14,
              NumberDialogIds::Number, EditClass, L"");
    form.item(UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0, 0, 0,
              NumberDialogIds::Spin, UPDOWN_CLASSW);
    const short buttonsTop = Height - Margin - ButtonHeight;
    form.item(BS_DEFPUSHBUTTON | WS_TABSTOP, Width - 2 * (Margin + ButtonWidth) + 3, buttonsTop, ButtonWidth,
              ButtonHeight, IDOK, ButtonClass, wide(texts::Ok));
    form.item(BS_PUSHBUTTON | WS_TABSTOP, Width - Margin - ButtonWidth, buttonsTop, ButtonWidth, ButtonHeight,
              IDCANCEL, ButtonClass, wide(texts::Cancel));
    Asked asked{request};
    const INT_PTR result = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), form.get(), dialogOwner(),
                                                     dialogProc, reinterpret_cast<LPARAM>(&asked));
    if (result != IDOK)
        return std::nullopt;
    return asked.answer;
}

} // namespace kvl::win32
