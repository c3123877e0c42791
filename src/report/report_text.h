// The report as a text file, as the report window saves it and the command line writes it.
#pragma once

#include <string>
#include <string_view>

namespace kvl {

class ReportList;

// Every line's bytes, each followed by lineEnd.
std::string ReportText(const ReportList& report, std::string_view lineEnd);

} // namespace kvl
