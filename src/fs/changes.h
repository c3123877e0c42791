// Counting the layer's changes; for the files of the file-system layer only.
#pragma once

#include "fs/fs.h"

namespace kvl::fs {

// Counts one change when it goes out of scope, so that the count moves only once the change is made (or
// failed), at the name the thread's ChangesAt gives, else everywhere.
class CountedChange {
public:
    CountedChange() = default;
    CountedChange(const CountedChange&) = delete;
    CountedChange& operator=(const CountedChange&) = delete;
    ~CountedChange();
};

} // namespace kvl::fs
