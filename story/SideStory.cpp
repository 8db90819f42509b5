/*
 * Runs a side story from its data entry through unlocking, purchase and play. Create registers the
 * story, subscribes it to purchases and new scenes, then reads the entry. UpdateData derives the
 * status from the payment type, the pending unlock condition and the progress, so methods change
 * those fields first and then have it derived again. ConfirmPlay answers a tap on the tile
 * according to that status, with an alert, a purchase or a play dialogue; an accepted start makes
 * the story current in Progression. Purchases come back through OnPurchaseComplete, and the main
 * story's position unlocks the story in OnNewSceneEventHandler.
 */
#include "story/SideStory.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "economy/Banque.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Messenger.h"
#include "engine/Prefab.h"
#include "engine/RunReset.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "framework/Config.h"
#include "framework/ConsoleLog.h"
#include "framework/ExtensionMethods.h"
#include "framework/KorvCoroutine.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "player/SavesManager.h"
#include "server/GetWWWCrypt.h"
#include "server/ServerRequest.h"
#include "services/tracking/TrackingService.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"
#include "story/Season.h"
#include "story/UI_TransitionPanel.h"
#include "story/UI_UnlockedSideStory.h"
#include "ui/screens/UI_Chapters.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"
#include "ui/toolkit/UI_PopupChoice.h"

std::vector<std::weak_ptr<SideStory>> SideStory::_allSideStoriesList;

namespace {

using PurchaseHandler = engine::Delegate<void(std::string, int32_t)>;
using SceneHandler = engine::Delegate<void()>;

// A whole number given as a JSON number or as its text; nothing otherwise, nor for one outside
// 64 bits (a number the document writes too large reads as floating point or unsigned).
std::optional<int64_t> ReadInt64(const engine::Json& value) {
    // Unsigned values go first, so 9223372036854775808 is refused here instead of turning negative
    // in the cast.
    if (value.is_number_unsigned()) {
        const uint64_t n = value.get<uint64_t>();
        if (n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(n);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        // Written as a negated range so that NaN, for which each comparison is false, is refused
        // too. The upper bound is exclusive because 2^63 itself does not fit. Fractions were cut
        // toward zero: 3.9 gives 3 and -3.9 gives -3.
        if (!(d >= -0x1p63 && d < 0x1p63)) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    if (!value.is_string()) return std::nullopt;
    std::string_view text = value.get_ref<const std::string&>();
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // from_chars accepts a minus sign but no plus. It must also consume the whole text: " +42 "
    // gives 42, while "4.5", "12h" and a number beyond 64 bits give nothing.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t out = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return out;
}

void LogError(const std::string& message, const std::string& value = {}) {
    if (!ConsoleLog::EnableErrorLogs()) return;
    engine::Debug::LogError(value.empty() ? ConsoleLog::LogFormat("SideStory", message)
                                          : ConsoleLog::LogFormat("SideStory", message, value));
}

void HideChaptersScreen() {
    if (UI_Chapters* chapters = UI_Chapters::Instance()) chapters->Hide();
}

void TrackStart(int32_t index) {
    TrackingParameters parameters{{"sidelarkID", index}};
    TrackingService::Instance()->TrackCustomEvent("sidelark.start", parameters, false, false);
}

}  // namespace

// ---- creation and release ----

std::shared_ptr<SideStory> SideStory::Create(int32_t index, const engine::Json& entry) {
    // Listen and Read call shared_from_this and weak_from_this, which need an owning shared_ptr,
    // so they cannot run from the constructor.
    std::shared_ptr<SideStory> story(new SideStory());
    story->_notificationsHandler = std::make_shared<::NotificationsHandler>();
    _allSideStoriesList.push_back(story);
    story->Listen();
    story->Read(index, entry);
    return story;
}

// A destroyed story needs no goodbye: the list and both listeners hold it weakly, so it drops
// out of them by itself.
SideStory::~SideStory() = default;

// Without an engine the story hears purchases but no new scenes. The engine used is remembered so
// that Release takes the handler off the same one.
void SideStory::Listen() {
    engine::Messenger::AddListener<std::string, int32_t>(
        Banque::PURCHASE_COMPLETE, PurchaseHandler::Bind(shared_from_this(), &SideStory::OnPurchaseComplete));
    if (HistoireEngine* story = HistoireEngine::Instance.get()) {
        _engine = story;
        story->OnNewSceneEvent += SceneHandler::Bind(shared_from_this(), &SideStory::OnNewSceneEventHandler);
    }
    _listening = true;
}

void SideStory::Release() {
    std::erase_if(_allSideStoriesList, [this](const std::weak_ptr<SideStory>& s) {
        auto held = s.lock();
        return !held || held.get() == this;
    });
    if (!_listening) return;
    _listening = false;
    // Bound to the same member of the same story: equal to the handlers added.
    engine::Messenger::RemoveListener<std::string, int32_t>(
        Banque::PURCHASE_COMPLETE, PurchaseHandler::Bind(this, &SideStory::OnPurchaseComplete));
    if (_engine) _engine->OnNewSceneEvent -= SceneHandler::Bind(this, &SideStory::OnNewSceneEventHandler);
    _engine = nullptr;
}

void SideStory::Read(int32_t index, const engine::Json& entry) {
    _index = index;
    _displayName = i18n::Translate("SIDESTORY_TITLE_" + std::to_string(index));
    if (!entry.is_object()) {
        UpdateData();
        return;
    }
    if (auto xp = entry.find("xp"); xp != entry.end()) {
        // Kept within a century either way: the clock's range is only a few of them.
        constexpr int64_t kCentury = 100LL * 365 * 24 * 3600;
        // "xp" counts seconds from now: 3600 expires in an hour, a negative value lies in the
        // past, and an unreadable one counts as 0, which gives the present moment.
        int64_t seconds = std::clamp<int64_t>(ReadInt64(*xp).value_or(0), -kCentury, kCentury);
        _expirationDate = UtcNow() + std::chrono::seconds(seconds);
    }
    if (auto p = ReplyValue::Text(entry, "p")) {
        _iap = *p;
        // A missing "p" leaves the payment type unchanged; any text other than "free" is a product
        // name and makes the story payable.
        if (*p == "free") {
            _paymentType = PaymentType::Free;
        } else {
            _paymentType = PaymentType::Payable;
            if (Banque* bank = Banque::Instance.get()) {
                // Captured weakly, so the callback given to the bank does not keep the story alive
                // and does nothing once it is gone.
                std::weak_ptr<SideStory> weak = weak_from_this();
                bank->AddExtraIAP(*p, [weak] {
                    if (auto story = weak.lock()) story->OnStateChange.Invoke();
                });
            }
        }
    }
    _unlockChapter = ReplyValue::Int(entry, "ch").value_or(0);
    _unlockScene = ReplyValue::Int(entry, "sc").value_or(0);
    // One positive number is enough to hold the story back until Unlock clears the flag; with both
    // missing or 0 there is no condition.
    _toUnlock = _unlockChapter > 0 || _unlockScene > 0;
    _progress = 0;
    if (auto pg = entry.find("pg"); pg != entry.end() && pg->is_array()) {
        // The last value of the last non-empty season wins: [[100, 100], [100, 40]] gives 40, and
        // so does [[100, 40], []]. An unreadable value counts as 0.
        for (const auto& season : *pg) {
            if (!season.is_array() || season.empty()) continue;
            _progress = static_cast<int32_t>(ReadInt64(season.back()).value_or(0));
        }
    }
    UpdateData();
}

// ---- status and description ----

void SideStory::UpdateData() {
    // Payment is looked at first, so an unpaid story shows no progress. Once it is free or paid
    // and no condition is pending, progress 0 means available, 100 completed, and any other value,
    // such as 40, in progress.
    if (_paymentType == PaymentType::Payable)
        _progressionType = _toUnlock ? ProgressionType::Locked : ProgressionType::Available_not_paid;
    else if (_toUnlock)
        _progressionType = ProgressionType::Locked_paid;
    else if (_progress == 0)
        _progressionType = ProgressionType::Available_paid;
    else if (_progress == 100)
        _progressionType = ProgressionType::Completed;
    else
        _progressionType = ProgressionType::In_progress;
    UpdateDescription();
    OnStateChange.Invoke();
}

void SideStory::UpdateDescription() {
    if (_unlockChapter <= 0 || !_toUnlock) {
        _displayDescription = i18n::Translate("SIDESTORY_DESCR_" + std::to_string(_index));
        return;
    }
    Progression* progression = Progression::_instance.get();
    std::shared_ptr<Chapter> chapter = progression ? progression->GetChapter(_unlockChapter) : nullptr;
    if (!chapter) {
        _displayDescription = i18n::Translate("SIDESTORY_TOUNLOCK");
        // Without the chapter at hand its number is worked out from the absolute id, where 1 is
        // the unnumbered tutorial: 5 is shown as 4.
        ExtensionMethods::Replace(_displayDescription, "$chapter", std::to_string(_unlockChapter - 1));
        return;
    }
    // With two or more seasons a chapter number relative to its season could be ambiguous, so the
    // text that names the season is taken.
    bool severalSeasons = progression->Seasons().size() >= 2;
    _displayDescription =
        i18n::Translate(severalSeasons ? "SIDESTORY_TOUNLOCK_SEVERAL_SEASONS" : "SIDESTORY_TOUNLOCK");
    auto season = chapter->Season();
    ExtensionMethods::Replace(_displayDescription, "$season", std::to_string(season ? season->Id() : 1));
    ExtensionMethods::Replace(_displayDescription, "$chapter", std::to_string(chapter->RelativeSeasonId()));
}

void SideStory::SetProgressionStatus(ProgressionType status) {
    if (status == ProgressionType::Completed && _progressionType != ProgressionType::Completed) {
        _progress = 100;
        _notificationsHandler->AddNotification(std::make_shared<Notification>("Completed"));
    }
    // UpdateData derives the status again and overwrites this value, so it holds when the fields
    // agree with it. Callers set _progress, _paymentType or _toUnlock first.
    _progressionType = status;
    UpdateData();
}

// Relies on the order of the enum: both locked statuses have to be declared before
// Available_not_paid, and the playable ones after it.
bool SideStory::IsUnlocked() const {
    return static_cast<int>(_progressionType) >= static_cast<int>(ProgressionType::Available_not_paid);
}

// ---- store ----

std::string SideStory::GetProductID() const {
    return Config::inAppRoot() + _iap.value_or(std::string());
}

std::string SideStory::GetPackProductID() {
    return Config::inAppRoot() + PackSuffix;
}

// One paid ordinary story is enough to withdraw the pack. Event stories do not count, as a pack
// purchase does not pay for them.
bool SideStory::PackIsAvailable() {
    for (const auto& weak : _allSideStoriesList)
        if (auto story = weak.lock(); story && !story->IsEventStory() && story->HasBeenPaid()) return false;
    return true;
}

std::string SideStory::DisplayPrice() const {
    return Banque::GetLocalizedPriceStatic(GetProductID());
}

std::string SideStory::PackDisplayPrice() {
    return Banque::GetLocalizedPriceStatic(GetPackProductID());
}

// Kept after the first success; a missing template or renderer is not remembered, so the next call
// looks again.
std::shared_ptr<engine::Sprite> SideStory::Thumbnail() {
    if (_thumbnail) return _thumbnail;
    std::string path = ThumbnailTemplatePrefix + std::to_string(_index);
    if (!engine::Prefab::Exists(path)) return nullptr;
    const engine::GameObject* template_ = engine::Prefab::Load(path);
    if (!template_) return nullptr;
    if (auto* renderer = template_->GetComponent<engine::SpriteRenderer>()) _thumbnail = renderer->sprite;
    return _thumbnail;
}

// ---- badges ----

std::string SideStory::StoredKey() const {
    return std::string(KorvPlayerPrefs::SIDE_STORY) + std::to_string(_index);
}

std::string SideStory::PerSaveKey() const {
    return SavesManager::Instance()->GetSaveId() + StoredKey();
}

// The stored number is -1 for nothing stored, 0 for a badge given and 1 for a tile opened through
// ConfirmPlay. The badge therefore comes back at each call until the tile has been opened, and a
// story still locked writes nothing.
void SideStory::StartNotificationStatus() {
    // Stored before save profiles existed: the bare key.
    int stored = MyPlayerPrefs::HasKey(PerSaveKey()) ? MyPlayerPrefs::GetInt(PerSaveKey(), -1)
                                                     : MyPlayerPrefs::GetInt(StoredKey(), -1);
    if (stored != 1 && IsUnlocked()) {
        _notificationsHandler->AddNotification(std::make_shared<Notification>("Unlocked"));
        MyPlayerPrefs::SetInt(PerSaveKey(), 0);
    }
}

// ---- the tile and its dialogues ----

void SideStory::ConfirmPlay() {
    _notificationsHandler->ClearNotifications();
    // Stops StartNotificationStatus from giving the badge again.
    MyPlayerPrefs::SetInt(PerSaveKey(), 1);
    switch (_progressionType) {
        case ProgressionType::Locked_paid: {
            std::string text = i18n::Translate("SIDESTORY_TOUNLOCK");
            ExtensionMethods::Replace(text, "$chapter", std::to_string(_unlockChapter - 1));
            if (UI_Alert* alert = UI_Alert::Instance()) alert->Display(nullptr, text);
            return;
        }
        case ProgressionType::Available_paid:
        case ProgressionType::Completed:
            LaunchSideStory();
            return;
        case ProgressionType::In_progress:
            LaunchSideStoryInProgress();
            return;
        // A story can be bought before its condition is met: Locked then becomes Locked_paid, and
        // Unlock makes it playable.
        case ProgressionType::Locked:
        case ProgressionType::Available_not_paid: {
            if (!PackIsAvailable() || IsEventStory()) {
                BuyStory();
                return;
            }
            UI_PopupChoice* choice = UI_PopupChoice::Instance();
            if (!choice) {
                LogError("No popup to ask with", "UI_PopupChoice");
                return;
            }
            auto self = shared_from_this();  // the answers keep the story alive
            choice->Display(
                UI_PopupChoice::CallbackEventHandler([self] { self->BuyStory(); }),
                UI_PopupChoice::CallbackEventHandler([self] { self->BuyPack(); }), nullptr,
                i18n::Translate("SIDESTORY_PAY_CONFIRM") + "\n" + i18n::Translate("SIDESTORY_PAY_WARNING"),
                i18n::Translate("SIDESTORY_PAY_CONFIRM_UNIT_BUTTON"),
                i18n::Translate("SIDESTORY_PAY_CONFIRM_PACK_BUTTON"));
            return;
        }
    }
}

// The index goes along with the product so that OnPurchaseComplete can tell whose purchase it was.
void SideStory::BuyStory() {
    Banque::PurchaseStatic(GetProductID(), _index);
}

void SideStory::BuyPack() {
    Banque::PurchaseStatic(GetPackProductID(), _index);
}

void SideStory::ConfirmPaymentPack() {
    UI_Confirm* confirm = UI_Confirm::Instance();
    if (!confirm) {
        LogError("No popup to ask with", "UI_Confirm");
        return;
    }
    // The index is 0 because no single story is meant; OnPurchaseComplete does not look at it for
    // the pack.
    confirm->Display(UI_Confirm::CallbackEventHandler([] { Banque::PurchaseStatic(GetPackProductID(), 0); }),
                     nullptr, i18n::Translate("SIDESTORY_PAY_CONFIRM_PACK"),
                     i18n::Translate("SIDESTORY_PAY_CONFIRM_PACK_BUTTON"), i18n::Translate("CANCEL"));
}

void SideStory::LaunchSideStory() {
    UI_Confirm* confirm = UI_Confirm::Instance();
    if (!confirm) {
        LogError("No popup to ask with", "UI_Confirm");
        return;
    }
    std::string text = i18n::Translate("SIDESTORY_PLAY_CONFIRM");
    ExtensionMethods::Replace(text, "$name", _displayName);
    auto self = shared_from_this();
    confirm->Display(UI_Confirm::CallbackEventHandler([self] { self->OnStartAccepted(); }), nullptr, text,
                     i18n::Translate("JOUER"), i18n::Translate("CANCEL"));
}

void SideStory::LaunchSideStoryInProgress() {
    UI_PopupChoice* choice = UI_PopupChoice::Instance();
    if (!choice) {
        LogError("No popup to ask with", "UI_PopupChoice");
        return;
    }
    std::string text = i18n::Translate("SIDESTORY_PLAY_CONFIRM");
    ExtensionMethods::Replace(text, "$name", _displayName);
    auto self = shared_from_this();
    choice->Display(UI_PopupChoice::CallbackEventHandler([self] { self->OnContinue(); }),
                    UI_PopupChoice::CallbackEventHandler([self] { self->OnRestart(); }), nullptr, text,
                    i18n::Translate("CHAPTER_CONTINUE"), i18n::Translate("CHAPTER_RESET"));
}

void SideStory::StartPlaying(bool reload) {
    SetProgressionStatus(ProgressionType::In_progress);
    Progression::SetCurrentStory(_index, reload);
    HideChaptersScreen();
}

void SideStory::OnStartAccepted() {
    TrackStart(_index);
    // Has to precede StartPlaying: with 0 or 100 left here, UpdateData would derive Available_paid
    // or Completed instead of In_progress.
    _progress = 1;
    StartPlaying(true);
}

void SideStory::OnContinue() {
    TrackStart(_index);
    StartPlaying(true);
}

void SideStory::OnRestart() {
    // The chapter screen stays until the server has answered.
    ServerRequest request = ServerRequest::ChapterSet(1, _index, true);
    auto self = shared_from_this();
    GetWWWCrypt::GetInstance()->POST(
        request.url, request.fields,
        GetWWWCrypt::CallbackEventHandler([self](const engine::Json& reply) { self->OnRestartReply(reply); }),
        nullptr, request.addPlayerId);
}

void SideStory::OnRestartReply(const engine::Json& reply) {
    // A refused restart moves nothing: making the story current without its position would send
    // the main story's next step as this story's.
    if (ReplyValue::Text(reply, "ok") != "1") {
        LogError("Restart refused", std::to_string(_index));
        return;
    }
    TrackStart(_index);
    _progress = 1;
    SetProgressionStatus(ProgressionType::In_progress);
    // No reload is asked for: the reply carries the new position, and ReloadSceneCoroutine hands
    // it to the engine.
    Progression::SetCurrentStory(_index, false);
    KorvCoroutine::Start(ReloadSceneCoroutine(reply));
    HideChaptersScreen();
}

// The reply is taken by value because the caller's reference may be gone after the first wait. The
// phrase is set between fade in and fade out. Both waits run even without a panel, and each
// singleton is fetched again after a wait, as it may have disappeared meanwhile.
engine::Routine SideStory::ReloadSceneCoroutine(engine::Json reply) {
    if (UI_TransitionPanel* panel = UI_TransitionPanel::Instance()) panel->FadeIn(nullptr);
    co_await engine::WaitForSeconds{UI_TransitionPanel::DefaultTimeAfterIn};
    if (HistoireEngine* story = HistoireEngine::Instance.get()) story->SetANewPhrase(std::move(reply));
    co_await engine::WaitForSeconds{UI_TransitionPanel::DefaultTimeBeforeOut};
    if (UI_TransitionPanel* panel = UI_TransitionPanel::Instance()) panel->FadeOut(nullptr);
}

// ---- purchases and unlocking ----

void SideStory::OnPurchaseComplete(std::string productId, int32_t index) {
    // Each listening story hears each purchase, hence the index. SetAsPaid goes first because it
    // updates the status tested next: Available_not_paid with progress 0 becomes Available_paid
    // and the play dialogue opens, while Locked becomes Locked_paid and none does.
    if (productId == GetProductID() && index == _index) {
        SetAsPaid();
        if (_progressionType == ProgressionType::Available_paid) LaunchSideStory();
    }
    // A pack pays for the ordinary stories at once, so this branch opens no play dialogue.
    if (productId == GetPackProductID() && !IsEventStory()) SetAsPaid();
}

void SideStory::SetAsPaid() {
    _paymentType = PaymentType::Paid;
    _notificationsHandler->AddNotification(std::make_shared<Notification>("Paid"));
    // Passing the current status back has it derived again from the new payment type: with
    // progress 40, Available_not_paid becomes In_progress.
    SetProgressionStatus(_progressionType);
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat("SideStory", "SideStory paid : " + _displayName,
                                                 ProgressionTypeName(_progressionType)));
    OnStateChange.Invoke();
}

void SideStory::OnNewSceneEventHandler() {
    // The unlock condition is about the main story, which is story 0; a side story's own chapter
    // and scene numbers could match it by chance.
    if (Progression::GetCurrentStory() != 0) return;
    if (_progressionType != ProgressionType::Locked && _progressionType != ProgressionType::Locked_paid)
        return;
    Progression* progression = Progression::_instance.get();
    if (!progression) return;
    ::ProgressionValues at = progression->ProgressionValues();
    if (at.chapterAbsoluteId == _unlockChapter && at.sceneId == _unlockScene) Unlock();
}

void SideStory::Unlock() {
    if (!_toUnlock) return;
    // Cleared before the status is set, since UpdateData would otherwise derive a locked one
    // again. The guard above keeps a second call from adding another badge or popup.
    _toUnlock = false;
    SetProgressionStatus(_progressionType == ProgressionType::Locked_paid
                             ? ProgressionType::Available_paid
                             : ProgressionType::Available_not_paid);
    _notificationsHandler->AddNotification(std::make_shared<Notification>("Unlocked"));
    if (UI_UnlockedSideStory* popup = UI_UnlockedSideStory::Instance()) {
        popup->SetSideStoryUnlocked(shared_from_this());
        popup->Show();
    }
}

// ---- clock and dump ----

namespace {
// Where UtcNow last read the system clock, in system and engine time.
struct UtcAnchor {
    SideStory::Clock::time_point utc;
    double engine = 0;
    bool set = false;
};
UtcAnchor& Anchor() {
    static UtcAnchor anchor;
    return anchor;
}
}  // namespace

// Reads the system clock once and then adds elapsed engine time, so a change of the device's clock
// during the run does not move the result. Anchored at 12:00:00 with the engine at 10 s, a call at
// 70 s gives 12:01:00. A call at the anchor's own engine time reads the system clock again.
SideStory::Clock::time_point SideStory::UtcNow() {
    auto& [anchorUtc, anchorEngine, anchored] = Anchor();
    double engineNow = engine::Time::unscaledTimeAsDouble;
    // A new engine run (its clock starts over) takes the system's time again.
    if (!anchored || engineNow <= anchorEngine) {
        anchorUtc = Clock::now();
        anchorEngine = engineNow;
        anchored = true;
    }
    return anchorUtc + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(engineNow - anchorEngine));
}

const char* SideStory::ProgressionTypeName(ProgressionType status) {
    switch (status) {
        case ProgressionType::Locked:
            return "Locked";
        case ProgressionType::Locked_paid:
            return "Locked_paid";
        case ProgressionType::Available_not_paid:
            return "Available_not_paid";
        case ProgressionType::Available_paid:
            return "Available_paid";
        case ProgressionType::In_progress:
            return "In_progress";
        case ProgressionType::Completed:
            return "Completed";
    }
    return "";
}

std::string SideStory::ToString() const {
    return "SideStory " + std::to_string(_index) +
           " Progression Status : " + ProgressionTypeName(_progressionType) +
           " Paid : " + (HasBeenPaid() ? "True" : "False") +
           " has Expiration Date : " + (IsEventStory() ? "True" : "False");
}

void SideStory::ResetForTests() {
    _allSideStoriesList.clear();
    // A cleared anchor makes the next UtcNow read the system clock, whatever the engine time.
    Anchor() = {};
}

namespace {
const engine::RunReset runReset("SideStory", engine::ResetStage::Game, &SideStory::ResetForTests);
}  // namespace
