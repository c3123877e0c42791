// The update's placing stage (work_ahead.h): copies made ahead for files with nothing at their names, handed
// over by the run's thread in the walk's order and put at their names on a thread of its own, one at a time,
// each only once the run has ended the one before it. Between a hand-over and its end the run's thread alone
// touches neither the copy nor its folders.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>

#include "fs/fs.h"
#include "work_ahead.h"

namespace kvl {

// One thread waits for what another changes: it spins for a while, then sleeps until rung.
class Bell {
public:
    // ready reads what the other thread changes, with sequentially consistent loads.
    template <typename Ready> void await(const Ready& ready, std::chrono::microseconds spin) {
        if (spinFor(ready, spin))
            return;
        std::unique_lock<std::mutex> lock(mutex_);
        sleeping_.store(true);
        while (!ready())
            rung_.wait(lock);
        sleeping_.store(false);
    }
    // After a change that ready reads, stored sequentially consistent: a sleeper wakes, a spinner sees it.
    void ring() {
        if (!sleeping_.load())
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        rung_.notify_one();
    }

private:
    // Without a pause instruction between the looks: in a virtual machine the host takes a processor that
    // pauses in a loop away from it, which costs far more than the spin saves.
    template <typename Ready> static bool spinFor(const Ready& ready, std::chrono::microseconds spin) {
        const auto until = std::chrono::steady_clock::now() + spin;
        for (unsigned turn = 1;; ++turn) {
            if (ready())
                return true;
            if (turn % 64 == 0 && std::chrono::steady_clock::now() >= until)
                return ready();
        }
    }

    std::mutex mutex_;
    std::condition_variable rung_;
    std::atomic<bool> sleeping_{false};
};

// Whichever of the two threads comes to the oldest copy first places it: the placing thread as a rule, the
// run's thread where the other is not running just then (a loaded machine), so that the run never waits for
// a thread that is not there.
class Placing {
public:
    enum class Outcome : std::uint8_t {
        Placed,
        // The source is no longer the file the copy was made from.
        SourceChanged,
        // Something has come to stand at the name.
        NameTaken,
        Failed,
    };
    // A copy to put at targetName in target, made from sourceName in source; the folders and names stay as
    // they are until its end.
    struct Handed {
        fs::PreparedCopy copy;
        const fs::Folder* source = nullptr;
        std::string_view sourceName;
        const fs::Folder* target = nullptr;
        std::string_view targetName;
    };
    struct Ended {
        Outcome outcome = Outcome::Failed;
        fs::NativeError error = 0;
        std::uint64_t length = 0;
    };

    Placing() = default;
    Placing(const Placing&) = delete;
    Placing& operator=(const Placing&) = delete;
    ~Placing();

    // On the run's thread, as everything below.
    bool full() const { return handed_ - ended_ >= ahead::PlacingAhead; }
    bool pending() const { return handed_ != ended_; }
    // Copies handed over so far.
    std::uint64_t handedOver() const { return handed_; }
    // False where no thread could be started: the copy is then left to the run.
    bool handOver(Handed&& copy);
    bool oldestPlaced() const;
    // The oldest not ended, placed or not: by the placing thread, or here where it has not begun on it.
    Ended awaitOldest();
    // The oldest has ended: the next may be placed.
    void next();
    // Ends the thread; the copies not placed are let go.
    void stop();

private:
    // What is done with a slot's copy, with the number of the copy in the higher bits, so that a thread that
    // read an old count cannot take a later copy in the same slot for the one it means.
    enum Phase : std::uint64_t { Waiting, Checking, Checked, Taken, Done };
    static std::uint64_t state(std::uint64_t copy, Phase phase) { return copy * 8 + phase; }

    struct Slot {
        Handed copy;
        bool sourceStands = false;
        Ended ended;
        std::atomic<std::uint64_t> state{0};
    };

    void work();
    bool workReady() const;
    // Takes the copy in the phase given for the next step; false where the other thread has.
    bool take(Slot& slot, std::uint64_t copy, Phase from, Phase to) const;
    void check(Slot& slot) const;
    // Looks at the source where no look was taken yet, places, and says so.
    void place(Slot& slot, std::uint64_t copy, bool checked);

    std::array<Slot, ahead::PlacingAhead> slots_;
    // Counts of copies handed over and ended, written by the run's thread alone. A slot belongs to the run's
    // thread until its copy is handed over, and again once it is done.
    std::atomic<std::uint64_t> handed_{0};
    std::atomic<std::uint64_t> ended_{0};
    std::atomic<bool> stopping_{false};
    Bell work_;
    Bell placed_;
    std::thread thread_;
};

} // namespace kvl
