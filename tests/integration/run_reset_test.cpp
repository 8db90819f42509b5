// The whole game linked as the app links it: every run-wide static's reset is registered.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/RunReset.h"

namespace {

TEST(RunReset, TheGameRegistersTheResetOfEveryRunWideStatic) {
    // The game as the quendal program links it: its run and all it reaches. (The accelerometer,
    // the immediate-mode GUI, the screen orientation, the expansion files, the dummy sign-in, the
    // safe area, the stage's sound manager and the tooltip are not in that program: neither are
    // their statics, and the engine's and the stage's own tests reset them.)
    [[maybe_unused]] volatile auto play = &quendal::Play;
    const std::vector<std::string> names = engine::RunReset::Names();
    const std::set<std::string> registered(names.begin(), names.end());
    const char* const expected[] = {
        "engine::Engine",
        "engine::WebRequest",
        "engine::Application",
        "engine::AudioListener",
        "engine::DataFolder",
        "engine::DelayedCall",
        "engine::Device",
        "engine::ObjectMessage",
        "engine::PlayerPrefs",
        "engine::Prefab",
        "engine::ProtectedStorage",
        "engine::Resources",
        "engine::SortingLayer",
        "engine::render::Compositor",
        "platform::JavaBridge",
        "platform::AdMediation",
        "platform::AdvertisingIdentifier",
        "platform::AnalyticsSdk",
        "platform::AttributionSdk",
        "platform::EngineAnalytics",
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
        "SavesManager",
        "Season",
        "SecretScene",
        "SideStory",
        "StageCalls",
        "UI_DebugMenuAssetsBrowserItem",
        "UI_DebugMenuCharacterExplorer",
        "UI_MenuButton",
        "UI_NewChapter",
        "UI_Support",
        "UniqueId",
        "VarnServices::Control",
    };
    for (const char* name : expected) EXPECT_TRUE(registered.count(name)) << name << " is not registered";
    EXPECT_EQ(registered.size(), names.size()) << "a state registered twice";
}

}  // namespace
