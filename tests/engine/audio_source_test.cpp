/*
 * Plays sources with made-up clips of known length on the engine's stepped time and compares their
 * position after each step. A helper puts each source on an object of its own, and the tests check
 * the end of a clip, looping, pausing and starting from a chosen time.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/AudioSource.h"

using namespace engine;

class AudioSourceTest : public testsupport::EngineTest {
protected:
    AudioSource* Source(float length, bool loop) {
        auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
        source->clip = std::make_shared<AudioClip>(AudioClip{"clip", length});
        source->loop = loop;
        return source;
    }
};

TEST_F(AudioSourceTest, TimeAdvancesWrapsWhenLoopingAndStopsAtTheEnd) {
    AudioSource* once = Source(2, false);
    AudioSource* looping = Source(2, true);
    once->Play();
    looping->Play();
    Engine::StepSeconds(1.5);
    EXPECT_NEAR(once->time(), 1.5f, 1e-3);
    Engine::StepSeconds(1);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->time(), 0) << "a clip that ended is rewound";
    EXPECT_TRUE(looping->isPlaying());
    // 2.5 s have been stepped in all, so the 2 s loop has wrapped once and stands at 2.5 - 2 =
    // 0.5.
    EXPECT_NEAR(looping->time(), 0.5f, 1e-3);
}

TEST_F(AudioSourceTest, PauseKeepsThePositionAndTheGlobalPauseHoldsEverySource) {
    AudioSource* source = Source(10, false);
    source->Play();
    Engine::StepSeconds(1);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    Engine::StepSeconds(1);
    source->UnPause();
    Engine::StepSeconds(1);
    // Three seconds were stepped but one of them in pause, so 2 s were played.
    EXPECT_NEAR(source->time(), 2, 1e-3);

    AudioListener::pause = true;
    Engine::StepSeconds(3);
    EXPECT_TRUE(source->isPlaying()) << "held, not stopped";
    EXPECT_NEAR(source->time(), 2, 1e-3);
    AudioListener::pause = false;
    Engine::StepSeconds(1);
    EXPECT_NEAR(source->time(), 3, 1e-3);

    source->Play();
    EXPECT_EQ(source->time(), 0) << "Play starts over";
    source->Stop();
    source->set_time(4);
    source->Play();
    Engine::StepSeconds(1);
    EXPECT_NEAR(source->time(), 5, 1e-3) << "from a time set before Play";
}
