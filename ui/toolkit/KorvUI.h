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
    engine::RectTransform* RectTransform();
    void TriggerProcessScripts();
    void SetDisplayInGameUI(bool show);
    void PlaySoundOneShot(const std::shared_ptr<engine::AudioClip>& clip);

private:
    engine::Routine ShowCoroutine();
    engine::Routine HideCoroutine();
};
