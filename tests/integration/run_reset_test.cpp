// The whole game linked as the app links it: every run-wide static's reset is registered.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/RunReset.h"

namespace {

TEST(RunReset, TheGameRegistersTheResetOfEveryRunWideStatic) {
    const std::vector<std::string> names = engine::RunReset::Names();
    const std::set<std::string> registered(names.begin(), names.end());
    const char* const expected[] = {
        "engine::Engine",
        "engine::WebRequest",
        "engine::Accelerometer",
        "engine::Application",
        "engine::AudioListener",
        "engine::DataFolder",
        "engine::DelayedCall",
        "engine::Device",
        "engine::GUI",
        "engine::ObjectMessage",
        "engine::PlayerPrefs",
        "engine::Prefab",
        "engine::ProtectedStorage",
        "engine::Resources",
        "engine::Screen",
        "engine::SortingLayer",
        "engine::render::Compositor",
        "platform::JavaBridge",
        "platform::AdMediation",
        "platform::AdvertisingIdentifier",
        "platform::AnalyticsSdk",
        "platform::AttributionSdk",
        "platform::EngineAnalytics",
        "platform::ExpansionFileDownloader",
        "platform::GamesService",
        "platform::NotificationController",
        "platform::PushService",
        "platform::ShareSheet",
        "platform::SocialLoginSdk",
        "platform::Store",
        "platform::WebView",
        "ActionDispatcher",
        "AdsService",
        "Autobot",
        "Chapter",
        "Config",
        "ConfigSettings",
        "ConfigSettingsAsset",
        "DummyLoginImplementation",
        "Energie",
        "ExitTracker",
        "ExtensionMethods",
        "GetTimeStamp",
        "HDKTService",
        "HistoireEngine",
        "i18n",
        "Joueur",
        "JukeboxWidget",
        "LocationCheck",
        "MaintenanceWidget",
        "NotificationManager",
        "NotificationServices",
        "Progression",
        "RuntimeMissingAssetsStacktrace",
        "SafeArea",
        "SavesManager",
        "Season",
        "SecretScene",
        "SideStory",
        "SoundManager",
        "StageCalls",
        "UI_DebugMenuAssetsBrowserItem",
        "UI_DebugMenuCharacterExplorer",
        "UI_MenuButton",
        "UI_NewChapter",
        "UI_Support",
        "UI_Tooltip",
        "UniqueId",
        "VarnServices::Control",
    };
    for (const char* name : expected) EXPECT_TRUE(registered.count(name)) << name << " is not registered";
    EXPECT_EQ(registered.size(), names.size()) << "a state registered twice";
}

}  // namespace
