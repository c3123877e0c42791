/*
 * Moves prepared copies to their final names on a second thread, one at a time and in the order
 * they were handed over. Copies are numbered: those from ended_ up to handed_ are still open, and
 * each sits in the slot given by its number modulo PlacingAhead. A slot's state joins that number
 * with a phase, and a compare-exchange on it decides which thread does the work. The owner calls
 * handOver, then awaitOldest for the result, then next to release the slot; these and stop belong
 * to one thread, since they advance the counters by separate loads and stores.
 */
#include "placing.h"

#include <cerrno>
#include <exception>
#include <utility>

namespace kvl {

Placing::~Placing() {
    stop();
}

bool Placing::handOver(Handed&& copy) {
    // The thread starts with the first copy, or again after a stop. If it cannot start, the answer
    // is false and copy has not been moved from, so the caller still holds it.
    if (!thread_.joinable()) {
        stopping_.store(false);
        try {
            thread_ = std::thread([this] { work(); });
        } catch (const std::exception&) {
            return false;
        }
    }
    const std::uint64_t handed = handed_.load();
    // Nothing here waits for a free slot: the caller must have fewer than PlacingAhead copies
    // open.
    Slot& slot = slots_[handed % ahead::PlacingAhead];
    slot.copy = std::move(copy);
    slot.sourceStands = false;
    // The state is stored after the slot's contents and before the count, so a thread that sees
    // Waiting finds the copy complete.
    slot.state.store(state(handed, Waiting));
    handed_.store(handed + 1);
    work_.ring();
    return true;
}

bool Placing::oldestPlaced() const {
    const std::uint64_t oldest = ended_.load();
    return slots_[oldest % ahead::PlacingAhead].state.load() == state(oldest, Done);
}

Placing::Ended Placing::awaitOldest() {
    const std::uint64_t oldest = ended_.load();
    Slot& slot = slots_[oldest % ahead::PlacingAhead];
    // If the worker has not begun the oldest copy, the calling thread places it itself instead of
    // waiting for the other to wake.
    if (take(slot, oldest, Waiting, Taken))
        place(slot, oldest, false);
    else if (take(slot, oldest, Checked, Taken))
        place(slot, oldest, true);
    // A copy the worker is still checking fails both takes above; the worker marks it Checked and
    // places it in its next round.
    placed_.await([&] { return slot.state.load() == state(oldest, Done); }, ahead::PlacingSpin);
    return slot.ended;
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
    // With the thread joined, copies not yet ended are dropped and their slots emptied; those not
    // placed by now never are.
    for (std::uint64_t left = ended_.load(); left < handed_.load(); ++left)
        slots_[left % ahead::PlacingAhead].copy = Handed{};
    ended_.store(handed_.load());
}

bool Placing::take(Slot& slot, std::uint64_t copy, Phase from, Phase to) const {
    // The number is part of the comparison, so a state left by an earlier copy in the same slot
    // cannot match.
    std::uint64_t expected = state(copy, from);
    return slot.state.compare_exchange_strong(expected, state(copy, to));
}

// The oldest copy is placed once the one before it has ended; the next one's source is looked at meanwhile,
// so that the look is not between the end and the placing.
bool Placing::workReady() const {
    if (stopping_.load())
        return true;
    const std::uint64_t oldest = ended_.load();
    const std::uint64_t handed = handed_.load();
    if (oldest >= handed)
        return false;
    const std::uint64_t now = slots_[oldest % ahead::PlacingAhead].state.load();
    if (now == state(oldest, Waiting) || now == state(oldest, Checked))
        return true;
    return oldest + 1 < handed &&
           slots_[(oldest + 1) % ahead::PlacingAhead].state.load() == state(oldest + 1, Waiting);
}

void Placing::work() {
    for (;;) {
        work_.await([this] { return workReady(); }, ahead::PlacingSpin);
        if (stopping_.load())
            return;
        const std::uint64_t oldest = ended_.load();
        Slot& slot = slots_[oldest % ahead::PlacingAhead];
        if (take(slot, oldest, Waiting, Taken)) {
            place(slot, oldest, false);
            continue;
        }
        if (take(slot, oldest, Checked, Taken)) {
            place(slot, oldest, true);
            continue;
        }
        Slot& following = slots_[(oldest + 1) % ahead::PlacingAhead];
        // The owner may have taken or ended copies since workReady answered, so the count and
        // state are tested again; if nothing fits, the loop waits anew.
        if (oldest + 1 < handed_.load() && take(following, oldest + 1, Waiting, Checking)) {
            check(following);
            following.state.store(state(oldest + 1, Checked));
        }
    }
}

void Placing::check(Slot& slot) const {
    slot.sourceStands = slot.copy.copy.madeFrom(*slot.copy.source, slot.copy.sourceName);
}

// A copy not placed is let go here too, so that the run's thread does not wait for the freeing.
void Placing::place(Slot& slot, std::uint64_t copy, bool checked) {
    if (!checked)
        check(slot);
    Ended ended;
    Handed& handed = slot.copy;
    ended.length = handed.copy.length();
    if (!slot.sourceStands) {
        ended.outcome = Outcome::SourceChanged;
    } else {
        try {
            // An exception must not leave this function, as on the worker thread it would end the
            // process; it becomes a failed outcome.
            fs::ChangesAt at(*handed.target, handed.targetName);
            bool taken = false;
            ended.error = fs::commitCopyToFreeName(handed.copy, *handed.target, handed.targetName, taken);
            // taken separates a name already in use from other errors.
            ended.outcome = ended.error == 0 ? Outcome::Placed : taken ? Outcome::NameTaken : Outcome::Failed;
        } catch (const std::exception&) {
            ended.error = ENOMEM;
            ended.outcome = Outcome::Failed;
        }
    }
    handed.copy = fs::PreparedCopy();
    slot.ended = ended;
    // Done comes last: from then on the owner may read the result and, after next, refill the
    // slot.
    slot.state.store(state(copy, Done));
    placed_.ring();
}

} // namespace kvl
