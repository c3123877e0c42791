// The comparison's one setting a run carries.
#pragma once

#include <cstdint>

namespace kvl {

// A shift of whole hours that a pair's times may show where either lies on a file system of coarse times
// (FAT, exFAT) and still be the same time: FAT keeps local time, so a stick written in another time zone, or
// before a change to or from daylight saving time, shows every file shifted by whole hours. Times that differ
// by exactly that many hours, within the file system's step, are the same time. 0: no shift is ignored.
struct TimeShift {
    std::int32_t hours = 0;
};
// The widest shift: the two time zones furthest apart (UTC-12 and UTC+14).
inline constexpr std::int32_t MostShiftHours = 26;

} // namespace kvl
