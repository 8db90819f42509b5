#pragma once
// Developer checks of one service at a time: components placed in a scene, whose buttons call
// one service and log what comes back, and whose tick box (_launchTest) runs the main check once
// on the next frame.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/IInitializable.h"
#include "framework/KorvMono.h"

class Timer;

class SingleTest : public KorvMono {
public:
    bool _launchTest = false;
    virtual void LaunchTest() = 0;
    void Update() override;

protected:
    // A verbose log "<class> : message : value".
    void Log(const std::string& message, const std::string& value) const;
    void Log(const std::string& message) const;
};

class AdsServiceSingleTest : public SingleTest {
public:
    void LaunchTest() override {}
    void UIClick_InitAdsService();
    void UIClick_DisplayInterstitial();
    void UIClick_IsVideoAvailable();
    void UIClick_PlayRewardingVideo();

private:
    void OnAdsServiceInitialized(IInitializable* service);
    void OnTimerFinished();
    void OnVideoResult(bool result);
    std::shared_ptr<Timer> _timer;
};

class GDPRServiceSingleTest : public SingleTest {
public:
    void LaunchTest() override { UIClick_GDPRManager_ShowPopupSettings(); }
    void UIClick_GDPRManager_ShowPopupSettings();
    void UIClick_GDPRManager_Validate();

private:
    void OnSettingsValidated();
};

class TrackingServiceSingleTest : public SingleTest {
public:
    void LaunchTest() override { UIClick_InitTrackingService(); }
    void UIClick_InitTrackingService();
    void UIClick_LogToFBTracker();
    void UIClick_TrackPurchaseDone();
    void UIClick_TrackRated();
    void UIClick_TrackTutorialCompleted();
    void UIClick_TrackProgressLevel();
    void UIClick_TrackRewardingVideoWatched();
    void UIClick_TrackProgressEvent();
};

struct PlayerPrefsItem {
    std::string key;
    int value = 0;
};

class PlayerPrefsTest : public SingleTest {
public:
    std::vector<PlayerPrefsItem> _listItems;
    void LaunchTest() override;
};

struct AppInfos {
    std::string appName;
    std::string appDisplayName;
    std::string host;
    std::string hostTest;
    // "appName", "appDisplayName", "host" and "hosttest" with the record's values.
    std::map<std::string, std::string> Infos() const;
};

class AllInOneTest : public SingleTest {
public:
    std::vector<AppInfos> _appInfos;
    // Without a name there is nothing to look up: logs and does nothing.
    void LaunchTest() override;
    // The first record of that name, or null.
    const AppInfos* LaunchTest(const std::string& appName);
};

class ExtractSpriteSheetTest : public SingleTest {
public:
    std::vector<std::string> _spritesheetNames;
    // What the last run wrote, one line per listed sheet ("extracted N sprites to FOLDER").
    std::vector<std::string> _report;
    void LaunchTest() override;
    // Writes the named sprites of one sheet into <data path>/../Extracted_Sprites/<sheet>/ and
    // returns how many files it wrote. The sheet and sprite names are reduced to plain file
    // names, so nothing is written elsewhere.
    static size_t Extract(const std::string& spritesheetName);
    static std::filesystem::path Folder(const std::string& spritesheetName);
    // The last component of a name, without any folder or "." / ".." part; empty when none is left.
    static std::string PlainFileName(const std::string& name);
};
