#include "story/Progression.h"

engine::Ref<Progression> Progression::_instance;
int32_t Progression::_currentStory = 0;

Progression* Progression::Instance() {
    if (_instance) return _instance.get();
    auto* go = engine::GameObject::Create(ObjectName);
    engine::GameObject::DontDestroyOnLoad(go);
    go->AddComponent<Progression>();  // Awake makes it the instance
    return _instance.get();
}

void Progression::Awake() {
    KorvMono::Awake();
    _instance = this;
}

void Progression::SetCurrentStory(int32_t story, bool reload) {
    _currentStory = story;
    // With reload the story engine shows the position of the now current story; it has no
    // least form yet, so there is nothing to reload.
}
