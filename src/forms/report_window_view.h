// What the report window's behaviour (ReportWindow) needs of its widgets, in the window's own words. A front
// end makes the window hidden with its list (extended selection, the tooltip), its OK button (the default
// button: Enter presses it) and its progress bar, showing the ReportWindow's list() and keeping the lines'
// selected flags and its own selection in step when the user clicks. It passes every typed control character
// to onKeyPress, OK to onOk, each resize to onResize and the close box to onClose.
#pragma once

#include <string>

namespace kvl {

// Places and sizes in twips.
struct TwipsSize {
    int width = 0;
    int height = 0;
};

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

enum class ReportControl { List, OkButton, ProgressBar };

class ReportWindowView {
public:
    virtual ~ReportWindowView() = default;

    virtual void setCaption(const std::string& caption) = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;

    // The window's outer size: borders and title bar included.
    virtual TwipsSize outerSize() const = 0;
    // Where the control is, read back from it: a toolkit holds whole pixels, so this may differ from what was
    // last placed.
    virtual TwipsRect placeOf(ReportControl control) const = 0;
    virtual void place(ReportControl control, const TwipsRect& where) = 0;

    // A hidden list keeps its lines and selection; showing it again gives back the focus it had.
    virtual void setListVisible(bool visible) = 0;
    virtual void setProgressMaximum(float maximum) = 0;
    // May paint a moment late while it changes for every line; the value of the last line is always painted.
    virtual void setProgressValue(float value) = 0;
    // The selected flags were changed by a key operation: show every line with its flag as it is now.
    virtual void showSelection() = 0;
};

} // namespace kvl
