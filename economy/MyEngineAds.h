#pragma once
// The engine's own ad service, unused: it never has a video and plays nothing.
#include "engine/Delegate.h"
#include "framework/KorvMono.h"

// Nothing in the game creates or calls it: the ads go through the ad service's linkers.
class MyEngineAds : public KorvMono {
public:
    static engine::Ref<MyEngineAds> _instance;
    static MyEngineAds* Instance() { return _instance.get(); }

    bool Available() const { return false; }
    void PlayVideo(const engine::Delegate<void(bool)>& /*callback*/) {}
    void HandleShowResult() {}
    void Test() {}

    void Awake() override;
};
