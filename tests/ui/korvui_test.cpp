/*
 * Drives screens through Show and Hide and checks which steps run, in which order and in which
 * frame. Recording tweens, process scripts and event handlers append to one list of strings held
 * by the fixture, so a single comparison covers both the calls and their order. Screens from the
 * helper start switched off, so that their fields can be set before they wake. Parts that run
 * later, such as the back key registration, are reached by stepping the engine clock.
 */
#include "ui/toolkit/KorvUI.h"

#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/AudioSource.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "story/UI_InGameUI.h"
#include "ui/screens/UI_Menu.h"
#include "ui/screens/UI_MenuButton.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/UISoundManager.h"
#include "ui/toolkit/UI_InterfaceBackground.h"

using namespace engine;
using State = KorvUI::DisplayStateAttribute;

namespace {
using Calls = std::vector<std::string>;

// The forward entry carries the frame count at the moment of the call, which tells a delayed start
// from an immediate one: a show in frame 0 with a delay of 2 gives forward@2. The list must be set
// before the tween plays.
struct RecordingTween : TweenUIBase {
    Calls* calls = nullptr;
    void PlayForward() override { calls->push_back("forward@" + std::to_string(Time::frameCount)); }
    void PlayReverse() override { calls->push_back("reverse"); }
};

struct RecordingScript : UIProcessScript {
    Calls* calls = nullptr;
    std::string label;
    void LaunchProcess() override { calls->push_back(label); }
};

// Both events raise the same counter, so one show and one hide of the parent add 2.
struct ChildScreen : KorvUI {
    int* parentCalls = nullptr;
    void OnParentShowEventHandler(KorvUI*) override { ++*parentCalls; }
    void OnParentHideEventHandler(KorvUI*) override { ++*parentCalls; }
};
}  // namespace

class Screens : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Stack() reads the list through the BackButton instance, so one must exist before a test
        // touches it.
        GameObject::Create("BackButton")->AddComponent<BackButton>();
    }

    // A screen whose fields are set before it wakes; `tween` gives it a recording tween.
    template <class T = KorvUI>
    T* Screen(const std::string& name, bool tween = false, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        // On an active object the new screen would wake before the caller has set its fields; on
        // an inactive one that waits until the object is switched on.
        go->SetActive(false);
        if (tween) go->AddComponent<RecordingTween>()->calls = &calls;
        auto* screen = go->AddComponent<T>();
        screen->OnShowEvent += [this](KorvUI* s) { calls.push_back("show:" + s->gameObject()->name()); };
        screen->OnHideEvent += [this](KorvUI* s) { calls.push_back("hide:" + s->gameObject()->name()); };
        return screen;
    }
    static void Wake(KorvUI* screen) { screen->gameObject()->SetActive(true); }
    static std::vector<BackButton::BackButtonCallback>& Stack() { return BackButton::GetInstance()->List; }
    static void Back() {
        Input::QueueKeyDown(KeyCode::Escape);
        Engine::Step();
    }

    Calls calls;
};

TEST_F(Screens, ShowAndHideRunOnceEachUntilTheStateChanges) {
    auto* screen = Screen("popup", true);
    screen->Show();
    screen->Show();
    EXPECT_EQ(screen->DisplayState(), State::SHOWN);
    screen->Hide();
    screen->Hide();
    EXPECT_EQ(screen->DisplayState(), State::HIDDEN);
    screen->Show();
    // The second Show and the second Hide are stopped by the state and add nothing. Both forward
    // entries read frame 0 because no step is taken in between.
    EXPECT_EQ(calls, (Calls{"forward@0", "show:popup", "reverse", "hide:popup", "forward@0", "show:popup"}));
    EXPECT_TRUE(screen->gameObject()->activeSelf()) << "tweens take a screen out, not deactivation";

    Object::Destroy(screen->gameObject());
    // The screen is still SHOWN from the last call, so an empty list below means the destroyed
    // object stopped the hide, not the state.
    calls.clear();
    screen->Hide();  // a destroyed screen returns at once
    EXPECT_TRUE(calls.empty());
}

// HIDDEN is also the state of a screen that has not been shown yet, so the state alone cannot
// decide whether a hide may be skipped: the first Hide must run its steps and the second must not.
TEST_F(Screens, FirstHideOfANewScreenRunsItsSteps) {
    auto* other = Screen("other");
    auto* background = GameObject::Create("bg")->AddComponent<UI_InterfaceBackground>();
    background->_deactivateObjectByDefaultOnHide = false;
    // Gives the background a caller other than the screen under test; hiding that screen must
    // leave this entry in place.
    background->AddCall(other);
    auto* screen = Screen("fresh");
    screen->_displayInterfaceBackground = true;
    Wake(screen);
    ASSERT_EQ(screen->DisplayState(), State::HIDDEN);
    screen->Hide();
    EXPECT_FALSE(screen->gameObject()->activeSelf()) << "a tween-less screen is deactivated";
    EXPECT_EQ(calls, (Calls{"hide:fresh"}));
    ASSERT_EQ(background->_callers.size(), 1u);
    EXPECT_EQ(background->_callers[0].get(), other);
    screen->Hide();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Screens, FrameDelayRaisesTheEventFirstAndStartsTheTweensThatManyFramesLater) {
    auto* now = Screen("now", true);
    now->Show();
    EXPECT_EQ(calls, (Calls{"forward@0", "show:now"})) << "without a delay the steps come first";

    calls.clear();
    auto* later = Screen("later", true);
    later->_frameToDelayShow = 2;
    later->Show();
    EXPECT_EQ(later->DisplayState(), State::SHOWN) << "the state changes before the delay";
    EXPECT_EQ(calls, (Calls{"show:later"}));
    Engine::Step();
    EXPECT_EQ(calls.size(), 1u);
    Engine::Step();
    EXPECT_EQ(calls, (Calls{"show:later", "forward@2"}));

    // A hide during the delay stops the show: its tweens never start.
    calls.clear();
    later->Hide();
    later->Show();
    later->Hide();
    Engine::StepFrames(4);
    // The repeated show was made in frame 2, so its tween would have started in frame 2 + 2 = 4;
    // that is the entry which must be missing.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "forward@4"), 0);
}

TEST_F(Screens, BackKeyRegistrationWaitsOutTheShowAndLeavesWithTheHide) {
    auto* screen = Screen("settings");
    screen->_registerBackButtonOnShowHide = true;
    const auto hide = BackButton::BackButtonCallback::Bind(static_cast<KorvUI*>(screen), &KorvUI::Hide);

    screen->Show();
    Engine::StepSeconds(0.2);
    EXPECT_TRUE(Stack().empty());
    screen->Hide();
    // This passes the 0.3 s mark by far, so a registration that was merely late would be on the
    // stack by now.
    Engine::StepSeconds(1.0);
    EXPECT_TRUE(Stack().empty()) << "a hide inside the 0.3 s window cancels the registration";

    screen->Show();
    Engine::StepSeconds(0.5);
    ASSERT_EQ(Stack().size(), 1u);
    EXPECT_TRUE(Stack()[0] == hide);
    screen->Hide();
    EXPECT_TRUE(Stack().empty());

    // The back key hides it once; its own unregistration then finds nothing of it.
    int other = 0;
    // Registered first, so it lies under the screen's entry. The back key runs the top entry
    // alone: the screen hides, other stays 0 and its callback is the one left.
    BackButton::Register([&] { ++other; });
    screen->Show();
    Engine::StepSeconds(0.5);
    calls.clear();
    Back();
    EXPECT_EQ(screen->DisplayState(), State::HIDDEN);
    EXPECT_EQ(calls, (Calls{"hide:settings"}));
    EXPECT_EQ(Stack().size(), 1u);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(log.Contains("escape"));
}

TEST_F(Screens, HudModeHidesTheHudOnShowAndAlwaysBringsItBackOnHide) {
    auto* hudGo = GameObject::Create("UI_InGameUI");
    auto* hud = hudGo->AddComponent<UI_InGameUI>();
    hud->_deactivateObjectByDefaultOnHide = false;
    hud->Show();
    auto* a = Screen("a");
    a->_displayStateInGameUI = KorvUI::DisplayStateInGameUI::Hide;
    auto* b = Screen("b");
    b->_displayStateInGameUI = KorvUI::DisplayStateInGameUI::Hide;
    auto* neutral = Screen("neutral");

    a->Show();
    EXPECT_EQ(hud->DisplayState(), State::HIDDEN);
    b->Show();
    // Hiding the HUD is not counted per screen: the first of the two to leave brings it back.
    a->Hide();
    EXPECT_EQ(hud->DisplayState(), State::SHOWN) << "even while b still wants it hidden";
    b->Hide();
    neutral->Show();
    neutral->Hide();
    EXPECT_EQ(hud->DisplayState(), State::SHOWN);

    Object::Destroy(hudGo);
    a->Show();  // no HUD: skipped
    EXPECT_EQ(a->DisplayState(), State::SHOWN);
}

TEST_F(Screens, DestroyedChildLeavesNoHandlerOnItsParent) {
    int childCalls = 0;
    auto* parent = Screen("parent");
    Wake(parent);
    auto* child = Screen<ChildScreen>("child", false, parent->transform());
    child->parentCalls = &childCalls;
    Wake(child);
    Engine::Step();  // Start subscribes to the nearest screen above
    EXPECT_EQ(child->_parentUIScript.get(), parent);
    parent->Show();
    parent->Hide();
    EXPECT_EQ(childCalls, 2);

    // Brings the count to 3. A handler left behind by the destroyed child would raise it to 5 with
    // the next hide and show.
    parent->Show();
    Object::DestroyImmediate(child->gameObject());  // memory freed: a stale handler would be a use after free
    parent->Hide();
    parent->Show();
    EXPECT_EQ(childCalls, 3);
}

TEST_F(Screens, ShowSequencePlaysSoundAnimationScriptsAndClosesTheMenuAfterItSettles) {
    auto* soundGo = GameObject::Create("UISoundManager");
    auto* player = soundGo->AddComponent<UISoundManager>();
    player->_uiAudioSource = soundGo->AddComponent<AudioSource>();
    auto* menuGo = GameObject::Create("UI_MenuButton");
    auto* menu = menuGo->AddComponent<UI_MenuButton>();
    menu->_image = menuGo->AddComponent<Image>();
    auto* sideMenu = GameObject::Create("SideMenu")->AddComponent<UI_Menu>();
    sideMenu->Show();
    BackButton::Register(BackButton::BackButtonCallback::Bind(menu, &UI_MenuButton::Close));

    auto* screen = Screen("chapters", true);
    screen->_closeMenuOnShow = true;
    screen->_soundOnShow = std::make_shared<AudioClip>(AudioClip{"open", 0.2f});
    screen->_soundOnHide = std::make_shared<AudioClip>(AudioClip{"close", 0.2f});
    auto* animation = screen->gameObject()->AddComponent<Animation>();
    // One second long, so it is still running when the screen is shown again at about 0.35 s. The
    // play count then stays at 1, while the opening sound is played once more.
    animation->clip = std::make_shared<AnimationClip>(AnimationClip{"pop", 1.0f});
    screen->_animationOnShow = animation;
    for (const char* label : {"first", "second"}) {
        auto* script = GameObject::Create(label, screen->transform())->AddComponent<RecordingScript>();
        script->calls = &calls;
        script->label = label;
        screen->_processScripts.emplace_back(script);
    }
    // An empty slot must be skipped without breaking off the show.
    screen->_processScripts.emplace_back(nullptr);

    calls.clear();
    screen->Show();
    EXPECT_EQ(calls, (Calls{"forward@0", "first", "second", "show:chapters"}));
    EXPECT_EQ(animation->playCount(), 1);
    Engine::StepSeconds(0.2);
    EXPECT_EQ(sideMenu->DisplayState(), State::SHOWN);
    // 0.2 + 0.15 = 0.35 s after the show, just past the 0.3 s at which the menu is closed; the
    // check before it lies on the other side.
    Engine::StepSeconds(0.15);
    EXPECT_EQ(sideMenu->DisplayState(), State::HIDDEN) << "closed 0.3 s after the show";
    EXPECT_FLOAT_EQ(menu->_image->color.a, menu->_offAlpha);
    EXPECT_TRUE(Stack().empty()) << "the menu took its Close off the stack";

    screen->Hide();
    screen->Show();  // the animation still plays: not restarted
    EXPECT_EQ(animation->playCount(), 1);
    auto& shots = player->_uiAudioSource->oneShots;
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0].clip->name, "open");
    EXPECT_EQ(shots[1].clip->name, "close");
    EXPECT_EQ(shots[2].clip->name, "open");
}

TEST_F(Screens, ScreenUnderAnInactiveParentChangesStateButRunsNoStep) {
    auto* holder = GameObject::Create("holder");
    auto* screen = Screen("nested", true, holder->transform());
    Wake(screen);
    // The screen itself stays switched on and is inactive through its holder alone. Its tween does
    // not start there, but the state change and the event still happen, so listeners are told.
    holder->SetActive(false);
    screen->Show();
    EXPECT_EQ(screen->DisplayState(), State::SHOWN);
    EXPECT_EQ(calls, (Calls{"show:nested"}));
    EXPECT_TRUE(log.Contains("inactive"));
}
