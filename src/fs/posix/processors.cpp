#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <thread>

#include "fs/fs.h"

namespace kvl::fs {

std::size_t processorsUsable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// The soft limit is what counts: the walk's folders kept open take a few hundred of it already.
std::size_t filesOpenAllowed() {
    constexpr std::size_t ForTheRun = 768;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 4096;
    const auto allowed = static_cast<std::size_t>(limit.rlim_cur);
    return allowed > ForTheRun ? allowed - ForTheRun : 0;
}

} // namespace kvl::fs
