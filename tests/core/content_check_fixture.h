// A content check on a real pair of trees, src/ and dst/ in a temporary folder, with a recording window.
#pragma once

#include <string>
#include <string_view>

#include "check_fixture.h"
#include "core/content_check.h"

namespace kvl::test {

struct ContentCheckFixture : CheckFixture {
    void contentCheck() {
        ContentCheckTree(RunContext{.roots = roots, .window = window, .prompt = desktop, .readers = readers});
    }
    // The stop branch of the run control once the progress shows a pair partly read.
    void stopMidFile() {
        desktop.onYield = [this](int) {
            if (window.state == RunState::Running && !window.progress.empty() &&
                window.progress.back().value > 0 &&
                window.progress.back().value < window.progress.back().maximum)
                window.stop();
        };
    }
};

// count bytes of a pattern that repeats every 251 bytes, so that a piece shifted by any whole number of
// pieces differs; the byte at each of flips is changed.
inline std::string patterned(std::size_t count, std::initializer_list<std::size_t> flips = {}) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>('a' + i % 251);
    for (std::size_t at : flips)
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    return bytes;
}

} // namespace kvl::test
