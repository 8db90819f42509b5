#include "stage/SoundsController.h"

#include "stage/StageCalls.h"
engine::Ref<SoundsController> SoundsController::_instance;

SoundsController* SoundsController::Instance() {
    if (!_instance) engine::GameObject::Create("SoundsController")->AddComponent<SoundsController>();
    return _instance.get();
}

void SoundsController::Awake() {
    KorvMono::Awake();
    _instance = this;
}

void SoundsController::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvMono::OnDestroy();
}

void SoundsController::LoadSounds(std::vector<SceneryParameters> slots) {
    StageCalls::Note("Sounds");
    _parameters = std::move(slots);
    ++_loadCount;
}
