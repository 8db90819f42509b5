#pragma once
// The home screen's controller: shows the play button once the framework is initialized and,
// when play has been asked for, makes sure a save id exists, reports the start, shows the
// loading panel and leaves for the story scene once the start gate has opened.
#include <optional>
#include <string>

#include "framework/KorvMono.h"
#include "ui/toolkit/KorvUI.h"

class Accueil : public KorvMono {
public:
    std::string _gameSceneName = "Main";
    engine::Ref<KorvUI> _loadingUI;
    engine::Ref<KorvUI> _startAppLoadingUI;
    engine::Ref<KorvUI> _playButton;
    engine::Ref<KorvUI> _fbButton;
    bool _needLaunch = false;
    // Play was asked for and the launch waits for its start gate: a scene load about to begin.
    bool LaunchPending() const { return _needLaunch; }

    void Start() override;
    // The framework's start hook: from the after-initialization list, or from Start when the
    // framework was already initialized.
    void ManualStart() override;
    void HideStartAppLoading();
    void DisplayLoading();
    // The play button's action, and the re-entry point of every step of the launch.
    void LaunchGame();
    // For log-in events that carry a flag.
    void LaunchGame(bool isLinkedConnection);
    void GetPlayerId();
    void ConnectApple();
    void ConnectFacebook();
    void SendPlayerStartTrackingData();
    void SendPlayerAuthentificationTrackingData(const std::string& provider, const std::string& gameId);
    // The launch gate.
    void Update() override;

private:
    void OnPlayerId(std::optional<std::string> id);
    engine::Routine LaunchNextScene(std::string name);
};
