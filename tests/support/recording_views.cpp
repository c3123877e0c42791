/*
 * Holds the recording views' rounding of places and the link between the main view and its report
 * view. Creating a report view sets that link and destroying the view clears it, so a test can
 * tell whether one exists.
 */
#include "recording_views.h"

#include <gtest/gtest.h>

namespace kvl::test {

namespace {

// Rounds to the nearest multiple of 15. Division truncates towards zero, so the half is added or
// subtracted by sign: 22 gives 15, 23 gives 30 and -23 gives -30.
int wholePixels(int twips) {
    const int p = RecordingReportView::TwipsPerPixel;
    return (twips >= 0 ? twips + p / 2 : twips - p / 2) / p * p;
}

} // namespace

RecordingReportView::~RecordingReportView() {
    if (owner_ && owner_->report == this)
        owner_->report = nullptr;
}

TwipsRect RecordingReportView::placeOf(ReportControl control) const {
    // A control that was never placed gives an all-zero rectangle.
    auto found = places.find(control);
    return found == places.end() ? TwipsRect{} : found->second;
}

void RecordingReportView::place(ReportControl control, const TwipsRect& where) {
    places[control] = {wholePixels(where.left), wholePixels(where.top), wholePixels(where.width),
                       wholePixels(where.height)};
}

void RecordingMainView::setButtonCaption(RunControl button, std::string_view caption) {
    EXPECT_TRUE(button == RunControl::CheckButton || button == RunControl::UpdateButton)
        << "a menu item's caption never changes";
    captions[button] = caption;
}

std::unique_ptr<ReportWindowView> RecordingMainView::createReportWindow(ReportWindow&) {
    EXPECT_EQ(report, nullptr) << "a second report window while one exists";
    auto view = std::make_unique<RecordingReportView>(this);
    // Only an observing pointer; the caller owns the view.
    report = view.get();
    return view;
}

} // namespace kvl::test
