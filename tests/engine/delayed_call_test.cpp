/*
 * Checks work postponed on the engine's clock: nothing fires until frames are stepped, calls run
 * by due time, and an owner's pending calls go when it is destroyed or cancelled.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/DelayedCall.h"

using namespace engine;

class DelayedCallTest : public testsupport::EngineTest {};

TEST_F(DelayedCallTest, DestroyAfterSecondsOfEngineTime) {
    auto* go = GameObject::Create("dying");
    Ref<GameObject> ref = go;
    Object::Destroy(go, 1.5f);
    EXPECT_TRUE(ref) << "nothing happens inside the call";
    // 1.4 s is still short of the 1.5 s delay; the next 0.2 s brings the total to 1.6 s and passes
    // it.
    Engine::StepSeconds(1.4);
    EXPECT_TRUE(ref);
    Engine::StepSeconds(0.2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(DelayedCall::Pending(), 0u);

    auto* now = GameObject::Create("now");
    Ref<GameObject> nowRef = now;
    Object::Destroy(now, 0);
    EXPECT_FALSE(nowRef) << "no delay destroys at once";
}

TEST_F(DelayedCallTest, CallsRunInDueOrderAndDieWithTheirOwner) {
    auto* owner = GameObject::Create("owner");
    auto* gone = GameObject::Create("gone");
    std::vector<std::string> calls;
    // Added before the earlier call on purpose, so the result shows due time deciding the order,
    // not registration.
    DelayedCall::Call(owner, 0.5f, [&] { calls.push_back("late"); });
    DelayedCall::Call(owner, 0.2f, [&] { calls.push_back("early"); });
    DelayedCall::Call(gone, 0.1f, [&] { calls.push_back("never"); });
    Object::Destroy(gone);
    Engine::StepFrames(60);
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "late"}));

    DelayedCall::Call(owner, 0.1f, [&] { calls.push_back("cancelled"); });
    // Cancel drops the owner's pending call while the owner lives on, so the count stays at two.
    DelayedCall::Cancel(owner);
    Engine::StepFrames(30);
    EXPECT_EQ(calls.size(), 2u);
}
