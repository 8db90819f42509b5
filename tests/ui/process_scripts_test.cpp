/*
 * Runs the small scripts that change one thing on their object when launched: switch it off after
 * a wait, fill a label, play a random clip, resize a container or keep an image's ratio. Most
 * tests build the object by hand, call LaunchProcess and step the engine by frames or seconds
 * until the effect is due. The order of building matters, because several scripts look up their
 * neighbours when they wake. Labels and subscriptions are also checked after their object or the
 * event's owner is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/Animation.h"
#include "engine/AspectRatioFitter.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "framework/MyLocalize.h"
#include "framework/i18n.h"
#include "player/SavesManager.h"
#include "ui/toolkit/AppNameLabelProcessScript.h"
#include "ui/toolkit/AppVersionLabelProcessScript.h"
#include "ui/toolkit/AspectRatioFitterUpdaterProcessScript.h"
#include "ui/toolkit/DeactivateObjectProcessScript.h"
#include "ui/toolkit/DeactivateScriptProcessScript.h"
#include "ui/toolkit/LayoutContainerResizerProcessScript.h"
#include "ui/toolkit/LocalizationProcessScript.h"
#include "ui/toolkit/LongIDToLabelProcessScript.h"
#include "ui/toolkit/RandomAnimationProcessScript.h"

using namespace engine;

namespace {
// A save manager with the profile-switch and profile-change events, as the real one raises them.
struct SwitchingSaves {
    using ProfileTable = std::vector<std::string>;
    // The label subscribes to both events through FollowCurrentSave. Having them in a plain struct
    // lets the test count the subscriptions and raise the events itself.
    Event<> onSwitchActiveProfile;
    // Carries the profile table, unlike the switch event, so the label needs a handler for each
    // signature.
    Event<const ProfileTable&> onProfilesChange;
};

using Clip = std::shared_ptr<AnimationClip>;
}  // namespace

class ProcessScripts : public testsupport::GameTest {
protected:
    // A label object whose script wakes with the label in place.
    template <class T>
    static T* Labelled(const std::string& text = "") {
        // The object stays inactive until the text and the script are both on it. Adding the
        // script to an active object would wake it before the test is done with the setup.
        auto* go = GameObject::Create("label");
        go->SetActive(false);
        go->AddComponent<RichText>()->text = text;
        auto* script = go->AddComponent<T>();
        go->SetActive(true);
        return script;
    }
    template <class T>
    static std::string Label(T* script) {
        // The type of gameObject() depends on T, so the template keyword is needed for
        // GetComponent<RichText> to parse as a template call.
        return script->gameObject()->template GetComponent<RichText>()->text;
    }
};

TEST_F(ProcessScripts, DeactivatingScriptsKeepEveryWaitTheyStarted) {
    auto* badge = GameObject::Create("badge");
    // Starts inactive, so the check after the launch proves that LaunchProcess shows the object
    // before it starts the wait.
    badge->SetActive(false);
    auto* script = badge->AddComponent<DeactivateObjectProcessScript>();
    script->LaunchProcess();
    EXPECT_TRUE(badge->activeSelf());
    Engine::StepSeconds(0.5);
    // The two waits now end at about 1.0 s and 1.5 s; the second launch does not cancel the first.
    // The extra 0.02 s in the steps covers the frame in which a wait ends.
    script->LaunchProcess();  // a second show within the second
    Engine::StepSeconds(0.52);
    EXPECT_FALSE(badge->activeSelf()) << "one second after the first launch";
    // Shown again at about 1.02 s. The next 0.5 s passes the end of the second wait at 1.5 s,
    // which hides it once more without another launch.
    badge->SetActive(true);
    Engine::StepSeconds(0.5);
    EXPECT_FALSE(badge->activeSelf()) << "the second wait ends later and deactivates it again";

    // The same wait applied to a component's enabled flag. The runner sits on its own object, so
    // destroying the target does not end the runner's wait.
    auto* target = GameObject::Create("glow")->AddComponent<testsupport::Recorder>();
    target->set_enabled(false);
    auto* runner = GameObject::Create("runner")->AddComponent<DeactivateScriptProcessScript>();
    runner->_targetScript = target;
    runner->LaunchProcess();
    EXPECT_TRUE(target->enabled());
    Engine::StepSeconds(1.02);
    EXPECT_FALSE(target->enabled());
    runner->LaunchProcess();
    Object::Destroy(target->gameObject());
    Engine::StepSeconds(1.1);  // the wait ends on a target that is gone
    // A launch without a target must simply return.
    runner->_targetScript = nullptr;
    runner->LaunchProcess();
}

TEST_F(ProcessScripts, SettingsLabels) {
    engine::Application::version = "2.7.1";
    struct Case {
        bool testBuild;
        std::string version;
    };
    // Each case gets a new label, so the text of one build kind cannot pass for the other's.
    for (const auto& c : {Case{true, "2.7.1 | TEST"}, Case{false, "2.7.1"}}) {
        settings->testBuild = c.testBuild;
        auto* label = Labelled<AppVersionLabelProcessScript>();
        label->LaunchProcess();
        EXPECT_EQ(Label(label), c.version);
    }

    settings->appDisplayName = "Quendal Tales";
    auto* name = Labelled<AppNameLabelProcessScript>();
    name->LaunchProcess();
    EXPECT_EQ(Label(name), "Quendal Tales");
    // Without a label the scripts do nothing.
    GameObject::Create("bare")->AddComponent<AppNameLabelProcessScript>()->LaunchProcess();
}

// A merge changes the current save with only a change of the profile table: the label follows
// both events, once each, until it goes.
TEST_F(ProcessScripts, SaveIdLabelFollowsTheCurrentSaveUntilItGoes) {
    // The text "old" shows that the launch overwrites the label even when there is no current
    // save, leaving just the prefix.
    auto* label = Labelled<LongIDToLabelProcessScript>("old");
    // Lets the start hook run first, so what it does cannot mix with the subscriptions counted
    // below.
    Engine::Step();  // start hook
    label->LaunchProcess();
    EXPECT_EQ(Label(label), "ID : ") << "no current save";

    auto saves = std::make_shared<SwitchingSaves>();
    label->FollowCurrentSave(saves, true);
    // Following the same manager again must not subscribe twice; otherwise each change would
    // refresh the label twice, and one unsubscribe would leave a handler behind.
    label->FollowCurrentSave(saves, true);
    EXPECT_EQ(saves->onSwitchActiveProfile.Count(), 1u) << "followed once";
    EXPECT_EQ(saves->onProfilesChange.Count(), 1u) << "followed once";
    // Setting the id raises nothing by itself; the label catches up when the event is invoked.
    SavesManager::Instance()->_currentSaveId = "A1B2C3";
    saves->onSwitchActiveProfile.Invoke();
    EXPECT_EQ(Label(label), "ID : A1B2C3");
    SavesManager::Instance()->_currentSaveId = "KEPT";
    saves->onProfilesChange.Invoke({"KEPT"});
    EXPECT_EQ(Label(label), "ID : KEPT") << "a merge";

    label->Stop();
    EXPECT_TRUE(saves->onSwitchActiveProfile.Empty());
    EXPECT_TRUE(saves->onProfilesChange.Empty());
    // Follows again after Stop, so that the destruction below has subscriptions to remove.
    label->FollowCurrentSave(saves, true);
    Object::Destroy(label->gameObject());
    Engine::Step();
    EXPECT_TRUE(saves->onSwitchActiveProfile.Empty()) << "a destroyed label leaves the events";
    EXPECT_TRUE(saves->onProfilesChange.Empty());
    // A handler left behind would now run on a destroyed label.
    saves->onSwitchActiveProfile.Invoke();  // the manager outlives it: nothing runs
    saves->onProfilesChange.Invoke({});

    // A destroyed label whose manager went first leaves nothing behind either.
    auto* other = Labelled<LongIDToLabelProcessScript>();
    auto gone = std::make_shared<SwitchingSaves>();
    other->FollowCurrentSave(gone, true);
    // Drops the test's reference to the manager, so the label's clean-up has to cope with events
    // that may no longer exist.
    gone.reset();
    Object::Destroy(other->gameObject());
    Engine::Step();
}

TEST_F(ProcessScripts, RandomClipDrawAlwaysEnds) {
    // A fixed seed makes the draws below the same on every run.
    Random::InitState(11);
    const Clip a = std::make_shared<AnimationClip>(AnimationClip{"blink", 0.5f});
    const Clip b = std::make_shared<AnimationClip>(AnimationClip{"nod", 0.5f});
    EXPECT_EQ(RandomAnimationProcessScript::GetARandomAnimationClip({}, nullptr), nullptr);
    // The second argument is the clip to avoid. With a single clip there is no other choice, so it
    // may repeat.
    EXPECT_EQ(RandomAnimationProcessScript::GetARandomAnimationClip({a}, a), a);
    EXPECT_EQ(RandomAnimationProcessScript::GetARandomAnimationClip({a, a, a}, a), a)
        << "no entry differs: the first, without drawing for ever";
    bool sawA = false;
    for (int i = 0; i < 50; ++i) {
        // The clip to avoid fills two of the three places, so a draw from the whole list would
        // often hit it. The result must be b every time.
        ASSERT_EQ(RandomAnimationProcessScript::GetARandomAnimationClip({a, b, a}, a), b);
        // With nothing to avoid, either clip may come, and 50 rounds give a ample room to appear.
        // Once it has been seen, the short circuit stops this second draw.
        sawA = sawA || RandomAnimationProcessScript::GetARandomAnimationClip({a, b}, nullptr) == a;
    }
    EXPECT_TRUE(sawA);
}

TEST_F(ProcessScripts, RandomAnimationPlaysAfterItsDelaysUntilDisabled) {
    Random::InitState(3);
    auto* go = GameObject::Create("face");
    auto* animation = go->AddComponent<Animation>();
    auto* script = go->AddComponent<RandomAnimationProcessScript>();
    script->_animation = animation;
    // The clip lasts 1 s, which the timings below rely on.
    const Clip blink = std::make_shared<AnimationClip>(AnimationClip{"blink", 1});
    script->_animationClips = {blink};

    // One clip: played again and again, each time within 10 s of the end of the last play.
    script->LaunchProcess();
    std::vector<double> starts;
    // While the clip plays this is moved to one frame ahead of the current time, so it holds the
    // end of the last play once the clip stops.
    double lastEnd = 0;
    int plays = animation->playCount();
    // 60 s at 60 frames a second. With a pause of up to 10 s before each 1 s play, the fifth start
    // comes after at most 10 + 4 * 11 = 54 s, hence the minimum of 5 starts.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        Engine::Step();
        // Starts are read from the play count, because the same clip replayed would look unchanged
        // by its identity.
        if (animation->playCount() != plays) {
            plays = animation->playCount();
            // The extra 0.05 s allows three frames of rounding.
            EXPECT_LE(Time::timeAsDouble - lastEnd, 10.05) << "pause of up to 10 s";
            starts.push_back(Time::timeAsDouble);
        }
        if (animation->isPlaying()) lastEnd = Time::timeAsDouble + 1.0 / 60;
    }
    EXPECT_GE(starts.size(), 5u);
    EXPECT_EQ(animation->current(), blink);

    // Fixed delays: the first play about 2 s after the launch.
    script->_randomStartDelay = {2, 2};
    // No pause apart from the start delay, so the time measured below is the delay alone.
    script->_randomTime = {0, 0};
    animation->Stop();
    script->LaunchProcess();  // restarts the routine
    const double launched = Time::timeAsDouble;
    plays = animation->playCount();
    while (animation->playCount() == plays && Time::timeAsDouble - launched < 5) Engine::Step();
    // The loop above gives up after 5 s, so a routine that does not play fails here instead of
    // hanging the test. The tolerance is two and a half frames.
    EXPECT_NEAR(Time::timeAsDouble - launched, 2.0, 2.5 / 60);

    // Disabled: the routine ends, and a launch does nothing.
    script->set_enabled(false);
    // Time for a clip that is already playing to finish before the count is taken as the baseline.
    Engine::StepSeconds(1.5);
    plays = animation->playCount();
    script->LaunchProcess();
    // Well past the fixed 2 s start delay, so a routine that had started would have played by now.
    Engine::StepSeconds(5);
    EXPECT_EQ(animation->playCount(), plays);
}

TEST_F(ProcessScripts, LayoutResizerFitsTheContainerAtOnceOrAfterItsEndsOfFrame) {
    auto* list = GameObject::Create("list");
    // Kept inactive until the layout, the first item and the offset are in place, since the enable
    // hook measures them at once.
    list->SetActive(false);
    auto* rect = list->AddComponent<RectTransform>();
    auto* layout = list->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 10;
    auto item = [&](float height) {
        GameObject::Create("item", list->transform())->AddComponent<RectTransform>()->sizeDelta = {100,
                                                                                                   height};
    };
    item(40);
    auto* resizer = list->AddComponent<LayoutContainerResizerProcessScript>();
    resizer->_heightOffset = 5;
    list->SetActive(true);  // the enable hook launches it
    // One item of 40 has no spacing around it: 40 + the offset of 5 = 45.
    EXPECT_FLOAT_EQ(rect->rect().height, 45);
    // Lets that later launch pass before more items are added; otherwise it could resize the list
    // and hide what the explicit launches do.
    Engine::StepFrames(3);  // the start hook's launch at the end of the first frame

    item(60);
    resizer->LaunchProcess();
    EXPECT_FLOAT_EQ(rect->rect().height, 40 + 10 + 60 + 5) << "no frames to wait: inside the call";

    // The resize now waits for two ends of frame. After the first step the height is still 115;
    // after the second it takes in the new item: 115 + 10 spacing + 20 = 145.
    resizer->_numberFramesToWait = 2;
    item(20);
    resizer->LaunchProcess();
    Engine::Step();
    EXPECT_FLOAT_EQ(rect->rect().height, 115) << "one end of frame is not enough";
    Engine::Step();
    EXPECT_FLOAT_EQ(rect->rect().height, 145);
}

TEST_F(ProcessScripts, AspectRatioFollowsTheImageSprite) {
    auto* go = GameObject::Create("art");
    go->SetActive(false);
    auto* rect = go->AddComponent<RectTransform>();
    auto* image = go->AddComponent<Image>();
    // 300 by 150, so the ratio is 2 and the native width 300.
    image->sprite = std::make_shared<Sprite>(Sprite{"wide", {0, 0, 300, 150}});
    auto* fitter = go->AddComponent<AspectRatioFitter>();
    auto* script = go->AddComponent<AspectRatioFitterUpdaterProcessScript>();
    script->_graphic = image;
    script->_setNativeSize = true;
    // Waking needs the graphic and the native-size flag already set, which is why the object was
    // inactive until here.
    go->SetActive(true);
    EXPECT_FLOAT_EQ(rect->rect().width, 300) << "native size at wake";
    script->LaunchProcess();
    EXPECT_FLOAT_EQ(fitter->aspectRatio, 2);
    // Assigned through the setter, which notifies the script: 100 / 400 = 0.25 without another
    // launch.
    image->set_sprite(std::make_shared<Sprite>(Sprite{"tall", {0, 0, 100, 400}}));
    EXPECT_FLOAT_EQ(fitter->aspectRatio, 0.25f) << "a sprite change refits";
    // No texture gives a ratio of 0 rather than a division by its height.
    EXPECT_EQ(AspectRatioFitterUpdaterProcessScript::GetTextureRatio(nullptr), 0.0f);

    // Destroyed within the call, so the sprite change in this same frame already finds the script
    // gone. Had it stayed subscribed, it would have refitted for the null sprite.
    Object::DestroyImmediate(script);
    image->set_sprite(nullptr);  // the destroyed script is no longer called
    EXPECT_FLOAT_EQ(fitter->aspectRatio, 0.25f);
}

TEST_F(ProcessScripts, LabelsTranslateTheirKeyOrTheirOwnText) {
    i18n::GetInstance()->SetLocalLanguage("EN");
    auto* own = Labelled<LocalizationProcessScript>("OUI");
    own->LaunchProcess();
    EXPECT_EQ(Label(own), "Yes");
    // The first launch stores the label's own text as the key. The label then reads "Yes", which
    // is no key, so a later launch in another language depends on the stored one.
    EXPECT_EQ(own->_localizationKey, "OUI");
    i18n::GetInstance()->SetLocalLanguage("FR");
    own->LaunchProcess();
    EXPECT_EQ(Label(own), "Oui") << "later launches keep the first key";

    auto* keyed = Labelled<LocalizationProcessScript>("placeholder");
    // A key that is set wins over the text in the label, which is replaced.
    keyed->_localizationKey = "NON";
    keyed->LaunchProcess();
    EXPECT_EQ(Label(keyed), "Non");
    // With neither key nor text the label must stay empty.
    auto* empty = Labelled<LocalizationProcessScript>("");
    empty->LaunchProcess();
    EXPECT_EQ(Label(empty), "");
    GameObject::Create("bare")->AddComponent<LocalizationProcessScript>()->LaunchProcess();

    // The start-time label writes into the rich-text label too.
    i18n::GetInstance()->SetLocalLanguage("EN");
    auto* go = GameObject::Create("title");
    go->AddComponent<RichText>()->text = "OUI";
    // Set before the step, because this label translates in its start hook: OUI becomes "Yes",
    // then "YES".
    go->AddComponent<MyLocalize>()->UpperCase = true;
    Engine::Step();
    EXPECT_EQ(go->GetComponent<RichText>()->text, "YES");
}
