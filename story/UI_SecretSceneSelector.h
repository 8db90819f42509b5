#pragma once
// The secret-scene offer. Least form: the step and flag a screen armed it with; the offer itself
// comes with the secret-scene work.
#include <cstdint>

#include "ui/toolkit/KorvUI.h"

class UI_SecretSceneSelector : public KorvUI {
public:
    static engine::Ref<UI_SecretSceneSelector> _instance;
    static UI_SecretSceneSelector* Instance() { return _instance.get(); }

    // The first phrase of the secret scene and whether the offer depends on influence.
    void Init(int32_t step, bool influenceCondition);

    int32_t _step = 0;
    bool _influenceCondition = false;
    int _initCount = 0;

    void Awake() override;
    void OnDestroy() override;
};
