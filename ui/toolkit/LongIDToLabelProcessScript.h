#pragma once
// Writes "ID : " and the current save id into the label on its object, at each launch and each
// time the current save changes (followed from start until Stop or destruction). A switch
// settles the current save; a merge changes it with only a change of the profile table, so
// both are followed.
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
    // Stops following the current save.
    void Stop();

    // Follows (or stops following) the current save of a save manager: its profile-switch and
    // profile-change events. The handlers are bound to this script, so the events skip them
    // once the script is destroyed; the script also leaves the events when it goes.
    template <class Manager>
    void FollowCurrentSave(const std::shared_ptr<Manager>& manager, bool follow) {
        if (!manager) return;
        using Table = typename Manager::ProfileTable;
        auto onSwitch = engine::Delegate<void()>::Bind(this, &LongIDToLabelProcessScript::OnLocalize);
        auto onChange = engine::Delegate<void(const Table&)>::Bind(
            this, &LongIDToLabelProcessScript::OnProfilesChange<Table>);
        manager->onSwitchActiveProfile -= onSwitch;  // never twice
        manager->onProfilesChange -= onChange;
        if (follow) {
            manager->onSwitchActiveProfile += onSwitch;
            manager->onProfilesChange += onChange;
            _unfollow = [weak = std::weak_ptr<Manager>(manager), onSwitch, onChange] {
                if (auto m = weak.lock()) {
                    m->onSwitchActiveProfile -= onSwitch;
                    m->onProfilesChange -= onChange;
                }
            };
        } else {
            _unfollow = nullptr;
        }
    }

private:
    template <class Table>
    void OnProfilesChange(const Table&) {
        OnLocalize();
    }

    std::function<void()> _unfollow;
};
