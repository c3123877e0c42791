// The report as text: as the report window saves it and copies it, a line at a time, so that a report of
// millions of lines is never built as one string beside its lines.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace kvl {

class ReportList;

// A text handed over in pieces, in order.
class TextPieces {
public:
    virtual void forEachPiece(const std::function<void(std::string_view)>& take) const = 0;

protected:
    ~TextPieces() = default;
};

// Lines of a report, each followed by lineEnd: every line, or those whose bit is set in chosen (a bit a line,
// lines past its end left out).
class ReportText final : public TextPieces {
public:
    ReportText(const ReportList& report, std::string_view lineEnd, const std::vector<bool>* chosen = nullptr)
        : report_(report), lineEnd_(lineEnd), chosen_(chosen) {}

    void forEachPiece(const std::function<void(std::string_view)>& take) const override;

private:
    const ReportList& report_;
    std::string_view lineEnd_;
    const std::vector<bool>* chosen_;
};

} // namespace kvl
