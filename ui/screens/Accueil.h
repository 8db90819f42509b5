#pragma once
#include <optional>
// The home screen's controller: shows the play button once the framework is initialized and,
// when play has been asked for, leaves for the story scene.
#include <string>

#include "framework/KorvMono.h"
#include "ui/toolkit/KorvUI.h"

class Accueil : public KorvMono {
public:
    std::string _gameSceneName = "Main";
    engine::Ref<KorvUI> _playButton;
    bool _needLaunch = false;

    void Start() override;
    // The framework's start hook: from the after-initialization list, or from Start when the
    // framework was already initialized.
    void ManualStart() override;
    // The play button's action.
    void LaunchGame();
    void OnSaveIdForLaunch(std::optional<std::string> id);
    void FetchSaveIdAndLaunch();
    void FirstLaunchApple();
    void FirstLaunchFacebook();
    void OnNetworkLogIn(bool isLinkedConnection);
    void OnNetworkLogOut();
    // The launch gate.
    void Update() override;

private:
    engine::Routine LaunchNextScene(std::string name);
};
