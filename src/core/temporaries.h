// The temporaries in a target folder, as the walk hands them to the update run.
#pragma once

#include <string>
#include <vector>

#include "fs/fs.h"

namespace kvl {

// The temporaries in a target folder (fs::listTemporaries), or why they could not be listed.
struct Temporaries {
    fs::NativeError error = 0;
    std::vector<std::string> names;
};

} // namespace kvl
