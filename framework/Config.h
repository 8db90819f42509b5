#pragma once
// Run-time switches of the scene: target frame rate, the version status the game server
// reports with its replies and the update popup that follows from it, connection, free
// purchase and video-of-the-day offers, names derived from the application identifier.
#include <string>

#include "engine/Json.h"
#include "engine/Math.h"
#include "framework/KorvMono.h"

class Config : public KorvMono {
public:
    enum class VersionStatusType { OK = 0, UPDATE_READY = 1, UPDATE_FORCE = 2 };

    static engine::Ref<Config> _instance;
    engine::Color HighlightedButtonColor{1, 1, 1, 1};
    std::string winVersion = "0.1";
    std::string macVersion = "0.1";
    static VersionStatusType versionStatus;
    static bool outOfDatePopupAlreadyDisplayed;
    // Tests: back to a fresh process's state.
    static void ResetForTests();
    int fps = 60;
    bool FBConnectAvailable = false;
    bool FreeBuy = false;
    bool Connected = false;
    engine::Ref<engine::GameObject> QTEBtn;
    bool video_jour = false;
    bool forceEventStoryListDisplay = false;

    static Config* GetInstance() { return _instance.get(); }
    static bool VersionOK() { return versionStatus != VersionStatusType::UPDATE_FORCE; }

    // The request-signing constant, a build setting shared with the game server.
    static std::string CryptoKey();
    const std::string& WinVersion() const { return winVersion; }
    const std::string& MacVersion() const { return macVersion; }
    // From the application identifier "<domain>.brisel.quendal": "quendal", "Quendal",
    // "quendal" (its third part) and the store product prefix "<domain>.brisel.quendal.".
    static std::string LowerCaseAppName();
    static std::string AppName();
    static std::string Universe();
    static std::string inAppRoot();

    void CheckVersion();
    void CallbackCheckVersion(const engine::Json& reply);
    void CallbackFreeBuy(const engine::Json& reply);

    // Whether an update popup is on its way or shown and not yet answered.
    bool UpdatePopupPending() const;

    void Awake() override;
    void Start() override;

private:
    void StartUpdatePopup(bool block);
    engine::Routine DisplayOutOfDatePopup(bool block);
    void OnUpdateYes();
    void OnUpdateNoBlocking();
    void OnUpdateNoOptional();

    engine::Coroutine _updatePopupRoutine;
    bool _updatePopupShown = false;
    bool _updatePopupBlock = false;  // a forced status arrived while the popup was on its way
    std::string _storeAddress;
};
