#include "stage/LooksController.h"

#include "stage/StageCalls.h"
engine::Ref<LooksController> LooksController::_instance;

LooksController* LooksController::Instance() {
    if (!_instance) engine::GameObject::Create("LooksController")->AddComponent<LooksController>();
    return _instance.get();
}

void LooksController::Awake() {
    KorvMono::Awake();
    _instance = this;
}

void LooksController::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvMono::OnDestroy();
}

void LooksController::Load(std::string expression) {
    if (expression.empty()) return;
    StageCalls::Note("Looks");
    _expression = std::move(expression);
    ++_loadCount;
}
