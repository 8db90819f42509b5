#pragma once
// The daily card mini-game. Least form for now: the badge count the reply dispatch raises;
// the game itself comes with the economy.
#include "framework/KorvMono.h"

class MiniGame : public KorvMono {
public:
    static constexpr const char* ObjectName = "MiniGame";
    static engine::Ref<MiniGame> Instance;

    // The live instance; a bare one (no cards, no screen) when there is none.
    static MiniGame* GetInstance();

    // Adds one badge.
    void AddNotification() { ++_notificationsCount; }
    int GetNotificationsCount() const { return _notificationsCount; }

    void Awake() override;

private:
    int _notificationsCount = 0;
};
