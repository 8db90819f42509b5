#pragma once
// Base of every screen, popup, panel and widget. Two display states; Show and Hide change the
// state at once and run the show and hide sequences (tweens, shared dimmed background, sound,
// in-story HUD, process scripts, back-key registration) on the screen's own object. There is
// no screen manager: whoever needs a screen shows and hides it directly. Child screens follow
// their parent screen through its OnShowEvent and OnHideEvent.
//
// Show: ignored for a destroyed screen or one already SHOWN (after a first call); otherwise
// SHOWN, object activated, show routine restarted, then OnShowEvent. The show routine waits
// _frameToDelayShow frames (so with a delay the event comes first), plays the tweens forward,
// joins the background, plays _soundOnShow and _animationOnShow, applies the HUD mode, runs
// the process scripts, then 0.3 s later closes the side menu (_closeMenuOnShow) and puts
// Hide on the back-key stack (_registerBackButtonOnShowHide).
// Hide: ignored for a destroyed screen or one already HIDDEN (after a first call); otherwise
// HIDDEN, the show routine stopped (a pending close or registration never happens), the hide
// steps run at once (tweens in reverse, or the object deactivated when it has none), then
// OnHideEvent. A new screen's first Show or Hide always runs.
// A screen whose object is inactive in the hierarchy (an inactive parent) cannot run its
// routines: its state and events still change, its steps do not, and the engine logs why.
//
// A screen's role says what it is to a reader of the screens that knows no screen's class (the
// terminal); the builder that makes a screen sets it, and most screens have none. The two
// queries below say what of a screen's state such a reader waits for.
#include <memory>
#include <vector>

#include "engine/Animation.h"
#include "engine/AudioClip.h"
#include "engine/Delegate.h"
#include "engine/RectTransform.h"
#include "framework/KorvMono.h"
#include "ui/toolkit/TweenUIBase.h"
#include "ui/toolkit/TweenUICollection.h"
#include "ui/toolkit/UIProcessScript.h"

class KorvUI : public KorvMono {
public:
    enum class DisplayStateAttribute { SHOWN = 0, HIDDEN = 1 };
    enum class DisplayStateInGameUI { Dont_Affect = 0, Show = 1, Hide = 2 };
    enum class ScreenRole {
        None,
        Counters,      // a header of counters beside the game: read on one line, pressed by number only
        SideBar,       // a bar beside the game (an offer's button, a test build's tools): it and the
                       // screens inside it are pressed by number only
        DialogueBox,   // the story's dialogue box: read as the story, its boxes not as screens
        LoadingCover,  // the story's loading panel: while it is up, what is drawn beneath is hidden
        Curtain,       // the black panel laid over the story between scenes
        SharedDim,     // the dim shared by popups: it follows them a poll behind, so it covers nothing
        Backdrop,      // pictures behind a screen (the home's cycling banner): scenery, not content
    };

    // Editor fields (scene data); _tweeners is refilled when the object wakes.
    std::vector<engine::Ref<TweenUIBase>> _tweeners;
    engine::Ref<TweenUICollection> _tweenCollection;
    engine::Ref<engine::Animation> _animationOnShow;
    std::vector<engine::Ref<UIProcessScript>> _processScripts;
    engine::Ref<engine::RectTransform> _rectTransform;
    DisplayStateAttribute _displayState = DisplayStateAttribute::HIDDEN;
    DisplayStateInGameUI _displayStateInGameUI = DisplayStateInGameUI::Dont_Affect;
    int _frameToDelayShow = 0;
    bool _deactivateObjectByDefaultOnHide = true;
    bool _displayInterfaceBackground = false;
    bool _closeMenuOnShow = false;
    bool _registerBackButtonOnShowHide = false;
    std::shared_ptr<engine::AudioClip> _soundOnShow;
    std::shared_ptr<engine::AudioClip> _soundOnHide;
    bool _displayStateInit = false;
    engine::Ref<KorvUI> _parentUIScript;
    ScreenRole _screenRole = ScreenRole::None;

    engine::Event<KorvUI*> OnShowEvent;
    engine::Event<KorvUI*> OnHideEvent;

    void Awake() override;
    void Start() override;
    void Update() override;
    virtual void OnParentShowEventHandler(KorvUI* /*parent*/) {}
    virtual void OnParentHideEventHandler(KorvUI* /*parent*/) {}
    void OnDestroy() override;
    virtual void Show();
    virtual void Hide();

    DisplayStateAttribute DisplayState() const { return _displayState; }
    ScreenRole Role() const { return _screenRole; }
    // Its controls are still coming in after its show (a card's close button, fading in after
    // its animation): until then it is not whole.
    virtual bool ControlsArriving() const { return false; }
    // Counters it shows are still running towards their values, or show none yet.
    virtual bool CountersSettling() const { return false; }
    engine::RectTransform* RectTransform();
    void TriggerProcessScripts();
    void SetDisplayInGameUI(bool show);
    void PlaySoundOneShot(const std::shared_ptr<engine::AudioClip>& clip);

private:
    engine::Routine ShowCoroutine();
    engine::Routine HideCoroutine();
};
