// The sounds of each screen, their fades, the mute button and the self-contained manager.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "engine/Application.h"
#include "engine/AudioSource.h"
#include "engine/Image.h"
#include "engine/Prefab.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "stage/SoundManager.h"
#include "stage/SoundMute.h"
#include "stage/SoundsController.h"

using engine::Engine;

namespace {
// Builds a template under "Sounds/" whose clip is called name + "_clip" and lasts `length`
// seconds. The lambda captures by copy because it runs later, when a sound is instantiated, after
// these arguments are gone. Clearing a flag leaves out one component, which is how the tests get a
// template without a SoundInstance ("bell") or without an AudioSource ("silence").
void RegisterSound(const std::string& name, float length, bool withInstance = true, bool withSource = true) {
    engine::Prefab::Register("Sounds/" + name, [=](engine::Transform* parent) {
        auto* go = engine::GameObject::Create(name, parent);
        if (withSource)
            go->AddComponent<engine::AudioSource>()->clip =
                std::make_shared<engine::AudioClip>(engine::AudioClip{name + "_clip", length});
        if (withInstance) go->AddComponent<SoundInstance>();
        return go;
    });
}

// Derives the loop flag from the id: slots 1 and 3 loop, and other ids are one-shots. A test
// therefore picks looping behaviour by picking the id, as when "thunder" moves from slot 2 to slot
// 1.
SceneryParameters Slot(int id, const std::string& sound, float volume = 1) {
    SceneryParameters slot;
    slot.id = id;
    slot.soundName = sound;
    slot.soundLoop = id == 1 || id == 3;
    slot.soundVolume = volume;
    return slot;
}
}  // namespace

// Registers the templates before a test loads a row. The clip lengths matter to the timings below:
// a one-shot starts its end fade at 90 % of its clip, so "thunder" (10 s) does so at 9 s and
// "door" (3 s) at 2.7 s.
class SoundsTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterSound("rain", 12);
        RegisterSound("door", 3);
        RegisterSound("thunder", 10);
        RegisterSound("bell", 4, false);
    }
    SoundsController* sounds() { return SoundsController::Instance(); }
    SoundInstance* Sound(const std::string& name) { return sounds()->GetInstance(name); }
    // Reads the source's momentary volume, not the slot's. A fully faded-in sound stands at half
    // its slot volume, so a slot volume of 1 reads 0.5 and one of 0.8 reads 0.4.
    static float Volume(SoundInstance* s) { return s->AudioSource()->volume; }
};

class SoundInstanceTest : public SoundsTest {};
class SoundsControllerTest : public SoundsTest {};

TEST_F(SoundsControllerTest, ALoopMovedToAnotherLoopingSlotGoesOnAndFadesToItsNewVolume) {
    sounds()->LoadSounds({Slot(1, "rain", 1)});
    SoundInstance* rain = Sound("rain");
    ASSERT_TRUE(rain);
    EXPECT_FLOAT_EQ(rain->AudioSource()->spatialBlend, 0);
    // Half of the 3 s fade towards 0.5, hence 0.25.
    Engine::StepSeconds(1.5);
    EXPECT_NEAR(Volume(rain), 0.25f, 0.01f) << "fades in linearly over 3 s";
    // 3.1 s in total, a little past the fade's end, so that rounding in the frame steps cannot
    // leave the volume just short of its target.
    Engine::StepSeconds(1.6);
    EXPECT_FLOAT_EQ(Volume(rain), 0.5f);
    // Taken right before the reload. A restarted clip would read 0 afterwards, so equal positions
    // prove that playback went on.
    const float position = rain->AudioSource()->time();

    sounds()->LoadSounds({Slot(3, "rain", 0.5f)});
    EXPECT_EQ(Sound("rain"), rain);
    EXPECT_EQ(rain->GetSceneryParameters().id, 3);
    EXPECT_NEAR(rain->AudioSource()->time(), position, 1e-4) << "no break";
    // The new target is 0.5 * 0.5 = 0.25, and the fade starts from the current 0.5, not from
    // silence. Halfway through its 3 s the volume is (0.5 + 0.25) / 2 = 0.375.
    Engine::StepSeconds(1.5);
    EXPECT_NEAR(Volume(rain), 0.375f, 0.01f);
    Engine::StepSeconds(1.6);
    EXPECT_FLOAT_EQ(Volume(rain), 0.25f);
}

TEST_F(SoundsControllerTest, AOneShotNamedAgainStartsOverWhileTheFirstFadesOut) {
    sounds()->LoadSounds({Slot(2, "door")});
    // Held by a Ref because the object is destroyed during this test: the Ref then tests false,
    // where a plain pointer would dangle.
    engine::Ref<SoundInstance> first = Sound("door");
    Engine::StepSeconds(1.5);
    EXPECT_FLOAT_EQ(Volume(first.get()), 0.5f) << "a one-shot fades in over 1.5 s";
    // Slot 2 does not loop, so the same name in the same slot gives a new instance. The
    // controller's lookup by name returns the new one from here on, and the old one lives only
    // until its fade ends.
    sounds()->LoadSounds({Slot(2, "door")});
    SoundInstance* second = Sound("door");
    ASSERT_NE(second, first.get());
    EXPECT_EQ(second->AudioSource()->time(), 0);
    EXPECT_TRUE(log.Contains("Destroying sound: door"));
    // Half of the 1.5 s fade-out, from 0.5 down to 0.25. The 0.8 s step further down brings the
    // total to 1.55 s, just past its end.
    Engine::StepSeconds(0.75);
    ASSERT_TRUE(first);
    EXPECT_NEAR(Volume(first.get()), 0.25f, 0.01f);
    Engine::StepSeconds(0.8);
    EXPECT_FALSE(first) << "destroyed once faded out";
}

TEST_F(SoundsControllerTest, SlotsOfOneRowSkipRepeatsMissingSoundsAndTrimmedNames) {
    // Four slots give two sounds. "rain " is trimmed to "rain", the second "rain" is dropped as a
    // repeat, "rain_night" has no template, and "door" plays. The failed slot does not stop the
    // ones after it.
    sounds()->LoadSounds(
        {Slot(1, "rain ", 1), Slot(3, "rain", 0.2f), Slot(2, "rain_night"), Slot(4, "door")});
    EXPECT_EQ(sounds()->GetComponentsInChildren<SoundInstance>().size(), 2u);
    EXPECT_EQ(Sound("rain")->GetSceneryParameters().id, 1) << "the first slot's settings";
    EXPECT_TRUE(Sound("door"));
    EXPECT_TRUE(log.Contains("SoundInstance: Sound prefab could not be found: rain_night"));
    const auto recorded = RuntimeMissingAssetsStacktrace::Instance()->MissingAssets();
    // Checked before the dereference below, since the recorder can hand back nothing.
    ASSERT_TRUE(recorded);
    const auto& missing = *recorded;
    ASSERT_EQ(missing.size(), 1u);
    // The controller records the bare sound name, without the "Sounds/" folder. SoundManager
    // records the folder too, as its own test shows.
    EXPECT_EQ(missing[0].assetName, "rain_night");
    EXPECT_EQ(missing[0].type, MissingAssetType::SOUND);

    // The next row's plain "rain" is the same loop: it goes on, it is not played twice.
    SoundInstance* rain = Sound("rain");
    // Lets the loop move well away from 0, so that a restart would fail the position check below.
    Engine::StepSeconds(1);
    sounds()->LoadSounds({Slot(1, "rain")});
    EXPECT_EQ(Sound("rain"), rain);
    EXPECT_GT(rain->AudioSource()->time(), 0.9f);
    EXPECT_EQ(sounds()->GetComponentsInChildren<SoundInstance>().size(), 2u)
        << "rain, and the door fading out";
}

TEST_F(SoundsControllerTest, APausedAudioFadesEverythingOutAndCreatesNothing) {
    sounds()->LoadSounds({Slot(1, "rain"), Slot(2, "door")});
    engine::Ref<SoundInstance> rain = Sound("rain");
    // Past the 3 s fade-in, so the loop is at full volume when the pause arrives.
    Engine::StepSeconds(3.1);
    // The flag is global, so the test has to clear it again before it can expect new sounds.
    engine::AudioListener::pause = true;
    sounds()->LoadSounds({Slot(1, "rain"), Slot(4, "thunder")});
    // The dictionary empties at once, while the objects live on until their fade ends. Code that
    // looks a sound up by name therefore no longer finds one that is fading out.
    EXPECT_TRUE(sounds()->_dict.empty());
    EXPECT_FALSE(rain->IsPlaying());
    // The fade-out still advances while the listener is paused; otherwise the objects would never
    // be destroyed.
    Engine::StepSeconds(3.1);
    EXPECT_FALSE(rain);
    EXPECT_TRUE(sounds()->GetComponentsInChildren<SoundInstance>().empty());
    engine::AudioListener::pause = false;
    Engine::StepSeconds(1);
    EXPECT_TRUE(sounds()->GetComponentsInChildren<SoundInstance>().empty())
        << "only the next row brings sounds";
    sounds()->LoadSounds({Slot(1, "rain")});
    EXPECT_TRUE(Sound("rain"));
    // An empty row drops each sound from the dictionary in the same call, without waiting for a
    // frame.
    sounds()->LoadSounds({});
    EXPECT_TRUE(sounds()->_dict.empty());
}

TEST_F(SoundInstanceTest, AOneShotFadesOutFromNinetyPercentAndStaysUntilTheNextRow) {
    sounds()->LoadSounds({Slot(2, "thunder")});
    SoundInstance* thunder = Sound("thunder");
    // Just before the 9 s mark; the 0.1 s step below crosses it. Testing both sides pins the 90 %
    // rule to within 0.1 s.
    Engine::StepSeconds(8.95);
    EXPECT_TRUE(thunder->IsPlaying());
    EXPECT_FLOAT_EQ(Volume(thunder), 0.5f);
    Engine::StepSeconds(0.1);
    EXPECT_FALSE(thunder->IsPlaying()) << "9 s into a 10 s clip";
    // Now about 9.8 s, so 0.8 s into a 1.5 s fade: 0.5 * (1 - 0.8 / 1.5) is about 0.23. The wider
    // tolerance covers the 0.05 s by which the step overshot the mark.
    Engine::StepSeconds(0.75);
    EXPECT_NEAR(Volume(thunder), 0.25f, 0.02f);
    // About 10.6 s, past the fade's end at 10.5 s. The fade outlasts the 10 s clip itself.
    Engine::StepSeconds(0.8);
    EXPECT_EQ(Volume(thunder), 0);
    Engine::StepSeconds(2);
    EXPECT_EQ(Sound("thunder"), thunder) << "silent, kept until the next row";
}

TEST_F(SoundInstanceTest, ASoundFadingAtItsEndIsHeardAgainWhenALoopingSlotNamesIt) {
    sounds()->LoadSounds({Slot(2, "thunder")});
    SoundInstance* thunder = Sound("thunder");
    // Half a second into the end fade, so the volume is partly down and IsPlaying is already
    // false, though the instance is still held under its name.
    Engine::StepSeconds(9.5);
    ASSERT_FALSE(thunder->IsPlaying());
    const float faded = Volume(thunder);
    // A looping slot takes over an instance that is already fading at its end, where a one-shot
    // slot would have replaced it. The target becomes 0.8 * 0.5 = 0.4.
    sounds()->LoadSounds({Slot(1, "thunder", 0.8f)});
    EXPECT_EQ(Sound("thunder"), thunder);
    EXPECT_TRUE(thunder->IsPlaying());
    EXPECT_TRUE(thunder->AudioSource()->loop);
    // The clip position would be 12.6 s, beyond its 10 s, so the source can only still be playing
    // if it loops.
    Engine::StepSeconds(3.1);
    EXPECT_FLOAT_EQ(Volume(thunder), 0.4f) << "faded back in from " << faded;
    EXPECT_TRUE(thunder->AudioSource()->isPlaying()) << "looping past the clip's end";

    // Kept before its end-of-clip fade began: the loop is not faded out at 90 % either.
    sounds()->LoadSounds({Slot(2, "door")});
    SoundInstance* door = Sound("door");
    // The door must still be ahead of its 2.7 s mark when slot 1 takes it over, to cover the case
    // where no end fade has started.
    Engine::StepSeconds(1);
    sounds()->LoadSounds({Slot(1, "door")});
    // Six seconds in total, twice the length of the 3 s clip. A leftover one-shot check would have
    // silenced it by now.
    Engine::StepSeconds(5);
    EXPECT_EQ(Sound("door"), door);
    EXPECT_TRUE(door->IsPlaying());
    EXPECT_FLOAT_EQ(Volume(door), 0.5f);
}

// "bell" has a source but no SoundInstance. The controller logs this, adds the component itself,
// and the sound then fades in like a normal one-shot.
TEST_F(SoundInstanceTest, ATemplateWithoutTheComponentGetsOne) {
    sounds()->LoadSounds({Slot(2, "bell")});
    ASSERT_TRUE(Sound("bell"));
    EXPECT_TRUE(log.Contains("SoundInstance: Sound script could not be found: bell : searching : bell"));
    EXPECT_EQ(Volume(Sound("bell")), 0) << "silent until its fade-in's first frame";
    Engine::StepSeconds(1.5);
    EXPECT_FLOAT_EQ(Volume(Sound("bell")), 0.5f);
}

class SoundMuteTest : public testsupport::GameTest {
protected:
    // Puts the Image on the same object before the mute component and assigns both sprites before
    // the first frame, so the picture can be read as soon as this returns. Each call repoints
    // `image` to the new button.
    SoundMute* MakeButton() {
        auto* go = engine::GameObject::Create("SoundMute");
        image = go->AddComponent<engine::Image>();
        auto* mute = go->AddComponent<SoundMute>();
        mute->sound_on = std::make_shared<engine::Sprite>();
        mute->sound_on->name = "sound_on";
        mute->sound_off = std::make_shared<engine::Sprite>();
        mute->sound_off->name = "sound_off";
        Engine::Step();
        return mute;
    }
    engine::Ref<engine::Image> image;
};

TEST_F(SoundMuteTest, TheButtonStoresTheChoiceAndPausesAllAudio) {
    SoundMute* mute = MakeButton();
    EXPECT_FALSE(engine::AudioListener::pause);
    EXPECT_EQ(image->sprite->name, "sound_on");
    mute->ToggleSound();
    // The default of -1 tells "never stored" from a stored 0, which matters for the second toggle,
    // where 0 is the expected value.
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::DEVICE_SOUND_MUTE, -1), 1);
    EXPECT_TRUE(engine::AudioListener::pause);
    EXPECT_EQ(image->sprite->name, "sound_off");
    mute->ToggleSound();
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::DEVICE_SOUND_MUTE, -1), 0);
    EXPECT_FALSE(engine::AudioListener::pause);
}

TEST_F(SoundMuteTest, TheBackgroundPausesAudioAndTheReturnBringsBackTheStoredChoice) {
    for (bool muted : {false, true}) {
        // Stored before the button is made, because a new button applies the saved choice to the
        // listener.
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::DEVICE_SOUND_MUTE, muted ? 1 : 0);
        SoundMute* mute = MakeButton();
        EXPECT_EQ(engine::AudioListener::pause, muted);
        engine::Application::SetPaused(true);
        // Holds for both choices. The pause must not overwrite the stored choice, or the return
        // could not restore sound for an unmuted player.
        EXPECT_TRUE(engine::AudioListener::pause);
        engine::Application::SetPaused(false);
        EXPECT_EQ(engine::AudioListener::pause, muted) << "muted " << muted;
        // Removes the button at once, so that the second pass has a single button reacting to the
        // application's pause.
        engine::Object::DestroyImmediate(mute->gameObject());
    }
}

// Runs SoundManager's static calls against one speaker. The source belongs to the speaker object,
// and the manager sets its clip and volume directly, without creating a sound object. Volumes are
// used as given here, not halved as in SoundsController.
class SoundManagerTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterSound("wind", 20);
        RegisterSound("silence", 0, true, false);
        engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
        speaker = engine::GameObject::Create("speaker");
        source = speaker->AddComponent<engine::AudioSource>();
    }
    engine::GameObject* speaker = nullptr;
    engine::AudioSource* source = nullptr;
};

TEST_F(SoundManagerTest, LaunchFadesInAdjustsTheSameNameAndAnEmptyNameFadesOutAndStops) {
    // The arguments are the wanted name, the previous name, the speaker and the volume. Comparing
    // the two names decides what happens: new against empty starts, equal adjusts, and empty
    // against a name fades out.
    SoundManager::LaunchSoundIfNeeded("wind", "", speaker, 0.6f);
    EXPECT_EQ(source->clip->name, "wind_clip");
    Engine::StepSeconds(1);
    EXPECT_NEAR(source->volume, 0.3f, 0.01f) << "0.3 a second";
    // At 0.3 a second, 0.6 is reached after 2 s; this makes 2.2 s.
    Engine::StepSeconds(1.2);
    EXPECT_FLOAT_EQ(source->volume, 0.6f);
    SoundManager::LaunchSoundIfNeeded("wind", "wind", speaker, 0.9f);
    EXPECT_FLOAT_EQ(source->volume, 0.9f) << "the same name only sets the volume";

    SoundManager::LaunchSoundIfNeeded("", "wind", speaker, 0);
    // The fade-out uses the same rate: 0.9 - 0.3 = 0.6 after one second, and silence after three.
    // The next step brings the total to 3.2 s.
    Engine::StepSeconds(1);
    EXPECT_NEAR(source->volume, 0.6f, 0.01f);
    EXPECT_TRUE(source->isPlaying());
    Engine::StepSeconds(2.2);
    EXPECT_FALSE(source->isPlaying());
    // A source that has finished fading must leave this list, or the manager would go on lowering
    // a source that may be in use again.
    EXPECT_TRUE(SoundManager::dyingAudiosources.empty());
}

TEST_F(SoundManagerTest, ASoundLaunchedAgainDuringItsFadeOutKeepsItsVolume) {
    SoundManager::LaunchSoundIfNeeded("wind", "", speaker, 0.6f);
    Engine::StepSeconds(3);
    SoundManager::LaunchSoundIfNeeded("", "wind", speaker, 0);
    // The fade-out has brought 0.6 down to about 0.45, so the source is still on the dying list
    // when it is launched again.
    Engine::StepSeconds(0.5);
    SoundManager::LaunchSoundIfNeeded("wind", "", speaker, 0.7f);
    Engine::StepSeconds(0.1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->volume, 0.1f) << "its new fade-in runs from 0, not from 0.4";
    // 0.7 takes about 2.3 s at 0.3 a second. A surviving fade-out would have stopped the source
    // within this time, so reaching 0.7 shows that the launch cancelled it.
    Engine::StepSeconds(3);
    EXPECT_FLOAT_EQ(source->volume, 0.7f);
}

TEST_F(SoundManagerTest, MissingTemplatesAndTemplatesWithoutASourceAreRecordedWithTheirFolder) {
    // "storm" was never registered, and "silence" exists but has no AudioSource to take a clip
    // from. Both end up in the same list, in call order, and the speaker's own source stays
    // untouched.
    SoundManager::PlaySound(speaker, "storm", 1);
    SoundManager::PlaySound(speaker, "silence", 1);
    const auto recorded = RuntimeMissingAssetsStacktrace::Instance()->MissingAssets();
    ASSERT_TRUE(recorded);
    const auto& missing = *recorded;
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].assetName, "Sounds/storm");
    EXPECT_EQ(missing[1].assetName, "Sounds/silence");
    EXPECT_EQ(missing[1].type, MissingAssetType::SOUND);
    EXPECT_FALSE(source->isPlaying());
}
