/*
 * Checks how events hold, compare and drop their handlers. Handlers bound to the same target and
 * member are equal, so one can be removed through a freshly built copy, while a lambda equals only
 * copies of its own handler. Targets are not kept alive by the event, and invoking it passes over
 * those that are gone.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/Delegate.h"

using namespace engine;

namespace {
struct Listener : Behaviour {
    int hits = 0;
    // Must point at the event before RemoveSelf is invoked, as it is dereferenced unchecked.
    Event<int>* source = nullptr;
    void OnValue(int v) { hits += v; }
    void RemoveSelf(int) {
        ++hits;
        *source -= Event<int>::Handler::Bind(this, &Listener::RemoveSelf);
    }
};
// Not an engine object, so its lifetime is followed through the shared_ptr it is bound with.
struct Plain {
    int hits = 0;
    void OnValue(int v) { hits += v; }
};
}  // namespace

class Delegates : public testsupport::EngineTest {};

TEST_F(Delegates, MemberBindingIsRemovedAsItWasAdded) {
    auto* l = GameObject::Create("l")->AddComponent<Listener>();
    Event<int> e;
    e += Event<int>::Handler::Bind(l, &Listener::OnValue);
    e += Event<int>::Handler::Bind(l, &Listener::OnValue);
    e.Invoke(1);
    EXPECT_EQ(l->hits, 2);
    // Removal takes out one matching entry, not all: two hits from the first Invoke plus one from
    // the second make three.
    e -= Event<int>::Handler::Bind(l, &Listener::OnValue);
    e.Invoke(1);
    EXPECT_EQ(l->hits, 3);
    e -= Event<int>::Handler::Bind(l, &Listener::RemoveSelf);  // other member: no effect
    EXPECT_EQ(e.Count(), 1u);
}

TEST_F(Delegates, LambdasCompareOnlyToThemselves) {
    int n = 0;
    Event<> e;
    Event<>::Handler h = [&n] { ++n; };
    e += h;
    // Same body and same capture, yet a separate handler, so h stays subscribed and the next
    // Invoke still counts.
    e -= Event<>::Handler([&n] { ++n; });
    e.Invoke();
    EXPECT_EQ(n, 1);
    e -= h;
    e.Invoke();
    EXPECT_EQ(n, 1);
}

TEST_F(Delegates, HandlerMayRemoveItselfWhileTheEventRuns) {
    auto* l = GameObject::Create("l")->AddComponent<Listener>();
    Event<int> e;
    l->source = &e;
    int after = 0;
    e += Event<int>::Handler::Bind(l, &Listener::RemoveSelf);
    // Placed behind the handler that removes itself: it must run in both rounds, so the removal
    // may not make the walk skip its neighbour.
    e += Event<int>::Handler([&after](int) { ++after; });
    e.Invoke(0);
    e.Invoke(0);
    EXPECT_EQ(l->hits, 1);
    EXPECT_EQ(after, 2);
}

TEST_F(Delegates, DestroyedOrExpiredTargetsAreSkipped) {
    auto* l = GameObject::Create("l")->AddComponent<Listener>();
    auto plain = std::make_shared<Plain>();
    Event<int> e;
    e += Event<int>::Handler::Bind(l, &Listener::OnValue);
    e += Event<int>::Handler::Bind(plain, &Plain::OnValue);
    const auto bound = Event<int>::Handler::Bind(l, &Listener::OnValue);
    EXPECT_EQ(bound.BoundObject(), l);
    EXPECT_EQ(Event<int>::Handler::Bind(plain, &Plain::OnValue).BoundObject(), nullptr);
    Object::Destroy(l->gameObject());
    EXPECT_EQ(bound.BoundObject(), nullptr) << "a destroyed target is no longer named";
    // Watches the target without owning it, which leaves plain as the only owner the test itself
    // holds.
    std::weak_ptr<Plain> weak = plain;
    e.Invoke(1);
    EXPECT_EQ(plain->hits, 1);
    plain.reset();
    EXPECT_TRUE(weak.expired()) << "the event must not keep a shared target alive";
    e.Invoke(1);
    // Dead entries are not just skipped: after these invocations neither remains in the list.
    EXPECT_EQ(e.Count(), 0u);
}
