#pragma once
// The player session of the story scene. Least form for now: the advertising-id statics the
// save-id request sends and the video-of-the-day offer; connecting comes with the session work.
#include <optional>
#include <string>

#include "framework/KorvMono.h"
#include "ui/toolkit/KorvUI.h"

class Joueur : public KorvMono {
public:
    static constexpr const char* DetachedObjectName = "JoueurDetached";
    static constexpr int VideoDuJourReward = 20;

    static engine::Ref<Joueur> _instance;
    // Absent until the platform has answered.
    static std::optional<std::string> advertisingId;
    static bool trackingEnabled;

    // Set while the offer is open, so a second low-energy display does not stack another one.
    bool videoDuJourInProgress = false;
    int nbFilleuls = -1;
    int seeVideoDuJourCount = 0;

    // The scene's session; without one, a detached session that never connects.
    static Joueur* GetInstance();

    static std::optional<std::string> GetIDFA() { return advertisingId; }
    // The stored "first_idfa", taken from the current advertising id while still empty.
    static std::string GetFirstIDFA();
    // The stored "first_device_id", taken from the device's unique identifier while still empty.
    static std::string GetFirstDeviceId();

    void videoDuJour();
    void SeeVideoDuJour();

    void Awake() override;

private:
    void OnVideoDuJourYes();
    void OnVideoDuJourNo();
    void OnVideoDuJourPopupHidden(KorvUI* popup);
    static engine::Ref<Joueur> _detached;
};
