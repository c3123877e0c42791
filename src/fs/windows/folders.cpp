// No single look at a name answers both questions here, so the existence test follows the facts where they
// found nothing, as CopyOneFile would ask it.
#include "fs/fs.h"

namespace kvl::fs {

NativeError readTargetFacts(const Folder& folder, std::string_view name, FileFacts& out, bool& absent) {
    absent = false;
    NativeError error = readFacts(folder, name, out);
    if (error == 0 || !isNotFound(error))
        return error;
    bool found = false;
    absent = findFile(folder, name, found) == 0 && !found;
    return error;
}

} // namespace kvl::fs
