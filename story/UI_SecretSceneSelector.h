#pragma once
// The secret-scene offer, shown on the tap after a row that branches into a secret scene. It
// says whether the player's choices earned the scene, previews the current background and
// offers three ways on: enter the secret scene (free when earned, bought otherwise), go on with
// the normal story after a confirmation, or read more about secret scenes.
// Its hide plays tweens and leaves the object active, so the wait before the normal story,
// which runs on the selector, is not cut short.
#include <cstdint>
#include <string>

#include "engine/Image.h"
#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class UI_SecretSceneSelector : public KorvUI {
public:
    static constexpr float NormalStoryDelay = 0.5f;

    static engine::Ref<UI_SecretSceneSelector> _instance;
    static UI_SecretSceneSelector* Instance() { return _instance.get(); }

    // Scene data.
    engine::Ref<engine::RichText> _scoreResultLabel;
    engine::Ref<engine::Image> _imageNormalStory;

    int32_t _secretStep = 0;
    bool _scoreConditionValue = false;
    std::string _productId = "secret2";

    // The first phrase of the secret scene and whether the player's choices earned it.
    void Init(int32_t secretStep, bool scoreConditionValue);
    void Show() override;

    void UI_ClickOnSecretScene();
    void GoToSecretScene();
    void OpenInApp();
    void OnPurchaseCompletedEventHandler(std::string productId, int32_t story);
    void UI_GoToNormalStory();
    void UI_ClickOnMoreInfos();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnConfirmNormalStory();
    engine::Routine GoToNormalStoryCoroutine();
    void ShowBackgroundPreview();
};
