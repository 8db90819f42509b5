/*
 * Turns a chapter's status into the popup shown for it and carries the player's answer through to
 * a jump. ConfirmPlayChapter picks the popup, Accept leaves a side story being played and calls
 * Teleport, and the server's reply goes through OnTeleportReply to ReloadSceneCoroutine, which
 * hands it to the story engine. A failed request raises an alert instead, whose closing loads the
 * Main scene. The popup and request steps use shared_from_this, so a chapter has to be owned by a
 * shared_ptr. The thumbnail table is cached in a static that all chapters share.
 */
#include "story/Chapter.h"

#include <set>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/RunReset.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "framework/ConsoleLog.h"
#include "framework/ExtensionMethods.h"
#include "framework/KorvCoroutine.h"
#include "framework/i18n.h"
#include "server/GetWWWCrypt.h"
#include "server/ServerRequest.h"
#include "services/tracking/TrackingService.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"
#include "story/Season.h"
#include "story/SecretScene.h"
#include "story/SideStory.h"
#include "story/UI_NewChapter.h"
#include "story/UI_TransitionPanel.h"
#include "ui/screens/UI_Chapters.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"
#include "ui/toolkit/UI_PopupChoice.h"

// Without a value the table has not been read yet, which differs from a table that was read and
// gave no entries.
std::optional<std::vector<std::pair<int32_t, std::string>>> Chapter::_allInfos;

namespace {

KorvUI* ChaptersScreen() {
    return UI_Chapters::Instance();
}

// Whatever closes the connection alert (its button or the back key) restarts the story scene,
// which starts again from the server's position with nothing left busy.
engine::Delegate<void(KorvUI*)>& RestartStoryOnHide() {
    // Kept in one static so that subscribing and unsubscribing name the same delegate.
    static engine::Delegate<void(KorvUI*)> handler = [](KorvUI* alert) {
        // The alert is shared, so the handler removes itself; otherwise the closing of a later,
        // unrelated alert would load the scene again.
        if (alert) alert->OnHideEvent -= RestartStoryOnHide();
        engine::SceneManager::LoadSceneAsync("Main");
    };
    return handler;
}

void ShowConnectionErrorAndRestart() {
    UI_Alert* alert = UI_Alert::Instance();
    if (!alert) {
        // With no alert there is no closing to wait for, so the restart happens at once.
        engine::SceneManager::LoadSceneAsync("Main");
        return;
    }
    // Removing before adding keeps a single subscription when a second request fails while the
    // alert is still up.
    alert->OnHideEvent -= RestartStoryOnHide();
    alert->OnHideEvent += RestartStoryOnHide();
    alert->Display(nullptr, i18n::Translate("ERROR_CONNEXION_SERVER"));
    // If the alert did not come up, its hide event cannot be relied on for the restart, so the
    // handler is taken off and the scene is loaded directly.
    if (alert->DisplayState() != KorvUI::DisplayStateAttribute::SHOWN) {
        alert->OnHideEvent -= RestartStoryOnHide();
        engine::SceneManager::LoadSceneAsync("Main");
    }
}

}  // namespace

Chapter::Chapter(std::weak_ptr<::Season> season, int32_t relativeSeasonId, int32_t absoluteConfigId,
                 std::string displayName)
    : _relativeSeasonId(relativeSeasonId),
      _absoluteConfigId(absoluteConfigId),
      _displayName(std::move(displayName)),
      _season(std::move(season)) {}

const char* Chapter::ProgressionTypeName(ProgressionType status) {
    switch (status) {
        case ProgressionType::LOCKED:
            return "LOCKED";
        case ProgressionType::AVAILABLE:
            return "AVAILABLE";
        case ProgressionType::IN_PROGRESS:
            return "IN_PROGRESS";
        case ProgressionType::COMPLETED:
            return "COMPLETED";
        case ProgressionType::COMPLETED_WITH_COLLECTABLES:
            return "COMPLETED_WITH_COLLECTABLES";
        case ProgressionType::REPLAY_IN_PROGRESS:
            return "REPLAY_IN_PROGRESS";
    }
    return "";
}

// COMPLETED_WITH_COLLECTABLES is never returned here, as no progress number stands for it. At the
// edges, 99 is still IN_PROGRESS, 100 is COMPLETED and 101 is already a replay.
Chapter::ProgressionType Chapter::StatusFromProgress(int32_t value) {
    if (value < 0) return ProgressionType::LOCKED;
    if (value == 0) return ProgressionType::AVAILABLE;
    if (value < 100) return ProgressionType::IN_PROGRESS;
    if (value == 100) return ProgressionType::COMPLETED;
    return ProgressionType::REPLAY_IN_PROGRESS;
}

Chapter::ProgressionType Chapter::ApplyStatusRule(ProgressionType current, ProgressionType wanted) {
    if (wanted == ProgressionType::IN_PROGRESS && current == ProgressionType::COMPLETED)
        return ProgressionType::REPLAY_IN_PROGRESS;
    return wanted;
}

// The stored status feeds the rule, so the order of calls matters: COMPLETED followed by
// IN_PROGRESS ends as REPLAY_IN_PROGRESS, while IN_PROGRESS on an AVAILABLE chapter stays
// IN_PROGRESS.
void Chapter::SetProgressionStatus(ProgressionType status) {
    _progressionType = ApplyStatusRule(_progressionType, status);
}

bool Chapter::IsUnlocked() const {
    return _progressionType != ProgressionType::LOCKED;
}

bool Chapter::HasAlreadyBeenPlayed() const {
    return _progressionType == ProgressionType::IN_PROGRESS || HasBeenCompleted();
}

// A replay counts as completed, because the chapter was finished once before it was started again.
bool Chapter::HasBeenCompleted() const {
    return _progressionType == ProgressionType::COMPLETED ||
           _progressionType == ProgressionType::COMPLETED_WITH_COLLECTABLES ||
           _progressionType == ProgressionType::REPLAY_IN_PROGRESS;
}

int Chapter::SecretScenesToUnlockCount() const {
    return _secretScenes ? static_cast<int>(_secretScenes->size()) : 0;
}

int Chapter::SecretScenesUnlockedCount() const {
    int count = 0;
    if (_secretScenes)
        for (const auto& s : *_secretScenes) count += s->Unlocked() ? 1 : 0;
    return count;
}

bool Chapter::SecretScenesCompleted() const {
    // The test above 0 keeps a chapter without collectibles from counting as completed through 0
    // == 0.
    return SecretScenesToUnlockCount() > 0 && SecretScenesUnlockedCount() == SecretScenesToUnlockCount();
}

// Searches by name and updates the first match. A missing list is created and an unknown name is
// appended, so an entry for that name exists after the call either way.
void Chapter::SetSecretSceneStatus(const std::string& textureName, bool gained, bool notify) {
    if (_secretScenes) {
        for (const auto& s : *_secretScenes) {
            if (s->Name() == textureName) {
                s->SetUnlockState(gained, notify);
                return;
            }
        }
    } else {
        _secretScenes.emplace();
    }
    // The entry gets a weak reference back to the chapter, since a shared one would form a cycle
    // and neither would be freed. The reference is empty unless a shared_ptr already owns the
    // chapter.
    _secretScenes->push_back(std::make_shared<SecretScene>(textureName, gained, weak_from_this(), notify));
}

std::unordered_map<int32_t, std::string> Chapter::GetAllInfos() {
    if (!_allInfos) {
        _allInfos.emplace();
        std::set<int32_t> ids;
        // The first row of an id wins: with two rows for id 5, the path of the earlier one is
        // kept.
        for (const auto& [path, id] : Progression::ReadStoryTable(ChapterTableName, "thumbnail", "id"))
            if (ids.insert(id).second) _allInfos->emplace_back(id, path);
    }
    // The limit is applied to each answer and not to the cache, so a change in the last chapter id
    // takes effect without reading the table again. With a last id of 10, the entry for 11 stays
    // cached but is left out.
    int32_t last = Progression::MainStoryLastChapterId();
    std::unordered_map<int32_t, std::string> infos;
    for (const auto& [id, path] : *_allInfos)
        if (id <= last) infos.emplace(id, path);
    return infos;
}

// Each call builds the filtered map anew, so avoid calling it in a tight loop.
std::string Chapter::ThumbnailPath() const {
    auto infos = GetAllInfos();
    auto it = infos.find(_absoluteConfigId);
    return it == infos.end() ? std::string() : it->second;
}

std::shared_ptr<engine::Sprite> Chapter::Thumbnail() const {
    std::string path = ThumbnailPath();
    if (path.empty() || !engine::Prefab::Exists(path)) return nullptr;
    const engine::GameObject* holder = engine::Prefab::Load(path);
    if (holder && path.find("BG") == std::string::npos) {
        const auto& children = holder->transform()->children();
        // A template without children leaves no holder, and the lookup below then ends in a null
        // sprite.
        holder = children.empty() ? nullptr : children.front()->gameObject();
    }
    const auto* renderer = holder ? holder->GetComponent<engine::SpriteRenderer>() : nullptr;
    return renderer ? renderer->sprite : nullptr;
}

std::string Chapter::PopupText(const std::string& key) const {
    std::string text = i18n::Translate(key);
    // Chapter 1 is the tutorial: its name fills "{X}", and "{Y}" is not replaced.
    if (_absoluteConfigId == 1) {
        ExtensionMethods::Replace(text, "{X}", i18n::Translate("TUTORIAL"));
        return text;
    }
    ExtensionMethods::Replace(text, "{X}", std::to_string(_relativeSeasonId));
    auto season = _season.lock();
    // The third chapter of season 2 gives "{X}" as 3 and "{Y}" as 2. If the season is already
    // gone, 1 stands in for its number.
    ExtensionMethods::Replace(text, "{Y}", std::to_string(season ? season->Id() : 1));
    return text;
}

void Chapter::ConfirmPlayChapter(Action accept, Action decline) {
    auto self = shared_from_this();  // the popup's answers keep the chapter alive
    // Captures by reference, so it may only be called before this method returns. The popup
    // answers below run later and therefore capture by value.
    auto missingPopup = [&](const char* which) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat("Chapter", "No popup to ask with", which));
        if (decline) decline();  // whoever asked is not left waiting for an answer
    };
    switch (_progressionType) {
        case ProgressionType::LOCKED:
            AlertChapterNotAvailable();
            return;
        case ProgressionType::AVAILABLE: {
            UI_Confirm* confirm = UI_Confirm::Instance();
            if (!confirm) return missingPopup("UI_Confirm");
            // Nothing has been played yet, so accepting continues without a reset, and declining
            // does not reopen the chapter screen as it does for started chapters.
            confirm->Display([self, accept] { self->Accept(accept, false); },
                             [decline] {
                                 if (decline) decline();
                             },
                             PopupText("CHAPTER_AVAILABLE"));
            return;
        }
        case ProgressionType::IN_PROGRESS:
        case ProgressionType::REPLAY_IN_PROGRESS: {
            UI_PopupChoice* choice = UI_PopupChoice::Instance();
            if (!choice) return missingPopup("UI_PopupChoice");
            // The three answers are continue (no reset), start again (reset) and decline, in the
            // order of the button texts, with decline bringing back the chapter screen.
            choice->Display([self, accept] { self->Accept(accept, false); },
                            [self, accept] { self->Accept(accept, true); },
                            [self, decline] { self->DeclineAndReopen(decline); },
                            PopupText("CHAPTER_IN_PROGRESS"), i18n::Translate("CHAPTER_CONTINUE"),
                            i18n::Translate("CHAPTER_RESET"));
            return;
        }
        case ProgressionType::COMPLETED: {
            UI_Confirm* confirm = UI_Confirm::Instance();
            if (!confirm) return missingPopup("UI_Confirm");
            // A finished chapter has no position to continue from, so accepting always asks for a
            // reset.
            confirm->Display([self, accept] { self->Accept(accept, true); },
                             [self, decline] { self->DeclineAndReopen(decline); },
                             PopupText("CHAPTER_COMPLETED"));
            return;
        }
        case ProgressionType::COMPLETED_WITH_COLLECTABLES:
            return;
    }
}

// The caller's action runs first, then the side story's stop is tracked, and only then does the
// main story become current. Tracking after SetCurrentStory(0) would find story 0 and send
// nothing.
void Chapter::Accept(Action accept, bool reset) {
    if (accept) accept();
    // A replay asked for while a side story is being played leaves it: that side story stops
    // here, in the status it has (it is not completed).
    if (Progression* progression = Progression::Instance()) {
        if (auto side = progression->GetSideStory(Progression::GetCurrentStory());
            side && Progression::GetCurrentStory() != 0) {
            TrackingParameters parameters{
                {"sidelarkID", side->Index()},
                {"status", SideStory::ProgressionTypeName(side->ProgressionStatus())}};
            if (TrackingService* tracking = TrackingService::Instance())
                tracking->TrackCustomEvent("sidelark.stop", parameters, false, false);
        }
    }
    Progression::SetCurrentStory(0, false);
    Teleport(_absoluteConfigId, reset);
}

// The caller's action comes before the screen is shown, so whatever it changes is in place by
// then.
void Chapter::DeclineAndReopen(Action decline) {
    if (decline) decline();
    if (KorvUI* screen = ChaptersScreen()) screen->Show();
}

void Chapter::AlertChapterNotAvailable() {
    if (UI_Alert* alert = UI_Alert::Instance()) alert->Display(nullptr, i18n::Translate("CHAPITRE_ORDRE"));
}

void Chapter::Teleport(int32_t chapterAbsoluteId, bool reset) {
    // The entry popups make the main story current first, so no story field is sent.
    ServerRequest request = ServerRequest::ChapterSet(chapterAbsoluteId, 0, reset);
    // The reply callback holds the chapter, which could otherwise be released with its season
    // before the server answers.
    auto self = shared_from_this();
    GetWWWCrypt::GetInstance()->POST(
        request.url, request.fields,
        [self, reset](const engine::Json& reply) { self->OnTeleportReply(reply, reset); },
        [] { ShowConnectionErrorAndRestart(); }, request.addPlayerId);
    // The screen is hidden as soon as the request is sent, without waiting for the reply.
    if (KorvUI* screen = ChaptersScreen()) screen->Hide();
}

void Chapter::OnTeleportReply(const engine::Json& reply, bool reset) {
    // The position is still the one before the jump: the reply is applied by the reload.
    if (TrackingService* tracking = TrackingService::Instance()) {
        ::ProgressionValues before;
        // Without a Progression the event still goes out, with default-built values.
        if (Progression* progression = Progression::Instance()) before = progression->ProgressionValues();
        TrackingParameters parameters{{"progressChapter", before.chapterAbsoluteId},
                                      {"progressScene", before.sceneId},
                                      {"progressPhrase", before.phraseId},
                                      {"replayChapter", _absoluteConfigId},
                                      {"replayMode", reset ? "reset" : "continue"}};
        tracking->TrackCustomEvent("chapter.replay", parameters, false, false);
    }
    KorvCoroutine::Start(ReloadSceneCoroutine(reply, reset));
}

// The reply is taken by value so that the coroutine keeps its own copy across the waits. The
// screens and the engine are looked up after each wait, because one found earlier may be gone by
// then.
engine::Routine Chapter::ReloadSceneCoroutine(engine::Json reply, bool reset) {
    if (UI_TransitionPanel* panel = UI_TransitionPanel::Instance()) panel->FadeIn(nullptr);
    co_await engine::WaitForSeconds{UI_TransitionPanel::DefaultTimeAfterIn};
    // Applied between the two waits, after the fade in has had its time and before the fade out
    // starts, so the change of scene is not seen. The reply is moved away here and must not be
    // read afterwards.
    if (HistoireEngine* engine = HistoireEngine::Instance.get()) engine->SetANewPhrase(std::move(reply));
    co_await engine::WaitForSeconds{UI_TransitionPanel::DefaultTimeBeforeOut};
    if (UI_TransitionPanel* panel = UI_TransitionPanel::Instance()) panel->FadeOut(nullptr);
    // The card announces a chapter played from its start: a reset of chapter 5 shows it, while
    // continuing chapter 5 or resetting the tutorial, chapter 1, does not.
    if (reset && _absoluteConfigId != 1) {
        if (UI_NewChapter* card = UI_NewChapter::Instance()) {
            card->SetChapter(_absoluteConfigId);
            card->Show();
        }
    }
}

std::string Chapter::ToString() const {
    auto season = _season.lock();
    // An expired season prints as 0 here, while PopupText falls back to 1.
    return "Season " + std::to_string(season ? season->Id() : 0) + " Chapter " +
           std::to_string(_relativeSeasonId) + "/" + std::to_string(_absoluteConfigId) +
           " Progression: " + ProgressionTypeName(_progressionType) +
           " Secret Count: " + std::to_string(SecretScenesToUnlockCount()) +
           " Secret Unlocked: " + std::to_string(SecretScenesUnlockedCount()) +
           " Secret Completed: " + (SecretScenesCompleted() ? "True" : "False");
}

void Chapter::ResetForTests() {
    // The next GetAllInfos call then reads the table again.
    _allInfos.reset();
}

namespace {
const engine::RunReset runReset("Chapter", engine::ResetStage::Game, &Chapter::ResetForTests);
}  // namespace
