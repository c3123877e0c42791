#include "placing.h"

#include <cerrno>
#include <exception>
#include <utility>

namespace kvl {

Placing::~Placing() {
    stop();
}

bool Placing::handOver(Handed&& copy) {
    if (!thread_.joinable()) {
        stopping_.store(false);
        try {
            thread_ = std::thread([this] { work(); });
        } catch (const std::exception&) {
            return false;
        }
    }
    const std::uint64_t handed = handed_.load();
    Slot& slot = slots_[handed % ahead::PlacingAhead];
    slot.copy = std::move(copy);
    slot.sourceStands = false;
    handed_.store(handed + 1);
    work_.ring();
    return true;
}

Placing::Ended Placing::awaitOldest() {
    const std::uint64_t oldest = ended_.load();
    placed_.await([this, oldest] { return done_.load() > oldest; }, ahead::PlacingSpin);
    return slots_[oldest % ahead::PlacingAhead].ended;
}

void Placing::next() {
    ended_.store(ended_.load() + 1);
    work_.ring();
}

void Placing::stop() {
    if (thread_.joinable()) {
        stopping_.store(true);
        work_.ring();
        thread_.join();
    }
    for (std::uint64_t left = ended_.load(); left < handed_.load(); ++left)
        slots_[left % ahead::PlacingAhead].copy = Handed{};
    ended_.store(handed_.load());
    done_.store(handed_.load());
    checked_ = UINT64_MAX;
}

// The next copy is placed once the one before it has ended; until then its source is looked at, so that the
// look is not between the end and the placing.
bool Placing::workReady() const {
    if (stopping_.load())
        return true;
    const std::uint64_t next = done_.load();
    return next < handed_.load() && (ended_.load() == next || checked_ != next);
}

void Placing::work() {
    for (;;) {
        work_.await([this] { return workReady(); }, ahead::PlacingSpin);
        if (stopping_.load())
            return;
        const std::uint64_t next = done_.load();
        Slot& slot = slots_[next % ahead::PlacingAhead];
        if (ended_.load() != next) {
            check(slot.copy, slot.sourceStands);
            checked_ = next;
            continue;
        }
        if (checked_ != next)
            check(slot.copy, slot.sourceStands);
        slot.ended = place(slot.copy, slot.sourceStands);
        done_.store(next + 1);
        placed_.ring();
    }
}

void Placing::check(Handed& copy, bool& sourceStands) const {
    sourceStands = copy.copy.madeFrom(*copy.source, copy.sourceName);
}

// A copy not placed is let go here too, so that the run's thread never waits for the freeing.
Placing::Ended Placing::place(Handed& copy, bool sourceStands) const {
    Ended ended;
    ended.length = copy.copy.length();
    if (!sourceStands) {
        ended.outcome = Outcome::SourceChanged;
        copy.copy = fs::PreparedCopy();
        return ended;
    }
    try {
        fs::ChangesAt at(*copy.target, copy.targetName);
        bool taken = false;
        ended.error = fs::commitCopyToFreeName(copy.copy, *copy.target, copy.targetName, taken);
        ended.outcome = ended.error == 0 ? Outcome::Placed : taken ? Outcome::NameTaken : Outcome::Failed;
    } catch (const std::exception&) {
        ended.error = ENOMEM;
        ended.outcome = Outcome::Failed;
    }
    copy.copy = fs::PreparedCopy();
    return ended;
}

} // namespace kvl
