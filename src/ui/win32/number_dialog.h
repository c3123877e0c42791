// The number dialog's controls, by the ids a user's tools (and the tests) find them by.
#pragma once

namespace kvl::win32 {

struct NumberDialogIds {
    static constexpr int Label = 100;
    static constexpr int Number = 101; // the edit box, its spin buttons beside it
    static constexpr int Spin = 102;
};

} // namespace kvl::win32
