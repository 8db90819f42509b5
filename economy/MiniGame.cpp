#include "economy/MiniGame.h"

engine::Ref<MiniGame> MiniGame::Instance;

MiniGame* MiniGame::GetInstance() {
    if (Instance) return Instance.get();
    auto* go = engine::GameObject::Create(ObjectName);
    Instance = go->AddComponent<MiniGame>();
    return Instance.get();
}

void MiniGame::Awake() {
    KorvMono::Awake();
    if (!Instance) Instance = this;
}
