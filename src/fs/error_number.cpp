#include "fs/error_table.h"

namespace kvl::fs {

int fileErrorNumber(NativeError error, bool parentFolderExists) {
    const ErrorTable& table = errorTable();
    if (error == table.fileNotFound)
        return parentFolderExists ? 53 : 76;
    for (const ErrorRow& row : table.rows)
        if (row.error == error)
            return row.number;
    // Apart from every number of the table, and from 1000 to 1002, the layer's own findings (a source changed
    // under its copy, a copy not verified, a version not kept); a code that would land there, or one too
    // large to offset (Windows has some), shares one.
    return error > 2 && error < 100'000 ? 1000 + error : 100'999;
}

} // namespace kvl::fs
