/*
 * Fills the side menu's energy labels, gives each badge its notification source and decides which
 * entries show. Start does what needs no connection, then launches a routine that waits for Config
 * to be connected and asks Progression for its status. The answer arrives in OnProgressionStatus,
 * which settles the album entry and redraws the badges. Energy changes reach RefreshEnergyLabels
 * through an event held from Start to OnDestroy.
 */
#include "ui/screens/UI_Menu.h"

#include "economy/Banque.h"
#include "economy/MiniGame.h"
#include "engine/Log.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/ConfigSettingsAsset.h"
#include "framework/ConsoleLog.h"
#include "framework/TextCase.h"
#include "framework/i18n.h"
#include "player/Energie.h"
#include "story/Progression.h"
#include "story/SecretScene.h"
#include "ui/screens/NotificationWidget.h"
#include "ui/screens/UI_AlbumSecretScenes.h"

engine::Ref<UI_Menu> UI_Menu::_instance;

void UI_Menu::Awake() {
    KorvUI::Awake();
    // Set in Awake so that other screens can already find the menu from their Start.
    _instance = this;
}

void UI_Menu::Start() {
    _energyScript = Energie::GetInstance();
    if (_energyScript) _energyScript->OnEnergyValuesChangedEvent += RefreshCallback();
    _localization = i18n::GetInstance();
    if (_chaptersNotifications)
        _chaptersNotifications->SetNotificationsHandler(Progression::Instance()->NotificationsHandler());
    // Shares the chapters badge's handler, but is bound only if the album screen exists by the
    // time this runs.
    if (_albumNotifications && UI_AlbumSecretScenes::Instance())
        _albumNotifications->SetNotificationsHandler(Progression::Instance()->NotificationsHandler());
    if (_minigameNotifications)
        _minigameNotifications->SetNotificationsHandler(MiniGame::GetInstance()->NotificationsHandler);
    if (_shopNotifications && Banque::Instance)
        _shopNotifications->SetNotificationsHandler(Banque::Instance->NotificationsHandler());
    if (_minigame) {
        // Missing settings count as "mini-game off", so the entry is hidden.
        auto settings = ConfigSettings::Settings();
        _minigame->SetActive(settings && settings->useMinigame);
    }
    if (_energyScript) RefreshEnergyLabels();
    StartCoroutine(WaitForPlayerConnectCoroutine());
    KorvUI::Start();
}

void UI_Menu::OnDestroy() {
    // Undoes the subscription made in Start; the energy object would otherwise keep calling a
    // destroyed menu.
    if (_energyScript) _energyScript->OnEnergyValuesChangedEvent -= RefreshCallback();
    KorvUI::OnDestroy();
}

// The bonus is written apart and not added to the first number. A bonus of zero is written too: 3,
// 10 and 0 give "3/10" followed by a coloured "+0".
std::string UI_Menu::EnergyCounterText(int energy, int maxEnergy, int bonus) {
    return std::to_string(energy) + "/" + std::to_string(maxEnergy) + " <color=#26ff00>+" +
           std::to_string(bonus) + "</color>";
}

void UI_Menu::RefreshEnergyLabels() {
    if (!_energyScript) return;
    if (ConsoleLog::EnableTemporaryLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Refreshing energy labels",
                                                 std::to_string(_energyScript->CurrentEnergyWithBonus())));
    if (_energyLabel) {
        // Start subscribes this method before it sets _localization, so an early call fetches the
        // translations itself.
        if (!_localization) _localization = i18n::GetInstance();
        _energyLabel->text = ToUpperText(_localization->getTranslation(_energyLocalizationKey));
    }
    if (_energyBonusLabel)
        _energyBonusLabel->text = EnergyCounterText(
            _energyScript->CurrentEnergy(), _energyScript->MaxEnergy(), _energyScript->CurrentEnergyBonus());
}

void UI_Menu::UpdateNotificationsWidgets() {
    for (auto* widget : {_chaptersNotifications.get(), _albumNotifications.get(), _shopNotifications.get(),
                         _minigameNotifications.get()})
        if (widget) widget->ManualUpdate();
}

// Looks again once per frame, because Config may not exist yet when the menu starts.
engine::Routine UI_Menu::WaitForPlayerConnectCoroutine() {
    while (!Config::GetInstance() || !Config::GetInstance()->Connected) co_await engine::NextFrame{};
    Progression::Instance()->GetProgressionStatus(
        Progression::StatusCallback::Bind(this, &UI_Menu::OnProgressionStatus));
}

void UI_Menu::OnProgressionStatus(Progression* progression) {
    if (!progression) return;
    // The stored state is read before the gain status is updated, and the badges are redrawn last
    // so that they show the outcome of both.
    SecretScene::ReadPlayerPrefs();
    progression->UpdateImageGainStatus(false, Progression::Callback());
    if (_albumButton) _albumButton->SetActive(!SecretScene::GetAllSecretScenesAppInfos().empty());
    UpdateNotificationsWidgets();
}
