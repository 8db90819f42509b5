#pragma once
// The shop screen: shown and hidden with the shop popup, it clears the shop's badges when
// shown, offers another application when the player leaves it with no energy at all (at most
// once per 180 s), and holds the answer panel of a failed purchase.
#include <memory>
#include <string>

#include "framework/Timer.h"
#include "ui/toolkit/KorvUI.h"

class UI_Shop : public KorvUI {
public:
    static constexpr float CrossPromoSeconds = 180;
    static engine::Ref<UI_Shop> Instance;

    // The answer panel; its children "Text_question" and "Text_reponse" carry the labels.
    engine::Ref<KorvUI> popupErrorContact;
    std::shared_ptr<Timer> timer;

    void Show() override;
    void Hide() override;
    void OpenReponse(const std::string& quest, const std::string& resp);
    void CloseReponse();
    void OpenCrossPromo();

    void Start() override;
    void OnDestroy() override;

private:
    void OnTimerFinished();
    bool _counted = false;  // this showing has been counted
};
