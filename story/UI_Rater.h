#pragma once
// The rating prompt. Least form for now: remembers whether the player has already rated.
#include "ui/toolkit/KorvUI.h"

class UI_Rater : public KorvUI {
public:
    static engine::Ref<UI_Rater> _instance;
    static UI_Rater* Instance() { return _instance.get(); }

    static bool UserHasAlreadyRated() { return _userHasRated; }
    static bool _userHasRated;

    void Awake() override;
};
