#include "report_text.h"

#include "report_list.h"

namespace kvl {

std::string ReportText(const ReportList& report, std::string_view lineEnd) {
    std::string text;
    for (std::size_t i = 0; i < report.size(); ++i)
        text.append(report.line(i)).append(lineEnd);
    return text;
}

} // namespace kvl
