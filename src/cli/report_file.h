// The report as standard output has it, written to --report's file line by line as the run goes, so that no
// line need be kept, and put in place at the run's end: until then the old file stays whole.
#pragma once

#include <string>
#include <string_view>

#include "fs/fs.h"

namespace kvl::cli {

class ReportFile {
public:
    explicit ReportFile(const std::string& path);

    void line(std::string_view line);
    // False when the file could not be written; the old one, if any, is then as it was.
    bool finish();

private:
    fs::ReplacingFile file_;
    fs::NativeError error_ = 0;
};

} // namespace kvl::cli
