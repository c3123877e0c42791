// The data behind fileErrorNumber: each platform's own table (posix/errors.cpp, windows/errors.cpp), looked
// up by the one portable function in error_number.cpp.
#pragma once

#include <span>

#include "fs/fs.h"

namespace kvl::fs {

struct ErrorRow {
    NativeError error;
    int number;
};

struct ErrorTable {
    // Not among the rows: its number depends on whether the parent folder exists.
    NativeError fileNotFound;
    std::span<const ErrorRow> rows;
};

const ErrorTable& errorTable();

} // namespace kvl::fs
