#pragma once
// The rate-the-game prompt. The stored "rater" says where the player stands: missing before the
// prompt ever started, "0" once it has, else the application version the player went to rate.
// The value is read once at start, so a rating counts only from the next story scene on.
#include <string>

#include "ui/toolkit/KorvUI.h"

class UI_Rater : public KorvUI {
public:
    static engine::Ref<UI_Rater> _instance;
    static UI_Rater* Instance() { return _instance.get(); }

    std::string _lastRate;
    // Store-page link prefixes, completed by the application identifier; empty takes the build
    // settings' store page. Only the Android one is used on this platform.
    std::string _raterUrlAndroid;
    std::string _raterUrlApple;

    // The player rated this very version.
    bool UserHasAlreadyRated() const;
    // The rate button: leaves for the store page and remembers the version rated.
    void OpenOSRater();

    void Awake() override;
    void Start() override;
};
