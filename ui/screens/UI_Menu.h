#pragma once
// The side menu of the story scene: the player's energy (a title and a counter), four badges
// (chapters, album, shop, mini-game) and the entries that open the other screens. The album
// entry shows once the first connection of the scene found collectible images; the mini-game
// entry shows only when the build allows the mini-game. The energy labels are written when the
// menu starts and on each energy change, so energy that came before the menu is shown too.
#include <memory>
#include <string>

#include "engine/RichText.h"
#include "engine/Routine.h"
#include "ui/toolkit/KorvUI.h"

class Energie;
class i18n;
class NotificationWidget;
class Progression;

class UI_Menu : public KorvUI {
public:
    static engine::Ref<UI_Menu> _instance;
    static UI_Menu* Instance() { return _instance.get(); }

    engine::Ref<engine::GameObject> _albumButton;
    engine::Ref<engine::RichText> _energyLabel;
    engine::Ref<engine::RichText> _energyBonusLabel;
    engine::Ref<NotificationWidget> _chaptersNotifications;
    engine::Ref<NotificationWidget> _albumNotifications;
    engine::Ref<NotificationWidget> _shopNotifications;
    engine::Ref<NotificationWidget> _minigameNotifications;
    engine::Ref<engine::GameObject> _minigame;
    std::string _energyLocalizationKey = "ENERGIE";
    engine::Ref<Energie> _energyScript;
    std::shared_ptr<i18n> _localization;

    // The counter's text: "12/20 <color=#26ff00>+5</color>".
    static std::string EnergyCounterText(int energy, int maxEnergy, int bonus);
    void RefreshEnergyLabels();
    void UpdateNotificationsWidgets();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine WaitForPlayerConnectCoroutine();
    void OnProgressionStatus(Progression* progression);
    engine::Delegate<void()> RefreshCallback() {
        return engine::Delegate<void()>::Bind(this, &UI_Menu::RefreshEnergyLabels);
    }
};
