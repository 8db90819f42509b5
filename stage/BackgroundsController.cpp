#include "stage/BackgroundsController.h"

#include "stage/StageCalls.h"
engine::Ref<BackgroundsController> BackgroundsController::_instance;

BackgroundsController* BackgroundsController::Instance() {
    if (!_instance)
        engine::GameObject::Create("BackgroundsController")->AddComponent<BackgroundsController>();
    return _instance.get();
}

void BackgroundsController::Awake() {
    KorvMono::Awake();
    _instance = this;
}

void BackgroundsController::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvMono::OnDestroy();
}

void BackgroundsController::LoadBackgrounds(std::vector<SceneryParameters> slots) {
    StageCalls::Note("Backgrounds");
    _parameters = std::move(slots);
    ++_loadCount;
}
