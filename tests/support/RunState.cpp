#include "RunState.h"

#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "engine/Accelerometer.h"
#include "engine/Application.h"
#include "engine/DataFolder.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GUI.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefab.h"
#include "engine/ProtectedStorage.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/WebRequest.h"
#include "framework/ActionDispatcher.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/ExitTracker.h"
#include "framework/ExtensionMethods.h"
#include "framework/LocationCheck.h"
#include "framework/i18n.h"
#include "platform/advertising/AdvertisingIdentifier.h"
#include "platform/expansion/ExpansionFileDownloader.h"
#include "platform/gamesservice/GamesService.h"
#include "platform/javabridge/JavaBridge.h"
#include "platform/social/SocialLoginSdk.h"
#include "platform/store/Store.h"
#include "player/DummyLoginImplementation.h"
#include "player/Energie.h"
#include "player/Joueur.h"
#include "player/SavesManager.h"
#include "player/UniqueId.h"
#include "server/GetTimeStamp.h"
#include "services/notifications/DeviceLocalNotification.h"
#include "stage/SpriteController.h"
#include "stage/StageCalls.h"
#include "story/Chapter.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"
#include "story/Season.h"
#include "story/SecretScene.h"
#include "story/SideStory.h"
#include "story/UI_NewChapter.h"
#include "ui/toolkit/SafeArea.h"
#include "ui/toolkit/UI_Tooltip.h"

namespace testsupport {

void ResetRunState() {
    // Scenes first: the objects' OnDestroy hooks still meet the state they lived with.
    engine::Engine::Reset();
    engine::WebRequest::SetTransport(nullptr);  // after the scenes: nothing waits on it then
    engine::Application::ResetForTests();
    engine::Prefab::Clear();

    // Engine
    engine::Accelerometer::ResetForTests();
    engine::DataFolder::ResetForTests();
    engine::Device::ResetForTests();
    engine::GUI::ResetForTests();
    engine::PlayerPrefs::ResetForTests();
    engine::ProtectedStorage::ResetForTests();
    engine::Resources::ResetForTests();
    engine::Screen::ResetForTests();

    // Platform stand-ins
    platform::AdvertisingIdentifier::ResetForTests();
    platform::ExpansionFileDownloader::ResetForTests();
    platform::GamesService::ResetForTests();
    platform::JavaBridge::ResetForTests();
    platform::SocialLoginSdk::ResetForTests();
    platform::Store::ResetForTests();

    // Game
    ActionDispatcher::ResetForTests();
    Chapter::ResetForTests();
    Config::ResetForTests();
    ConfigSettings::ResetForTests();
    DeviceLocalNotification::ResetForTests();
    DummyLoginImplementation::ResetForTests();
    Energie::ResetForTests();
    ExitTracker::ResetForTests();
    ExtensionMethods::ResetForTests();
    GetTimeStamp::ResetForTests();
    HistoireEngine::ResetForTests();
    i18n::ResetForTests();
    Joueur::ResetForTests();
    LocationCheck::ResetForTests();
    Progression::ResetForTests();
    RuntimeMissingAssetsStacktrace::ResetForTests();
    SafeArea::ResetForTests();
    SavesManager::ResetForTests();
    Season::ResetForTests();
    SecretScene::ResetForTests();
    SideStory::ResetForTests();
    SpriteController::ResetForTests();
    StageCalls::ResetForTests();
    UI_NewChapter::ResetForTests();
    UI_Tooltip::ResetForTests();
    UniqueId::ResetForTests();
}

}  // namespace testsupport
