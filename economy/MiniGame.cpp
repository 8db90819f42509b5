/*
 * Plays a card-guessing game from the server's permission to the reported prize. LaunchGame asks
 * the server, and its reply opens the panel; Turn deals and animates, then Choose and
 * RevealRoutine judge a pick. Control moves on through coroutines and dialog callbacks, so a round
 * waits between steps for the player or for a reply. turnNumber carries both progress and prize:
 * times GainPerTurn it is the sum shown and saved, so a change to its steps alters the payout.
 * PlayerMustChoose opens and shuts the row for picks.
 */
#include "economy/MiniGame.h"

#include <algorithm>
#include <utility>

#include "economy/AdsService.h"
#include "economy/MiniGameCardSlotFX.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/ExtensionMethods.h"
#include "framework/KorvCoroutine.h"
#include "framework/i18n.h"
#include "player/Energie.h"
#include "server/ServerRequest.h"
#include "services/tracking/TrackingService.h"
#include "ui/screens/UI_MenuButton.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

engine::Ref<MiniGame> MiniGame::Instance;

namespace {
using Callback = engine::Delegate<void()>;

std::string WithPrize(const std::string& key, int prize) {
    std::string text = i18n::Translate(key);
    ExtensionMethods::Replace(text, "$x", std::to_string(prize));
    return text;
}

void Alert(const std::string& text, Callback ok = {}) {
    if (UI_Alert* alert = UI_Alert::Instance()) alert->Display(std::move(ok), text);
}
}  // namespace

MiniGame* MiniGame::GetInstance() {
    if (Instance) return Instance.get();
    auto* go = engine::GameObject::Create(ObjectName);
    Instance = go->AddComponent<MiniGame>();
    return Instance.get();
}

void MiniGame::Awake() {
    KorvMono::Awake();
    if (!Instance) Instance = this;
}

void MiniGame::AddNotification() {
    NotificationsHandler->AddNotification(std::make_shared<Notification>(ObjectName));
}

bool MiniGame::TestSwitchOn() const {
    auto settings = ConfigSettings::Settings();
    return simulateNewGameEachTime && settings && settings->testBuild;
}

MiniGameCardSlotFX* MiniGame::Fx(size_t card) const {
    engine::GameObject* go = card < CardSlots.size() ? CardSlots[card].get() : nullptr;
    return go ? go->GetComponent<MiniGameCardSlotFX>() : nullptr;
}

void MiniGame::SetFace(size_t card, const std::shared_ptr<engine::Sprite>& sprite) {
    engine::GameObject* go = card < CardSlots.size() ? CardSlots[card].get() : nullptr;
    if (auto* image = go ? go->GetComponent<engine::Image>() : nullptr) image->set_sprite(sprite);
}

void MiniGame::RefreshCards() {
    for (size_t i = 0; i < CardSlots.size(); ++i) {
        engine::GameObject* go = CardSlots[i].get();
        auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
        // Before the first Turn SlotsAvailable is empty, so the size test leaves the buttons off
        // instead of reading past the end.
        if (button) button->interactable = PlayerMustChoose && i < SlotsAvailable.size() && SlotsAvailable[i];
    }
}

void MiniGame::SetExpli(const std::string& text) {
    if (engine::RichText* label = Expli.get()) label->text = text;
}

void MiniGame::FocusMenuButton() {
    if (UI_MenuButton* button = UI_MenuButton::Instance())
        engine::EventSystem::SetSelectedGameObject(button->gameObject());
}

void MiniGame::Shuffle(std::vector<bool>& slots) {
    const int n = static_cast<int>(slots.size());
    for (int i = 0; i < n; ++i) {
        // Each place draws from itself and the places after it; one already filled is not touched
        // again. With 5 cards and i = 3, j is 3 or 4.
        const int j = engine::Random::Range(i, n);  // i to n - 1, both included
        // A plain bool, since auto would hold a reference into the packed bool vector and follow
        // the next assignment.
        bool swap = slots[static_cast<size_t>(i)];
        slots[static_cast<size_t>(i)] = slots[static_cast<size_t>(j)];
        slots[static_cast<size_t>(j)] = swap;
    }
}

// ---- opening and closing ----

void MiniGame::LaunchGame() {
    // Registered before the request, so the back key already closes the game while the reply is on
    // its way; both refusals take it off again.
    BackButton::Register(BackButton::BackButtonCallback::Bind(this, &MiniGame::Close));
    ServerRequest::CheckMiniGame().Post(
        GetWWWCrypt::CallbackEventHandler::Bind(this, &MiniGame::OnCheckReply),
        GetWWWCrypt::CallbackEventErrorHandler::Bind(this, &MiniGame::OnCheckError));
}

void MiniGame::OnCheckReply(const engine::Json& reply) {
    if (ReplyValue::Int(reply, "ok") == 1 || TestSwitchOn()) {
        KorvCoroutine::Start(HideRoutine(_hideGeneration));
        if (engine::GameObject* start = StartBtn.get()) start->SetActive(true);
        // A new game starts from zero, whatever the last one left in turnNumber; closing does not
        // reset it.
        turnNumber = 0;
        PlayerMustChoose = false;
        RefreshCards();
        if (KorvUI* panel = Panel.get()) panel->Show();
        engine::EventSystem::SetSelectedGameObject(StartBtn.get());
        return;
    }
    NotificationsHandler->ClearNotifications();
    // The game never opened: its Close must not stay on the back-key stack.
    BackButton::Unregister(BackButton::BackButtonCallback::Bind(this, &MiniGame::Close));
    Alert(i18n::Translate("ERROR_MINIGAME_DEJA_JOUE"), Callback::Bind(this, &MiniGame::FocusMenuButton));
}

void MiniGame::OnCheckError() {
    BackButton::Unregister(BackButton::BackButtonCallback::Bind(this, &MiniGame::Close));
    Alert(i18n::Translate("ERROR_CONNEXION_SERVER"), Callback::Bind(this, &MiniGame::ReloadMain));
}

engine::Routine MiniGame::HideRoutine(int generation) {
    co_await engine::WaitForSeconds{0.5f};
    // Opened at generation 0 and closed within half a second, the counter is 1 here and the hide
    // is dropped. Otherwise the objects would vanish after CloseGame had shown them again.
    if (generation != _hideGeneration) co_return;  // closed meanwhile
    for (auto& ref : ToHide)
        if (engine::GameObject* go = ref.get()) go->SetActive(false);
}

void MiniGame::Close() {
    CloseGame(false);
}

void MiniGame::CloseGame(bool) {
    ++_hideGeneration;
    for (auto& ref : ToHide)
        if (engine::GameObject* go = ref.get()) go->SetActive(true);
    if (KorvUI* panel = Panel.get()) panel->Hide();
    BackButton::Unregister(BackButton::BackButtonCallback::Bind(this, &MiniGame::Close));
    FocusMenuButton();
}

// ---- a game ----

void MiniGame::Turn() {
    const int n = static_cast<int>(CardSlots.size());
    if (n < MinimumCards) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(
                ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Turn refused",
                                      "at least 3 cards are needed, " + std::to_string(n) + " set"));
        return;
    }
    PlayerMustChoose = false;
    // From 0 this gives 2, because n is at least 3 here. RevealRoutine knows the first pick of a
    // game by that 2.
    turnNumber = std::min(turnNumber + 2, n - 1);
    Slots.assign(static_cast<size_t>(n), true);
    // One bad card while the counter is above 0: with the starting value 2 the first two deals
    // have one, and the third, at 0, has none.
    if (maxTryBeforeWin > 0) Slots[0] = false;
    maxTryBeforeWin -= 1;
    Shuffle(Slots);
    for (size_t i = 0; i < Slots.size(); ++i) SetFace(i, Slots[i] ? GoodDrawSprite : BadDrawSprite);
    SlotsAvailable.assign(static_cast<size_t>(n), true);
    RefreshCards();
    StartCoroutine(TurnRoutine());
}

engine::Routine MiniGame::TurnRoutine() {
    co_await engine::WaitForSeconds{FadeCardTime};
    // The longest delay plus the longest fade: 0.25 + 0.6 * 1.2 = 0.97 s with the default times. A
    // shorter wait could change the faces of cards still visible.
    const float fadeWait = FadeCardDelay + FadeCardTime * 1.2f;
    for (size_t i = 0; i < CardSlots.size(); ++i)
        if (auto* fx = Fx(i))
            fx->FadeAlpha(1, 0, engine::Random::Range(0.0f, FadeCardDelay),
                          FadeCardTime * engine::Random::Range(0.8f, 1.2f), engine::EaseType::Linear);
    co_await engine::WaitForSeconds{fadeWait};
    for (size_t i = 0; i < CardSlots.size(); ++i) {
        SetFace(i, BackSprite);
        if (auto* fx = Fx(i))
            fx->FadeAlpha(0, 1, engine::Random::Range(0.0f, FadeCardDelay),
                          FadeCardTime * engine::Random::Range(0.8f, 1.2f), engine::EaseType::Linear);
    }
    co_await engine::WaitForSeconds{fadeWait};

    SetExpli(i18n::Translate("MINIGAME_SHUFFLE"));
    // The faces seen at the start no longer tell where the bad card is.
    Shuffle(Slots);
    engine::GameObject* centreCard = CardSlots.size() > 2 ? CardSlots[2].get() : nullptr;
    if (!centreCard) co_return;
    const engine::Vector3 centre = centreCard->transform()->position();
    // Places are recorded before any card moves; afterwards they would all read as the centre.
    std::vector<engine::Vector3> positions;
    for (auto& ref : CardSlots) positions.push_back(ref ? ref->transform()->position() : engine::Vector3{});
    // Covers the slowest move: at most 0.25 * 0.7 + 0.6 * 0.8 = 0.655 s with the default times,
    // against a wait of 0.73 s.
    const float moveWait = FadeCardDelay + FadeCardTime * 0.8f;
    for (size_t i = 0; i < CardSlots.size(); ++i)
        if (auto* fx = Fx(i))
            fx->Move(positions[i], centre, engine::Random::Range(0.0f, FadeCardDelay * 0.7f),
                     FadeCardTime * engine::Random::Range(0.3f, 0.8f), engine::EaseType::EaseInQuad);
    co_await engine::WaitForSeconds{moveWait};
    // Each card returns to its own place. The flight is for show; what changed is the order in
    // Slots, so index and position still match for Choose.
    for (size_t i = 0; i < CardSlots.size(); ++i)
        if (auto* fx = Fx(i))
            fx->Move(centre, positions[i], engine::Random::Range(0.0f, FadeCardDelay * 0.7f),
                     FadeCardTime * engine::Random::Range(0.3f, 0.8f), engine::EaseType::EaseInQuad);
    co_await engine::WaitForSeconds{moveWait};

    SetExpli(i18n::Translate("MINIGAME_CHOOSE"));
    PlayerMustChoose = true;
    RefreshCards();
    for (size_t i = 0; i < SlotsAvailable.size(); ++i)
        if (SlotsAvailable[i]) {
            engine::EventSystem::SetSelectedGameObject(CardSlots[i].get());
            break;
        }
}

void MiniGame::Choose(int ind) {
    if (!PlayerMustChoose || ind < 0 || static_cast<size_t>(ind) >= SlotsAvailable.size() ||
        !SlotsAvailable[static_cast<size_t>(ind)])
        return;
    // The card is spent for the rest of this deal, and the row is shut until PlayOn, so a second
    // tap cannot start another reveal beside this one.
    SlotsAvailable[static_cast<size_t>(ind)] = false;
    PlayerMustChoose = false;
    RefreshCards();
    SetExpli("");
    StartCoroutine(RevealRoutine(ind));
}

engine::Routine MiniGame::RevealRoutine(int ind) {
    const size_t card = static_cast<size_t>(ind);
    if (auto* fx = Fx(card)) fx->FadeAlpha(1, 0, 0, FadeCardTime, engine::EaseType::Linear);
    co_await engine::WaitForSeconds{FadeCardTime};
    const size_t n = Slots.size();
    if (turnNumber == 2 && !Slots[card]) {
        // The first pick of a game is always good: the bad card moves on by one.
        Slots[card] = true;
        // Wraps at the end of the row: with 5 cards, a bad card 4 moves to card 0. No other card
        // is turned yet, so the new place is still open to picks.
        Slots[(card + 1) % n] = false;
    }
    SetFace(card, Slots[card] ? GoodDrawSprite : BadDrawSprite);
    if (auto* fx = Fx(card)) fx->FadeAlpha(0, 1, 0, FadeCardTime, engine::EaseType::Linear);

    if (!Slots[card]) {
        PlayLoseSound();
        Alert(i18n::Translate("MINIGAME_STEP_LOSE"), Callback::Bind(this, &MiniGame::OnLoseOk));
        co_return;
    }
    // Each good pick is worth 2, so half of turnNumber counts the good cards found. With 5 cards
    // and the default gain, the picks at 2, 4 and 6 offer 20, 40 and 60; at 8 the test 4 < 4 fails
    // and the game is won.
    if (turnNumber / 2 < static_cast<int>(n) - 1) {
        if (UI_Confirm* confirm = UI_Confirm::Instance())
            confirm->Display(Callback::Bind(this, &MiniGame::TakePrize),
                             Callback::Bind(this, &MiniGame::PlayOn),
                             WithPrize("MINIGAME_STEP_WIN", turnNumber * GainPerTurn),
                             i18n::Translate("MINIGAME_PRENDRE"), i18n::Translate("MINIGAME_GAGNER_PLUS"));
        co_return;
    }
    // The last good card adds one more step: with 5 cards 8 becomes 10, a prize of 100 at the
    // default gain.
    turnNumber += 2;
    Alert(WithPrize("MINIGAME_GAME_WIN", turnNumber * GainPerTurn),
          Callback::Bind(this, &MiniGame::WantToSeeAVideo));
}

void MiniGame::PlayLoseSound() {
    engine::GameObject* sounds = engine::GameObject::Find("Sounds");
    engine::Transform* ui = sounds ? sounds->transform()->Find("Sound_ui") : nullptr;
    auto* source = ui ? ui->gameObject()->GetComponent<engine::AudioSource>() : nullptr;
    const std::string path = "Sounds/" + loseSoundName;
    if (!source || !engine::Prefab::Exists(path)) return;
    const engine::GameObject* clipHolder = engine::Prefab::Load(path);
    const auto* clipSource = clipHolder ? clipHolder->GetComponent<engine::AudioSource>() : nullptr;
    if (clipSource && clipSource->clip) source->PlayOneShot(clipSource->clip, 1);
}

// A lost round sends nothing to the server. With turnNumber back at 0, the next Turn begins again
// at 2.
void MiniGame::OnLoseOk() {
    if (engine::GameObject* start = StartBtn.get()) start->SetActive(true);
    turnNumber = 0;
}

void MiniGame::TakePrize() {
    WantToSeeAVideo();
}

// Slots stays as it was, so the bad card keeps its place among the cards left.
void MiniGame::PlayOn() {
    SetExpli(i18n::Translate("MINIGAME_CHOOSE"));
    PlayerMustChoose = true;
    RefreshCards();
    turnNumber += 2;
}

// ---- the prize ----

void MiniGame::WantToSeeAVideo() {
    AdsService* ads = AdsService::GetInstance();
    if (ads->IsRewardingVideoAvailable() || TestSwitchOn()) {
        if (UI_Confirm* confirm = UI_Confirm::Instance())
            confirm->Display(
                Callback::Bind(this, &MiniGame::SeeAVideo), Callback::Bind(this, &MiniGame::SaveGame),
                i18n::Translate("VIDEO_APRES_MINIJEU"), i18n::Translate("OUI"), i18n::Translate("NON"));
        else
            SaveGame();
    } else {
        SaveGame();
    }
    // Closes without waiting for the answer. The dialog's callbacks still find the prize, as
    // CloseGame leaves turnNumber alone.
    CloseGame(false);
}

void MiniGame::SeeAVideo() {
    AdsService* ads = AdsService::GetInstance();
    if (!ads->IsRewardingVideoAvailable()) {
        // Gone between the offer and the answer: the prize is still the player's, undoubled.
        SaveGame();
        return;
    }
    TrackingService::Instance()->TrackAd(TrackingService::AdPurpose::Rewarded,
                                         TrackingService::AdFormat::Video, Sender, true);
    _videoStartTime = engine::Time::realtimeSinceStartup();
    ads->PlayRewardingVideo(RewardingVideoAds::ResultCallback::Bind(this, &MiniGame::OnVideoResult));
}

void MiniGame::OnVideoResult(bool result) {
    const int watched = static_cast<int>(engine::Time::realtimeSinceStartup() - _videoStartTime + 1e-4f);
    // Reported before the doubling below, so the factor 2 is applied here by hand: turnNumber 4
    // gives 80 at the default gain, and after the doubling the saved prize is 80 too. In the other
    // order this would report 160.
    TrackingService::Instance()->TrackAdFinished(TrackingService::AdPurpose::Rewarded,
                                                 TrackingService::AdFormat::Video, Sender, result, watched,
                                                 GainPerTurn * turnNumber * 2);
    // Doubled only for a granted reward.
    if (result) turnNumber *= 2;
    SaveGame();
}

void MiniGame::SaveGame() {
    NotificationsHandler->ClearNotifications();
    Energie* energy = Energie::GetInstance();
    // Read before the request goes out, so it stands for the display as the prize was reported;
    // OnGainOk hands it back with the gain. Without an Energie object it is -1.
    _rewardMark = energy ? energy->RewardMark() : -1;
    ServerRequest::SaveMiniGame(turnNumber, turnNumber * GainPerTurn)
        .Post(GetWWWCrypt::CallbackEventHandler::Bind(this, &MiniGame::OnSaveReply),
              GetWWWCrypt::CallbackEventErrorHandler::Bind(this, &MiniGame::OnSaveError));
    if (engine::GameObject* start = StartBtn.get()) start->SetActive(true);
}

void MiniGame::OnSaveReply(const engine::Json& reply) {
    if (ReplyValue::Int(reply, "ok") != 1) {
        Alert(i18n::Translate("ERROR_MINIGAME_DEJA_JOUE"));
        return;
    }
    // An accepted save without the amount is treated as a failed connection. An amount of 0 or
    // less, or one that cannot be read as a number, ends quietly below.
    if (!ReplyValue::Text(reply, "energie_minijeu")) {
        Alert(i18n::Translate("ERROR_CONNEXION_SERVER"));
        return;
    }
    const int gain = ReplyValue::Int(reply, "energie_minijeu").value_or(0);
    if (gain <= 0) return;
    // Kept in a field because the dialog's callback takes no argument; the reward is shown once
    // the player confirms.
    _pendingGain = gain;
    Alert(WithPrize("MINIGAME_GAIN_X", gain), Callback::Bind(this, &MiniGame::OnGainOk));
}

void MiniGame::OnGainOk() {
    if (Energie* energy = Energie::GetInstance()) energy->ShowReward(_pendingGain, _rewardMark);
    _pendingGain = 0;
}

void MiniGame::OnSaveError() {
    Alert(i18n::Translate("ERROR_CONNEXION_SERVER"), Callback::Bind(this, &MiniGame::ReloadMain));
}

// Loading the scene anew is the way out after a failed request, whether for the check or for the
// save.
void MiniGame::ReloadMain() {
    engine::SceneManager::LoadSceneAsync("Main");
}
