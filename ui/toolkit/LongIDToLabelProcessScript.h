#pragma once
// Writes "ID : " and the current save id into the label on its object, at each launch and at
// each switch of the active save profile (followed from start until Stop or destruction).
#include <functional>
#include <memory>

#include "engine/Delegate.h"
#include "engine/RichText.h"
#include "ui/toolkit/UIProcessScript.h"

class LongIDToLabelProcessScript : public UIProcessScript {
public:
    engine::Ref<engine::RichText> _richText;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void LaunchProcess() override { OnLocalize(); }
    void OnLocalize();
    // Stops following profile switches.
    void Stop();

    // Follows (or stops following) the profile-switch event of a save manager. The handler is
    // bound to this script, so the event skips it once the script is destroyed; the script
    // also leaves the event when it goes.
    template <class Manager>
    void FollowProfileSwitch(const std::shared_ptr<Manager>& manager, bool follow) {
        if (!manager) return;
        auto handler = engine::Delegate<void()>::Bind(this, &LongIDToLabelProcessScript::OnLocalize);
        manager->onSwitchActiveProfile -= handler;  // never twice
        if (follow) {
            manager->onSwitchActiveProfile += handler;
            _unfollow = [weak = std::weak_ptr<Manager>(manager), handler] {
                if (auto m = weak.lock()) m->onSwitchActiveProfile -= handler;
            };
        } else {
            _unfollow = nullptr;
        }
    }

private:
    std::function<void()> _unfollow;
};
