#pragma once
// Run-time switches of the scene: version status from the game server, connection, free
// purchase and video-of-the-day offers, names derived from the application identifier.
#include "engine/Json.h"
#include "framework/KorvMono.h"

class Config : public KorvMono {
public:
    enum class VersionStatusType { OK = 0, UPDATE_READY = 1, UPDATE_FORCE = 2 };

    static engine::Ref<Config> _instance;
    static VersionStatusType versionStatus;
    static bool outOfDatePopupAlreadyDisplayed;

    int fps = 60;
    bool FreeBuy = false;
    bool Connected = false;
    bool video_jour = false;

    static Config* GetInstance() { return _instance.get(); }
    static bool VersionOK() { return versionStatus != VersionStatusType::UPDATE_FORCE; }

    void CallbackCheckVersion(const engine::Json& reply);
    void CallbackFreeBuy(const engine::Json& reply);

    void Awake() override;
};
