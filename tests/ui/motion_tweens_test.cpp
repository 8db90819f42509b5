/*
 * Steps the engine clock under the position, scale and rotation tweens and compares the transforms
 * they leave with computed values. The position tween has two ways to run, chosen by
 * _useTweenPackage: the routine starts a later leg from where the object stands and reports its
 * progression, while the package runs between the fixed end points and leaves progression as it
 * was.
 */
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/AudioSource.h"
#include "engine/RectTransform.h"
#include "engine/ValueAnimation.h"
#include "ui/toolkit/TweenUIPosition.h"
#include "ui/toolkit/TweenUIRotate.h"
#include "ui/toolkit/TweenUIScale.h"

using namespace engine;
using Progress = TweenUIBase::ProgressionType;

class MotionTweens : public testsupport::GameTest {
protected:
    static TweenUIPosition* Slider(bool package, float duration = 0.35f) {
        auto* go = GameObject::Create("slider");
        go->AddComponent<RectTransform>();
        // Far from both end points and with z at 7, so the jump of the first play shows: it lands
        // on {-20.5, 10} with z at 0.
        go->transform()->localPosition = {500, 500, 7};
        auto* slide = go->AddComponent<TweenUIPosition>();
        slide->Origine = {-20.5f, 10};
        slide->Destination = {123.4f, -56.7f};
        slide->Duration = duration;
        slide->_useTweenPackage = package;
        return slide;
    }
    static Vector3 Local(TweenUIPosition* t) { return t->transform()->localPosition; }
    static Vector2 Anchored(TweenUIPosition* t) { return t->GetComponent<RectTransform>()->anchoredPosition; }
};

TEST_F(MotionTweens, RoutineLegLandsExactlyOnItsEndPointOnTheSteppedClock) {
    auto* slide = Slider(false);  // 0.35 s is no whole number of 1/60 s frames
    slide->PlayForward();
    EXPECT_EQ(Local(slide), (Vector3{-20.5f, 10, 0})) << "the first play starts from the origin";
    int frames = 0;
    // The cap of 100 frames ends the loop if the leg does not arrive. At 1/60 s a frame, 0.35 s
    // takes 21 steps, and the bounds below allow two more.
    while (slide->Progression() != Progress::Destination && frames < 100) {
        Engine::Step();
        ++frames;
    }
    EXPECT_EQ(Local(slide), (Vector3{123.4f, -56.7f, 0}));
    EXPECT_GE(frames, 21);
    EXPECT_LE(frames, 23);

    // A reverse started midway slides back from where it stands over a full Duration.
    slide->Duration = 1;
    slide->PlayReverse();
    Engine::StepSeconds(0.5);
    slide->PlayForward();
    Engine::StepSeconds(0.5);
    const Vector3 mid = Local(slide);
    slide->PlayReverse();
    Engine::StepSeconds(0.5);
    // The expected x is the midpoint between mid and the origin: with mid.x at 80 it would be (80
    // - 20.5) / 2 = 29.75.
    EXPECT_NEAR(Local(slide).x, (mid.x + -20.5f) / 2, 2.0f) << "half the way back after half a Duration";
    Engine::StepSeconds(0.55);
    EXPECT_EQ(Local(slide), (Vector3{-20.5f, 10, 0}));
    EXPECT_EQ(slide->Progression(), Progress::Origin);
}

TEST_F(MotionTweens, PackageLegsRunBetweenTheFixedEndPoints) {
    struct Case {
        bool reverseFirst;
        Vector2 end;
    };
    for (const Case c : {Case{false, {123.4f, -56.7f}}, Case{true, {-20.5f, 10}}}) {
        auto* slide = Slider(true);
        slide->GetComponent<RectTransform>()->anchoredPosition = {999, 999};
        if (c.reverseFirst)
            slide->PlayReverse();
        else
            slide->PlayForward();
        EXPECT_EQ(Local(slide), (Vector3{-20.5f, 10, 0})) << "the first play puts the object at the origin";
        Engine::Step();
        const Vector2 first = Anchored(slide);
        // After a first PlayReverse the object stands at the origin, x = -20.5, and one step later
        // near the destination, x = 123.4, since the package leg ignores the current place.
        const Vector2 start = c.reverseFirst ? slide->Destination : slide->Origine;
        EXPECT_NEAR(first.x, start.x, 2.0f) << "the leg starts from its fixed end point";
        // Together with the single step above this is longer than the Duration, so the leg has
        // ended and its animation is gone from the object.
        Engine::StepSeconds(0.35);
        EXPECT_EQ(Anchored(slide), c.end);
        EXPECT_TRUE(ValueAnimation::On(slide->gameObject()).empty());
        EXPECT_EQ(slide->Progression(), Progress::Origin) << "the package leaves progression alone";
    }
}

TEST_F(MotionTweens, DirectionSoundsAndAPendingStopThatSurvivesPlays) {
    auto* speaker = GameObject::Create("speaker");
    auto* source = speaker->AddComponent<AudioSource>();
    auto* slide = Slider(false);
    slide->GOSound = speaker;
    slide->SoundOpen = std::make_shared<AudioClip>(AudioClip{"whoosh-in", 1});
    slide->SoundClose = std::make_shared<AudioClip>(AudioClip{"whoosh-out", 1});
    slide->PlayForward();
    EXPECT_EQ(source->clip, slide->SoundOpen);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(log.Contains("soundOpen whoosh-in"));
    slide->PlayReverse();
    EXPECT_EQ(source->clip, slide->SoundClose);
    EXPECT_FALSE(log.Contains("whoosh-out")) << "only the opening sound is logged";

    // Unlike the alpha tweens, a play call keeps a pending stop request.
    auto* pingPong = Slider(false);
    pingPong->pingPong = true;
    // The stop is asked for before a leg runs and must outlast both play calls. It takes effect at
    // the end of the leg to the destination, where the flag is cleared too; without it the
    // ping-pong would go on during the second that follows.
    pingPong->StopTweener(true);
    pingPong->PlayReverse();
    pingPong->PlayForward();
    EXPECT_TRUE(pingPong->_stopRequested);
    Engine::StepSeconds(0.5);
    EXPECT_EQ(pingPong->Progression(), Progress::Destination);
    EXPECT_FALSE(pingPong->_stopRequested);
    Engine::StepSeconds(1.0);
    EXPECT_EQ(Local(pingPong), (Vector3{123.4f, -56.7f, 0})) << "stopped at its destination end";
}

TEST_F(MotionTweens, ScaleBarShrinksOverExactlyItsDuration) {
    auto* bar = GameObject::Create("timer bar");
    bar->transform()->localScale = {1, 1, 1};
    auto* scale = bar->AddComponent<TweenUIScale>();
    scale->Origine = {1, 1};
    scale->Destination = {0, 1};
    scale->mode = EaseType::Linear;
    scale->Duration = 2.5f;
    scale->PlayForward();
    Engine::StepSeconds(1.25);
    // Linear easing makes the value easy to compute: 1.25 of 2.5 s is half the way from 1 to 0.
    EXPECT_NEAR(bar->transform()->localScale.x, 0.5f, 0.01f);
    Engine::StepSeconds(1.25);
    EXPECT_EQ(bar->transform()->localScale, (Vector3{0, 1, 1}));
    EXPECT_TRUE(ValueAnimation::On(bar).empty());

    // A reverse on a bar at its origin first jumps to the destination end.
    scale->PlayReverse();
    scale->PlayReverse();
    Engine::Step();
    EXPECT_EQ(ValueAnimation::On(bar).size(), 1u) << "a new leg replaces this tween's running one";
    // One frame of a linear 2.5 s leg moves x by (1/60) / 2.5, about 0.007, which stays inside the
    // margin of 0.01.
    EXPECT_NEAR(bar->transform()->localScale.x, 0.0f, 0.01f);
}

TEST_F(MotionTweens, RotationTurnsSpeedTimesASecondForEver) {
    auto* wheel = GameObject::Create("wheel");
    wheel->AddComponent<TweenUIRotate>()->_speed = 0.5f;
    auto* still = GameObject::Create("still");
    auto* off = still->AddComponent<TweenUIRotate>();
    off->_autoStart = false;
    Engine::Step();  // start hooks
    // Read after the first step, in which the wheel may already have turned; later angles are
    // taken relative to it.
    const float start = wheel->transform()->localEulerAngles.z;
    Engine::StepSeconds(1.0);
    EXPECT_NEAR(wheel->transform()->localEulerAngles.z - start, 180, 0.01f);
    Engine::StepSeconds(5.0);
    // 1 + 5 = 6 s at half a turn a second make 3 turns. The expected difference is 1080, so the
    // angle must go on growing and not wrap at 360.
    EXPECT_NEAR(wheel->transform()->localEulerAngles.z - start, 3 * 360, 0.01f)
        << "a full turn every two seconds";
    off->PlayReverse();
    EXPECT_EQ(still->transform()->localEulerAngles.z, 0.0f);
}
