/*
 * Drives UI tweens through an engine that the tests step by hand, then reads back alpha,
 * progression and the order of calls. The fixture builds a faded panel on request, and each test
 * plays it, advances frames or seconds and checks where it stands. Two helper tweens observe from
 * inside: one counts legs while still fading, the other only logs which play method ran. Tests
 * read state after stepping, because a fade that takes time moves only as frames pass.
 */
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/CanvasGroup.h"
#include "engine/Input.h"
#include "engine/ValueAnimation.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"
#include "ui/toolkit/TweenUICollection.h"

using namespace engine;
using Progress = TweenUIBase::ProgressionType;

namespace {
// Counts leg starts, to see how many legs a frame runs.
struct CountingFade : TweenUICanvasGroupAlpha {
    int legs = 0;
    // Counts first, then hands over to the real fade, so a leg that starts another one inside this
    // call is still counted once each.
    void BeginLeg(Leg leg) override {
        ++legs;
        TweenUICanvasGroupAlpha::BeginLeg(leg);
    }
};

struct Recorder : TweenUIBase {
    std::vector<std::string>* calls = nullptr;
    std::string label;
    void PlayForward() override { calls->push_back(label + ".forward"); }
    void PlayReverse() override { calls->push_back(label + ".reverse"); }
};
}  // namespace

class Tweens : public testsupport::GameTest {
protected:
    // The back-key test reaches the button through its GetInstance, so one has to exist before any
    // fade registers with it.
    void SetUp() override {
        GameTest::SetUp();
        GameObject::Create("BackButton")->AddComponent<BackButton>();
    }

    template <class T = TweenUICanvasGroupAlpha>
    T* Fade(float alpha, bool pingPong, float duration = 0.5f) {
        auto* go = GameObject::Create("panel");
        go->AddComponent<CanvasGroup>()->alpha = alpha;
        auto* fade = go->AddComponent<T>();
        fade->pingPong = pingPong;
        fade->Duration = duration;
        return fade;
    }
    static float Alpha(TweenUICanvasGroupAlpha* f) { return f->_canvasGroup->alpha; }
    // The key is only queued; the single step lets the engine deliver it, so callers can check the
    // result right away.
    static void Back() {
        Input::QueueKeyDown(KeyCode::Escape);
        Engine::Step();
    }
};

TEST_F(Tweens, RoutineLegRunsItsDurationLandsExactlyAndAReverseStartsFromWhereItStands) {
    auto* fade = Fade(0, false);
    fade->PlayForward();
    EXPECT_EQ(fade->Progression(), Progress::In_Progress);
    Engine::StepSeconds(0.25);
    const float half = Alpha(fade);
    EXPECT_GT(half, 0.4f);
    EXPECT_LT(half, 0.6f);
    fade->PlayReverse();  // interrupts the forward leg
    Engine::StepSeconds(0.25);
    // The forward leg stopped near 0.5. With a full 0.5 s for the way back, 0.25 s leaves the
    // alpha clearly above 0; a leg timed by distance would already have landed.
    EXPECT_GT(Alpha(fade), 0.1f) << "a reverse leg takes a full Duration from where it stands";
    // Brings the reverse leg to 0.55 s in total, just past its 0.5 s Duration.
    Engine::StepSeconds(0.3);
    EXPECT_EQ(Alpha(fade), 0.0f);
    EXPECT_EQ(fade->Progression(), Progress::Origin);

    fade->PlayForward();
    Engine::StepSeconds(0.55);
    EXPECT_EQ(Alpha(fade), 1.0f) << "lands on the end point exactly";
    EXPECT_EQ(fade->Progression(), Progress::Destination);
}

TEST_F(Tweens, PingPongStopRequestIsHonouredOnlyAtALegEndOfItsDirection) {
    struct Case {
        bool duringReverse;  // ask while the reverse leg runs (else the forward leg)
        bool toDestination;
        Progress progression;
        float alpha;
    };
    // Legs last 0.5 s. First row: asked at 0.75 s, in the reverse leg, which ends near 1.0 s; the
    // extra forward leg ends near 1.5 s. Second row: asked at 0.25 s, stops near 1.0 s. Third row:
    // stops when the running leg ends, near 0.5 s.
    const Case cases[] = {
        {true, true, Progress::Destination, 1},  // finishes the reverse leg, one more forward leg
        {false, false, Progress::Origin, 0},     // forward leg ends, the reverse leg runs, stops
        {false, true, Progress::Destination, 1},
    };
    for (const auto& c : cases) {
        auto* fade = Fade(0, true);
        fade->PlayForward();
        Engine::StepSeconds(c.duringReverse ? 0.75 : 0.25);
        if (c.toDestination)
            fade->StopTweener(true);
        else
            fade->StopTweener();
        // Two seconds outlast the longest row, which needs about 0.75 s more after its request.
        Engine::StepSeconds(2.0);
        EXPECT_EQ(fade->Progression(), c.progression) << c.duringReverse << c.toDestination;
        EXPECT_EQ(Alpha(fade), c.alpha) << c.duringReverse << c.toDestination;
        EXPECT_FALSE(fade->_stopRequested);
        Engine::StepSeconds(1.0);
        EXPECT_EQ(Alpha(fade), c.alpha) << "stopped for good";
        Object::Destroy(fade->gameObject());
    }

    // Without ping-pong a request changes nothing visible, and the next play clears it.
    auto* plain = Fade(0, false);
    plain->StopTweener(true);
    plain->PlayReverse();
    EXPECT_FALSE(plain->_stopRequested);
}

TEST_F(Tweens, BackKeyOptionAndToggle) {
    auto* fade = Fade(0, false);
    fade->backButtonRegister = true;
    fade->PlayToggle();
    EXPECT_TRUE(fade->played);
    // Played again while the first fade-in is still running, so the same fade registers a second
    // time.
    fade->PlayForward();
    EXPECT_EQ(BackButton::GetInstance()->List.size(), 2u) << "appended without a duplicate check";
    Back();  // takes one entry and runs PlayReverse, which removes the other
    EXPECT_TRUE(BackButton::GetInstance()->List.empty());
    EXPECT_FALSE(fade->played);
    // The reverse leg found the panel at its origin and ended at once; the fade-in it cut
    // short must not snap the panel back to full view.
    Engine::StepSeconds(0.6);
    EXPECT_EQ(Alpha(fade), 0.0f);
    fade->PlayToggle();
    EXPECT_TRUE(fade->played);
    fade->PlayToggle();
    EXPECT_FALSE(fade->played);
}

TEST_F(Tweens, PingPongWithEndPointsThatNeedNoTimeRunsOneLegAFrame) {
    auto* fade = Fade<CountingFade>(0.5f, true);
    // Panel and both end points all sit at 0.5, so a leg has no distance to cover and ends as soon
    // as it begins.
    fade->Origine = fade->Destination = 0.5f;
    // If each finished leg started the next one directly, this call would never come back; from
    // the third leg on, each waits for a frame.
    fade->PlayForward();  // must return
    EXPECT_EQ(fade->legs, 2) << "the forward leg ends at once and the reverse starts inside the call";
    for (int frame = 1; frame <= 5; ++frame) {
        Engine::Step();
        EXPECT_EQ(fade->legs, 2 + frame);
    }
    // A play call replaces the leg waiting for its frame.
    fade->pingPong = false;
    fade->PlayReverse();
    // Read after PlayReverse, since that call may start a leg of its own; only legs begun by later
    // frames would change the count.
    const int legs = fade->legs;
    Engine::StepFrames(5);
    EXPECT_EQ(fade->legs, legs);
    EXPECT_EQ(Alpha(fade), 0.5f);
}

TEST_F(Tweens, PackageDriverPlayedTwiceKeepsOneCompletionChain) {
    auto* fade = Fade(0, true);
    fade->_useCustomTweener = false;
    fade->PlayForward();
    fade->PlayForward();
    // Both start at the opposite extreme, so the checks after the loop pass only if the fade
    // really reached 0 and 1.
    float lowest = 1;
    float highest = 0;
    for (int frame = 0; frame < 300; ++frame) {
        Engine::Step();
        // A second completion chain left by the repeated play would show up here as two animations
        // on one object; the assert stops at the first such frame.
        ASSERT_LE(ValueAnimation::On(fade->gameObject()).size(), 1u) << "frame " << frame;
        lowest = std::min(lowest, Alpha(fade));
        highest = std::max(highest, Alpha(fade));
    }
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 1.0f);
    EXPECT_EQ(fade->Progression(), Progress::Origin) << "the package driver leaves progression alone";
}

TEST_F(Tweens, CollectionPlaysActiveEntriesInOrderAndSkipsChildrenInactiveWhenItWoke) {
    std::vector<std::string> calls;
    auto* root = GameObject::Create("root");
    // Kept inactive while it is built, so the collection wakes only once its flag and all the
    // children are in place.
    root->SetActive(false);
    auto add = [&](GameObject* go, const std::string& label) {
        auto* r = go->AddComponent<Recorder>();
        r->calls = &calls;
        r->label = label;
        return r;
    };
    add(root, "root");
    add(GameObject::Create("child", root->transform()), "child");
    auto* sleeping = GameObject::Create("sleeping", root->transform());
    sleeping->SetActive(false);
    add(sleeping, "sleeping");
    auto* collection = root->AddComponent<TweenUICollection>();
    collection->_referenceAllChildrenTweeners = true;
    root->SetActive(true);  // wakes the collection
    // Too late to be picked up: the children were gathered at the wake above, so no "sleeping"
    // entry appears in the expected calls.
    sleeping->SetActive(true);
    collection->PlayForward();
    collection->PlayReverse();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"root.forward", "child.forward", "root.reverse", "child.reverse"}));

    // An editor list keeps its order and skips missing and inactive entries.
    calls.clear();
    auto* listed = GameObject::Create("listed")->AddComponent<TweenUICollection>();
    auto* off = GameObject::Create("off");
    auto* dead = GameObject::Create("dead");
    // The sleeping and root objects each get a second recorder, told apart by the new labels. Of
    // b, off, dead and a, only b and a may play.
    listed->_tweeners = {add(sleeping, "b"), add(off, "off"), add(dead, "dead"), add(root, "a")};
    off->SetActive(false);
    Object::Destroy(dead);
    listed->PlayForward();
    // A null list must be accepted and add nothing to the calls.
    TweenUIBaseExtensions::PlayAllTweenersReverse(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"b.forward", "a.forward"}));
}
