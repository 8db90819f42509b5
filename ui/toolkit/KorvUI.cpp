/*
 * Turns Show and Hide into named, restartable routines and events. Each call records the new
 * state, stops both routines, starts its own and then tells the listeners. Child screens subscribe
 * to their nearest KorvUI ancestor in Start and leave it on destruction.
 */
#include "ui/toolkit/KorvUI.h"

#include "engine/GameObject.h"
#include "story/UI_InGameUI.h"
#include "ui/screens/UI_MenuButton.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/UISoundManager.h"
#include "ui/toolkit/UI_InterfaceBackground.h"

namespace {
// Show and Hide stop routines by these names, so starting and stopping must use the same ones.
constexpr const char* kShowRoutine = "ShowCoroutine";
constexpr const char* kHideRoutine = "HideCoroutine";
constexpr float kShowSettleSeconds = 0.3f;

using ParentHandler = engine::Delegate<void(KorvUI*)>;
}  // namespace

void KorvUI::Awake() {
    KorvMono::Awake();
    _tweeners.clear();
    // Only tweens on this object itself are collected, and whatever list the scene data held is
    // replaced.
    for (auto* t : gameObject()->GetComponents<TweenUIBase>()) _tweeners.emplace_back(t);
}

void KorvUI::Start() {
    KorvMono::Start();
    engine::Transform* parent = transform()->parent();
    if (!parent) return;
    // Searching from the parent keeps the screen from finding itself. The two handlers are empty
    // here, so a child reacts only where its class overrides them.
    _parentUIScript = parent->gameObject()->GetComponentInParent<KorvUI>();
    if (!_parentUIScript) return;
    _parentUIScript->OnShowEvent += ParentHandler::Bind(this, &KorvUI::OnParentShowEventHandler);
    _parentUIScript->OnHideEvent += ParentHandler::Bind(this, &KorvUI::OnParentHideEventHandler);
}

void KorvUI::Update() {
    KorvMono::Update();
}

void KorvUI::OnDestroy() {
    if (!_parentUIScript) return;
    _parentUIScript->OnShowEvent -= ParentHandler::Bind(this, &KorvUI::OnParentShowEventHandler);
    _parentUIScript->OnHideEvent -= ParentHandler::Bind(this, &KorvUI::OnParentHideEventHandler);
}

engine::RectTransform* KorvUI::RectTransform() {
    if (!_rectTransform) _rectTransform = GetComponent<engine::RectTransform>();
    return _rectTransform.get();
}

void KorvUI::Show() {
    if (!IsAlive() || !gameObject()->IsAlive()) return;
    if (_displayState == DisplayStateAttribute::SHOWN && _displayStateInit) return;
    _displayStateInit = true;
    _displayState = DisplayStateAttribute::SHOWN;
    // Activation has to come before the routine starts, because an inactive object cannot run one.
    gameObject()->SetActive(true);
    StopCoroutine(kHideRoutine);
    // An earlier show may still be in its settle wait; left running, it would register the back
    // key a second time.
    StopCoroutine(kShowRoutine);
    StartCoroutine(kShowRoutine, ShowCoroutine());
    // Sent last, so listeners find the state already SHOWN.
    OnShowEvent.Invoke(this);
}

void KorvUI::Hide() {
    if (!IsAlive() || !gameObject()->IsAlive()) return;
    // The state starts as HIDDEN, so without the init flag a new screen's first Hide would be
    // dropped and its object left active.
    if (_displayState == DisplayStateAttribute::HIDDEN && _displayStateInit) return;
    _displayStateInit = true;
    _displayState = DisplayStateAttribute::HIDDEN;
    StopCoroutine(kShowRoutine);
    StopCoroutine(kHideRoutine);
    StartCoroutine(kHideRoutine, HideCoroutine());
    OnHideEvent.Invoke(this);
}

engine::Routine KorvUI::ShowCoroutine() {
    for (int i = 0; i < _frameToDelayShow; ++i) co_await engine::NextFrame{};
    _displayState = DisplayStateAttribute::SHOWN;
    // Tweens that are gone or whose object is inactive in the hierarchy are passed over.
    for (auto& ref : _tweeners)
        if (TweenUIBase* t = ref.get(); t && t->gameObject()->activeInHierarchy()) t->PlayForward();
    if (_tweenCollection) _tweenCollection->PlayForward();
    if (_displayInterfaceBackground)
        if (UI_InterfaceBackground* bg = UI_InterfaceBackground::Instance()) bg->AddCall(this);
    if (UISoundManager::Instance() && _soundOnShow) PlaySoundOneShot(_soundOnShow);
    if (_animationOnShow && !_animationOnShow->isPlaying()) _animationOnShow->Play();
    if (_displayStateInGameUI == DisplayStateInGameUI::Show)
        SetDisplayInGameUI(true);
    else if (_displayStateInGameUI == DisplayStateInGameUI::Hide)
        SetDisplayInGameUI(false);
    TriggerProcessScripts();
    // Until this wait ends the back key does not reach the screen through this registration. A
    // Hide in that time finds no entry to remove, which Unregister accepts.
    co_await engine::WaitForSeconds{kShowSettleSeconds};
    if (_closeMenuOnShow)
        if (UI_MenuButton* menu = UI_MenuButton::Instance()) menu->Close();
    // Hide is virtual, so the back key runs a derived screen's override.
    if (_registerBackButtonOnShowHide)
        BackButton::Register(BackButton::BackButtonCallback::Bind(this, &KorvUI::Hide));
}

engine::Routine KorvUI::HideCoroutine() {
    // Hide sets HIDDEN before starting this routine, so SHOWN here means the screen was shown
    // again and must stay up.
    if (_displayState == DisplayStateAttribute::SHOWN) co_return;
    if (_tweenCollection) _tweenCollection->PlayReverse();
    // The choice rests on the tweeners found on waking, even if none of them is active enough to
    // play.
    if (!_tweeners.empty()) {
        // Tweens take a screen out; it is not deactivated here.
        for (auto& ref : _tweeners)
            if (TweenUIBase* t = ref.get(); t && t->gameObject()->activeInHierarchy()) t->PlayReverse();
    } else if (_deactivateObjectByDefaultOnHide) {
        // Nothing after this point may wait, since a routine cannot go on while its object is
        // inactive.
        gameObject()->SetActive(false);
    }
    _displayState = DisplayStateAttribute::HIDDEN;
    // Pairs with AddCall in the show routine; a Hide during the frame delay can get here before
    // that call was made.
    if (_displayInterfaceBackground)
        if (UI_InterfaceBackground* bg = UI_InterfaceBackground::Instance()) bg->RemoveCall(this);
    if (UISoundManager::Instance() && _soundOnHide) PlaySoundOneShot(_soundOnHide);
    // Hiding a screen that drives the HUD always brings the HUD back.
    if (_displayStateInGameUI != DisplayStateInGameUI::Dont_Affect) SetDisplayInGameUI(true);
    // When the back key itself caused this Hide, its entry has already left the stack and nothing
    // is removed.
    if (_registerBackButtonOnShowHide)
        BackButton::Unregister(BackButton::BackButtonCallback::Bind(this, &KorvUI::Hide));
}

void KorvUI::TriggerProcessScripts() {
    // Scripts may refill the list; walk a copy.
    const auto scripts = _processScripts;
    // Launched in list order; scripts destroyed in the meantime are skipped.
    for (const auto& ref : scripts)
        if (UIProcessScript* s = ref.get()) s->LaunchProcess();
}

void KorvUI::SetDisplayInGameUI(bool show) {
    // The HUD is itself a KorvUI-style screen looked up at each call; where none exists the
    // request is dropped.
    UI_InGameUI* hud = UI_InGameUI::Instance();
    if (!hud) return;
    if (show)
        hud->Show();
    else
        hud->Hide();
}

void KorvUI::PlaySoundOneShot(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip) return;
    // The player is looked up again here because this method can also be called directly, without
    // the routines' own checks.
    if (UISoundManager* player = UISoundManager::Instance()) player->PlayOneShot(clip);
}
