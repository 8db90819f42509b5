#include "RunState.h"

#include "debug/Autobot.h"
#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "debug/UI_DebugMenuAssetsBrowserItem.h"
#include "debug/UI_DebugMenuCharacterExplorer.h"
#include "economy/AdsService.h"
#include "framework/ActionDispatcher.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/ExitTracker.h"
#include "framework/ExtensionMethods.h"
#include "framework/LocationCheck.h"
#include "framework/i18n.h"
#include "platform/ads/AdMediation.h"
#include "platform/advertising/AdvertisingIdentifier.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/attribution/AttributionSdk.h"
#include "platform/engineanalytics/EngineAnalytics.h"
#include "platform/expansion/ExpansionFileDownloader.h"
#include "platform/gamesservice/GamesService.h"
#include "platform/javabridge/JavaBridge.h"
#include "platform/notifications/NotificationController.h"
#include "platform/push/PushService.h"
#include "platform/share/ShareSheet.h"
#include "platform/social/SocialLoginSdk.h"
#include "platform/store/Store.h"
#include "platform/webview/WebView.h"
#include "player/DummyLoginImplementation.h"
#include "player/Energie.h"
#include "player/Joueur.h"
#include "player/SavesManager.h"
#include "player/UniqueId.h"
#include "server/GetTimeStamp.h"
#include "services/notifications/NotificationManager.h"
#include "services/notifications/NotificationServices.h"
#include "services/support/HDKTService.h"
#include "services/varnservices/VarnServicesControl.h"
#include "stage/SoundManager.h"
#include "stage/SpriteController.h"
#include "stage/StageCalls.h"
#include "story/Chapter.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"
#include "story/Season.h"
#include "story/SecretScene.h"
#include "story/SideStory.h"
#include "story/UI_NewChapter.h"
#include "ui/screens/JukeboxWidget.h"
#include "ui/screens/MaintenanceWidget.h"
#include "ui/screens/UI_MenuButton.h"
#include "ui/screens/UI_Support.h"
#include "ui/toolkit/SafeArea.h"
#include "ui/toolkit/UI_Tooltip.h"

namespace testsupport {

namespace {
// The platform stand-ins and the game, after the engine (EngineRunState.cpp).
void ResetGameState() {
    // Platform stand-ins
    // Ads
    platform::AdMediation::ResetForTests();
    // These are static calls, so they work with no scene loaded and no object of the class alive.
    platform::AdvertisingIdentifier::ResetForTests();
    platform::AnalyticsSdk::ResetForTests();
    platform::AttributionSdk::ResetForTests();
    platform::EngineAnalytics::ResetForTests();
    platform::ExpansionFileDownloader::ResetForTests();
    platform::GamesService::ResetForTests();
    // Keep this ahead of the web view and the notification controller: both put their classes into
    // the bridge during their own reset, and they need it already reset by then.
    platform::JavaBridge::ResetForTests();
    platform::WebView::ResetForTests();                 // after the bridge: defines its classes there
    platform::NotificationController::ResetForTests();  // after the bridge: defines its class there
    platform::PushService::ResetForTests();
    platform::ShareSheet::ResetForTests();
    platform::SocialLoginSdk::ResetForTests();
    platform::Store::ResetForTests();

    // Game
    AdsService::ResetForTests();
    ActionDispatcher::ResetForTests();
    Autobot::ResetForTests();
    UI_DebugMenuAssetsBrowserItem::ResetForTests();
    UI_DebugMenuCharacterExplorer::ResetForTests();
    Chapter::ResetForTests();
    Config::ResetForTests();
    ConfigSettings::ResetForTests();
    // The settings and their asset are two classes, each with a reset of its own; one call does
    // not stand for the other.
    ConfigSettingsAsset::ResetForTests();
    DummyLoginImplementation::ResetForTests();
    Energie::ResetForTests();
    ExitTracker::ResetForTests();
    ExtensionMethods::ResetForTests();
    GetTimeStamp::ResetForTests();
    // The count of failed first loads in a row is a static of this class, so it outlives the
    // engine object that a scene creates and destroys.
    HistoireEngine::ResetForTests();
    i18n::ResetForTests();
    Joueur::ResetForTests();
    JukeboxWidget::ResetForTests();
    LocationCheck::ResetForTests();
    MaintenanceWidget::ResetForTests();
    NotificationManager::ResetForTests();
    NotificationServices::ResetForTests();
    // The story model is reached through a static accessor, so a test could otherwise meet the
    // progression built by the one before it.
    Progression::ResetForTests();
    RuntimeMissingAssetsStacktrace::ResetForTests();
    SafeArea::ResetForTests();
    SavesManager::ResetForTests();
    Season::ResetForTests();
    // The album tests write the set of gained images straight into a static of this class. Left in
    // place, those images could count as gained in a later test.
    SecretScene::ResetForTests();
    SideStory::ResetForTests();
    SoundManager::ResetForTests();
    StageCalls::ResetForTests();
    UI_NewChapter::ResetForTests();
    UI_MenuButton::ResetForTests();
    UI_Tooltip::ResetForTests();
    UniqueId::ResetForTests();
    VarnServices::Control::ResetForTests();

    // Help screen and support view
    HDKTService::ResetForTests();
    UI_Support::ResetForTests();
}

// Linked into every program that links the game's test support (an object library).
[[maybe_unused]] const bool registered = (AddRunStateReset(&ResetGameState), true);
}  // namespace

}  // namespace testsupport
