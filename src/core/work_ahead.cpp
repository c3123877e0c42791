#include "work_ahead.h"

#include <algorithm>
#include <exception>

#include "fs/fs.h"
#include "run.h"

namespace kvl::ahead {

// Readers spend most of their time waiting for the kernel or the disk, so two for each processor the process
// may run on.
std::size_t defaultReaders() {
    return std::clamp<std::size_t>(2 * fs::processorsUsable(), 2, MostReaders);
}

Workers::~Workers() {
    stop();
}

std::size_t Workers::start(std::size_t count, const std::function<void()>& work) {
    stopping_.store(false, std::memory_order_release);
    auto guarded = [work] {
        try {
            work();
        } catch (...) {
            // What it left undone is the run's to do.
        }
    };
    try {
        while (threads_.size() < count)
            threads_.emplace_back(guarded);
    } catch (const std::exception&) {
        // The threads that did start serve; without any, the run does everything itself.
    }
    return threads_.size();
}

void Workers::stop() {
    {
        Hold hold(*this);
        stopping_.store(true, std::memory_order_release);
        wakeAllWorkers();
    }
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
}

} // namespace kvl::ahead
