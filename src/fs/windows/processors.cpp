#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

#include "fs/fs.h"

namespace kvl::fs {

// Within the process's processor group, which is all a process starts with.
std::size_t processorsUsable() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<std::size_t>(std::popcount(static_cast<std::uint64_t>(process)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Handles have no limit of this kind on Windows that a run could meet.
std::size_t filesOpenAllowed() {
    return 4096;
}

} // namespace kvl::fs
