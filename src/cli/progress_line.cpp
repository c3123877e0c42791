/*
 * Draws a run's tally on standard error as one line that overwrites itself. update limits how
 * often that happens, progressText fits counts and folder to the terminal's width, and draw blanks
 * out what a longer line left. The width drawn last is shared by draw and erase, and is counted in
 * columns, not bytes.
 */
#include "progress_line.h"

#include <cstdio>

#include "console.h"
#include "texts/shown_name.h"
#include "texts/texts.h"

namespace kvl::cli {

namespace {

constexpr auto RedrawInterval = std::chrono::milliseconds(100);
constexpr int AssumedColumns = 80;

// The code point that starts at text[index], and how many bytes it takes; a stray byte is one of its own.
char32_t codePointAt(std::string_view text, std::size_t index, std::size_t& length) {
    auto byte = static_cast<unsigned char>(text[index]);
    length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (index + length > text.size())
        length = 1;
    if (length == 1)
        return byte;
    // Keeps the lead byte's share of the code point: for E4 B8 AD the mask is 0x0F, which leaves
    // 4, and the loop makes that 0x138 and then 0x4E2D.
    char32_t point = byte & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i)
        point = (point << 6) | (static_cast<unsigned char>(text[index + i]) & 0x3F);
    return point;
}

bool isWide(char32_t point) {
    return (point >= 0x1100 && point <= 0x115F) || (point >= 0x2E80 && point <= 0xA4CF) ||
           (point >= 0xAC00 && point <= 0xD7A3) || (point >= 0xF900 && point <= 0xFAFF) ||
           (point >= 0xFE30 && point <= 0xFE4F) || (point >= 0xFF00 && point <= 0xFF60) ||
           (point >= 0xFFE0 && point <= 0xFFE6) || (point >= 0x20000 && point <= 0x3FFFD);
}

// The end of text, whole characters only, in at most columns columns.
std::string_view tailWithin(std::string_view text, int columns) {
    std::size_t start = 0;
    // Cuts from the front by whole characters, so no UTF-8 sequence is split; with columns at 0 or
    // below nothing is left.
    while (start < text.size() && displayWidth(text.substr(start)) > columns) {
        std::size_t length = 0;
        codePointAt(text, start, length);
        start += length;
    }
    return text.substr(start);
}

std::string bytesText(std::uint64_t bytes) {
    static constexpr const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    // 1536 is divided once and shows as 1.5 KiB. TiB has no unit after it, so there the number
    // just grows.
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
    return text;
}

} // namespace

int displayWidth(std::string_view text) {
    int width = 0;
    for (std::size_t index = 0; index < text.size();) {
        std::size_t length = 0;
        width += isWide(codePointAt(text, index, length)) ? 2 : 1;
        index += length;
    }
    return width;
}

std::string progressText(const RunTally& tally, int columns) {
    std::string counts = std::string(texts::ProgressLookedAt) + std::to_string(tally.filesLookedAt) +
                         std::string(texts::ProgressCopied) + std::to_string(tally.filesCopied) +
                         std::string(texts::ProgressBytes) + bytesText(tally.bytesCopied) +
                         std::string(texts::ProgressFolder);
    // With 80 columns and counts 50 wide, 29 are left for the folder.
    int room = (columns > 0 ? columns : AssumedColumns) - 1 - displayWidth(counts);
    if (room <= 0)
        return std::string(tailWithin(counts, columns - 1));
    const std::string folder = ShownName(tally.folder);
    if (displayWidth(folder) <= room)
        return counts + folder;
    // A folder too long keeps its end, and the mark before it is paid for out of the same room.
    int elided = displayWidth(texts::ProgressElided);
    return counts + std::string(texts::ProgressElided) + std::string(tailWithin(folder, room - elided));
}

void ProgressLine::update(const RunTally& tally) {
    Clock::time_point now = Clock::now();
    // A default time point means nothing was drawn yet, so the first update draws at once.
    if (lastDrawn_ != Clock::time_point{} && now - lastDrawn_ < RedrawInterval)
        return;
    lastDrawn_ = now;
    draw(progressText(tally, terminalColumns()));
}

void ProgressLine::erase() {
    if (drawnWidth_ == 0)
        return;
    write(Stream::Err, "\r" + std::string(static_cast<std::size_t>(drawnWidth_), ' ') + "\r");
    drawnWidth_ = 0;
}

void ProgressLine::draw(const std::string& text) {
    int width = displayWidth(text);
    // Blanks over what the last drawing left beyond the new text's end.
    std::string line =
        "\r" + text + std::string(static_cast<std::size_t>(std::max(drawnWidth_ - width, 0)), ' ');
    write(Stream::Err, line);
    // The blanks are not counted: after a line of 60, one of 52 is written with 8 blanks, and the
    // next needs to cover only 52.
    drawnWidth_ = width;
}

} // namespace kvl::cli
