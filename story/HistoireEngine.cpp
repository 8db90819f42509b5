#include "story/HistoireEngine.h"

engine::Ref<HistoireEngine> HistoireEngine::Instance;

void HistoireEngine::Awake() {
    KorvMono::Awake();
    Instance = this;
}

void HistoireEngine::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
    KorvMono::OnDestroy();
}

void HistoireEngine::SetANewPhrase(engine::Json reply) {
    _newPhrases.push_back(std::move(reply));
    nextInProgress = false;
}

void HistoireEngine::Reload() {
    ++_reloadCount;
}
