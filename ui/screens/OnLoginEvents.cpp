/*
 * Reduces the log-in states of Apple and Facebook to a single logged-in or logged-out event for
 * the scene. Awake subscribes to both managers and to the profile switch, then checks once; every
 * later signal leads to the same check, which reads both states afresh. OnDestroy removes the same
 * bindings.
 */
#include "ui/screens/OnLoginEvents.h"

#include "player/AppleSignInManager.h"
#include "player/FBLinker.h"
#include "player/SavesManager.h"

namespace {
using LogInHandler = engine::Delegate<void(bool)>;
using LogOutHandler = engine::Delegate<void()>;
// CheckLogins is overloaded; these typed pointers select the version that fits each event's
// signature.
constexpr void (OnLoginEvents::*CheckOnLogIn)(bool) = &OnLoginEvents::CheckLogins;
constexpr void (OnLoginEvents::*CheckOnLogOut)() = &OnLoginEvents::CheckLogins;
}  // namespace

void OnLoginEvents::Awake() {
    KorvUI::Awake();
    if (auto* apple = AppleSignInManager::Instance()) {
        apple->onLogIn += LogInHandler::Bind(this, CheckOnLogIn);
        apple->onLogOut += LogOutHandler::Bind(this, CheckOnLogOut);
    }
    if (auto* fb = FBLinker::Instance()) {
        fb->onLogIn += LogInHandler::Bind(this, CheckOnLogIn);
        fb->onLogOut += LogOutHandler::Bind(this, CheckOnLogOut);
    }
    // Settling the current save restores its linked session from its stored token, which the
    // linker reports by no event: at a start with a linked save that is the only news of it.
    SavesManager::Instance()->onSwitchActiveProfile += LogOutHandler::Bind(this, CheckOnLogOut);
    // Gives the scene its first state without waiting for a log-in event.
    CheckLogins();
}

void OnLoginEvents::OnDestroy() {
    if (auto* apple = AppleSignInManager::Instance()) {
        apple->onLogIn -= LogInHandler::Bind(this, CheckOnLogIn);
        apple->onLogOut -= LogOutHandler::Bind(this, CheckOnLogOut);
    }
    if (auto* fb = FBLinker::_instance.get()) {
        fb->onLogIn -= LogInHandler::Bind(this, CheckOnLogIn);
        fb->onLogOut -= LogOutHandler::Bind(this, CheckOnLogOut);
    }
    if (auto saves = SavesManager::Instance())
        saves->onSwitchActiveProfile -= LogOutHandler::Bind(this, CheckOnLogOut);
    KorvUI::OnDestroy();
}

void OnLoginEvents::CheckLogins(bool) {
    // The flag is ignored because it speaks for one service only: if Facebook logs out while Apple
    // stays logged in, the result is still _onLoginEvent.
    CheckLogins();
}

void OnLoginEvents::CheckLogins() {
    auto* apple = AppleSignInManager::Instance();
    auto* fb = FBLinker::_instance.get();
    // One of the events is raised on each call, changed or not, so listeners must tolerate
    // repeats.
    if ((apple && apple->IsLogged()) || (fb && fb->IsLogged()))
        _onLoginEvent.Invoke();
    else
        _onLogoutEvent.Invoke();
}
