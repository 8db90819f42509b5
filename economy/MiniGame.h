#pragma once
// The card mini-game of the story scene. A row of face-down cards hides one bad card among good
// ones; each good card found raises the prize by two steps of GainPerTurn. After each good card
// the player takes the prize or plays on; a bad card loses the round; finding every good card
// wins. The first card picked in each game is always good, and from the third game started on
// one object no card is bad. Taking the prize may be doubled by a rewarded video; without a
// granted reward the prize is reported as it stands. The server decides whether the player may
// play and what is granted; it checks the prize it is told.
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/RichText.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"
#include "framework/KorvMono.h"
#include "framework/NotificationsHandler.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/KorvUI.h"

class MiniGameCardSlotFX;

class MiniGame : public KorvMono, public IBackKeyScreen {
public:
    static constexpr const char* ObjectName = "MiniGame";
    static constexpr const char* Sender = "Minigame";
    static constexpr int MinimumCards = 3;  // card 2 is the shuffle's centre
    static engine::Ref<MiniGame> Instance;

    // The live instance; a bare one (no cards, no screen) when there is none.
    static MiniGame* GetInstance();

    std::vector<engine::Ref<engine::GameObject>> ToHide;
    engine::Ref<KorvUI> Panel;
    // Its Close goes on the back-key stack for the panel, which lies outside its object.
    KorvUI* BackKeyScreen() const override { return Panel.get(); }
    std::vector<engine::Ref<engine::GameObject>> CardSlots;
    std::shared_ptr<engine::Sprite> BadDrawSprite;
    std::shared_ptr<engine::Sprite> GoodDrawSprite;
    std::shared_ptr<engine::Sprite> BackSprite;
    std::vector<bool> Slots;
    std::vector<bool> SlotsAvailable;
    engine::Ref<engine::RichText> Expli;
    int turnNumber = 0;
    float FadeCardDelay = 0.25f;
    float FadeCardTime = 0.6f;
    bool PlayerMustChoose = false;
    engine::Ref<engine::GameObject> StartBtn;
    int GainPerTurn = 10;
    int maxTryBeforeWin = 2;
    bool simulateNewGameEachTime = false;
    // The clip "Sounds/<name>" played on a lost round (a per-application setting).
    std::string loseSoundName = "minigame_lose";
    // The mini-game's badges, shown on the side menu's button.
    std::shared_ptr<::NotificationsHandler> NotificationsHandler = std::make_shared<::NotificationsHandler>();

    // Adds one badge.
    void AddNotification();
    int GetNotificationsCount() const { return NotificationsHandler->GetNotificationsCount(); }

    void LaunchGame();
    void Turn();
    void Choose(int ind);
    void Close();
    void CloseGame(bool displayAds);

    // Fisher-Yates on the engine's generator: every order equally likely.
    static void Shuffle(std::vector<bool>& slots);

    void Awake() override;

private:
    bool TestSwitchOn() const;
    MiniGameCardSlotFX* Fx(size_t card) const;
    void SetFace(size_t card, const std::shared_ptr<engine::Sprite>& sprite);
    // A card's button takes a tap only while that card may be picked.
    void RefreshCards();
    void SetExpli(const std::string& text);
    void FocusMenuButton();
    engine::Routine HideRoutine(int generation);
    engine::Routine TurnRoutine();
    engine::Routine RevealRoutine(int ind);
    void OnCheckReply(const engine::Json& reply);
    void OnCheckError();
    void OnLoseOk();
    void TakePrize();
    void PlayOn();
    void WantToSeeAVideo();
    void SeeAVideo();
    void OnVideoResult(bool result);
    void SaveGame();
    void OnSaveReply(const engine::Json& reply);
    void OnSaveError();
    void OnGainOk();
    void ReloadMain();
    void PlayLoseSound();

    int _hideGeneration = 0;  // a close cancels the hide of the opening before it
    float _videoStartTime = 0;
    int _pendingGain = 0;
    int _rewardMark = -1;  // the energy display's mark as the prize was reported
};
