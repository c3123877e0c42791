// The one line on a terminal's standard error that shows how far a run has come, redrawn in place.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "core/run.h"

namespace kvl::cli {

// The tally as one line of at most columns - 1 columns, so that it never wraps; the folder gives way first.
std::string progressText(const RunTally& tally, int columns);
// Columns taken on a terminal: two for East Asian wide characters, one for the rest.
int displayWidth(std::string_view text);

class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;

    // Draws at most ten times a second.
    void update(const RunTally& tally);
    // Leaves the terminal's line as it was before the first drawing.
    void erase();

private:
    void draw(const std::string& text);

    Clock::time_point lastDrawn_{};
    int drawnWidth_ = 0;
};

} // namespace kvl::cli
