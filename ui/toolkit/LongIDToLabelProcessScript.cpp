/*
 * Start subscribes through FollowCurrentSave, which keeps the matching unsubscribe call in
 * _unfollow for Stop to run.
 */
#include "ui/toolkit/LongIDToLabelProcessScript.h"

#include "player/SavesManager.h"

void LongIDToLabelProcessScript::Awake() {
    KorvMono::Awake();
    _richText = GetComponent<engine::RichText>();
}

void LongIDToLabelProcessScript::Start() {
    KorvMono::Start();
    FollowCurrentSave(SavesManager::Instance(), true);
}

void LongIDToLabelProcessScript::OnDestroy() {
    Stop();
}

void LongIDToLabelProcessScript::Stop() {
    if (auto unfollow = std::move(_unfollow)) unfollow();
    // A moved-from std::function has an unspecified content, so it is cleared explicitly and a
    // second Stop calls nothing.
    _unfollow = nullptr;
}

void LongIDToLabelProcessScript::OnLocalize() {
    if (!_richText) return;
    _richText->text = "ID : " + SavesManager::Instance()->GetSaveId();
}
