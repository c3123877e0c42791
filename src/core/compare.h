// How one source file compares with its counterpart: by last-modified time, then by length. Times are the
// same time when they lie closer together than the coarser of the two file systems keeps them (FAT's two
// seconds, say); where both keep exact times, only equal times are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fs/fs.h"
#include "time_shift.h"

namespace kvl {

enum CompareResult : std::int16_t {
    SourceOlder = -1,
    Same = 0,
    SizeDiffers = 1,
    SourceNewer = 2,
    TargetMissing = 3,
};

// What one look at a file answered: its facts or the failure, and for a target whether nothing is at the
// name.
struct FactsRead {
    fs::NativeError error = 0;
    fs::FileFacts facts;
    bool absent = false;
};

// A file named relative to an open folder; a folder that could not be opened makes the file unreadable. read,
// when given, is a look taken ahead that the comparison uses instead of looking again.
struct FileRef {
    const fs::Folder& folder;
    std::string_view name;
    const FactsRead* read = nullptr;
};

CompareResult CompareFile(const FileRef& source, const FileRef& target, TimeShift shift = {});
// The comparison of facts already read, at the coarser resolution of the two files' folders; an error on
// either side makes the pair TargetMissing.
CompareResult CompareFacts(fs::NativeError sourceError, const fs::FileFacts& source,
                           fs::NativeError targetError, const fs::FileFacts& target,
                           fs::TimeResolution resolution, TimeShift shift = {});
// The same, and what CopyOneFile's existence test would answer now: targetAbsent when nothing at all, not
// even a link, is at the target's name.
CompareResult CompareFile(const FileRef& source, const FileRef& target, bool& targetAbsent,
                          TimeShift shift = {});
// Whether two times are the same at that resolution, or, where it is coarse, apart by exactly the shift.
bool SameTime(fs::FileTime a, fs::FileTime b, fs::TimeResolution resolution, TimeShift shift);
// The same for two full paths.
CompareResult CompareFile(const std::string& SourceFile, const std::string& TargetFile);

} // namespace kvl
