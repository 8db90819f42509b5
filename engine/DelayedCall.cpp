/*
 * Keeps one process-wide list of timed entries. Call and the timed Destroy both go through Add,
 * which stamps the due time and a rising order number; RunDue, called once a frame, takes out what
 * is due, sorts it and runs it. An entry reaches its owner through the shared lifeline, whose
 * target reads null once the owner is destroyed.
 */
#include "engine/DelayedCall.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/RunReset.h"
#include "engine/Time.h"

namespace engine {

namespace {
struct Entry {
    double due = 0;
    uint64_t order = 0;
    std::shared_ptr<detail::Lifeline> owner;
    const Object* ownerId = nullptr;
    std::function<void()> fn;  // empty: destroy the owner
};

std::vector<Entry>& Entries() {
    static auto* entries = new std::vector<Entry>();  // never destroyed
    return *entries;
}
uint64_t nextOrder = 0;

void Add(Object* owner, float seconds, std::function<void()> fn) {
    if (!owner || !owner->IsAlive()) return;
    Entries().push_back({Time::timeAsDouble + seconds, nextOrder++, owner->lifeline(), owner, std::move(fn)});
}
}  // namespace

void DelayedCall::Destroy(Object* obj, float seconds) {
    if (!obj || !obj->IsAlive()) return;
    // Written as a negation so that NaN also destroys at once instead of being queued.
    if (!(seconds > 0)) {
        Object::Destroy(obj);
        return;
    }
    Add(obj, seconds, {});
}

void DelayedCall::Call(Object* owner, float seconds, std::function<void()> fn) {
    if (fn) Add(owner, seconds, std::move(fn));
}

void DelayedCall::Cancel(const Object* owner) {
    // Also drops a timed destruction of this object, since that is an entry with the same ownerId.
    std::erase_if(Entries(), [owner](const Entry& e) { return e.ownerId == owner; });
}

void DelayedCall::RunDue() {
    auto& entries = Entries();
    std::erase_if(entries, [](const Entry& e) { return !e.owner->target; });
    std::vector<Entry> due;
    const double now = Time::timeAsDouble;
    for (auto it = entries.begin(); it != entries.end();) {
        // The tolerance absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, and a
        // call due at 1.0 still runs then.
        if (it->due <= now + 1e-9) {
            // Moved out before anything runs, because a call may add entries and reallocate the
            // list. What it adds waits for the next RunDue, even with a delay of 0.
            due.push_back(std::move(*it));
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    detail::FreeHold hold;
    for (Entry& e : due) {
        Object* target = e.owner->target;
        if (!target) continue;  // destroyed by an earlier call of this pass
        if (e.fn)
            e.fn();
        else
            Object::Destroy(target);
    }
}

size_t DelayedCall::Pending() {
    return Entries().size();
}

void DelayedCall::ResetForTests() {
    Entries().clear();
    nextOrder = 0;
}

}  // namespace engine

namespace engine {
void Object::Destroy(Object* obj, float seconds) {
    DelayedCall::Destroy(obj, seconds);
}
}  // namespace engine

namespace {
const engine::RunReset runReset("engine::DelayedCall", engine::ResetStage::Engine,
                                &engine::DelayedCall::ResetForTests);
}  // namespace
