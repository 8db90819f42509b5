/*
 * Drives the story from position to position: asks the server where the player is, stages the row
 * found there, turns a tap into a step and applies the reply. The first load and the step replies
 * both go through ParseDictionary, which stores rows and position and then starts the screen
 * routine. A tap runs NextCoroutine, a state machine whose last stage asks Energie to spend; the
 * accepted spend returns through OnSpendAccepted and NextCallback to ApplyStepReply. Between those
 * points nextInProgress turns further steps away, and _choiceUndo can put back the position a
 * choice moved.
 */
#include "story/HistoireEngine.h"

#include <charconv>

#include "economy/AdsService.h"
#include "economy/UI_Shop.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/RunReset.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvCoroutine.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MathAndConversions.h"
#include "framework/MissingAssetReporter.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "player/AppleSignInManager.h"
#include "player/Energie.h"
#include "player/FBLinker.h"
#include "player/MyGPGS.h"
#include "player/SavesManager.h"
#include "server/ServerRequest.h"
#include "services/tracking/TrackingService.h"
#include "stage/BackgroundsController.h"
#include "stage/Calque.h"
#include "stage/CameraFX.h"
#include "stage/CameraShake.h"
#include "stage/CharactersController.h"
#include "stage/FXController.h"
#include "stage/LooksController.h"
#include "stage/SoundsController.h"
#include "stage/SpriteController.h"
#include "story/DialogueController.h"
#include "story/Progression.h"
#include "story/StoryTokens.h"
#include "story/UI_Dialogue.h"
#include "story/UI_EndGame.h"
#include "story/UI_NewChapter.h"
#include "story/UI_Rater.h"
#include "story/UI_SecretSceneSelector.h"
#include "story/UI_TransitionPanel.h"
#include "story/UI_TransitionScene.h"
#include "story/UI_UnlockedImage.h"
#include "ui/screens/UI_Chapters.h"
#include "ui/screens/UI_Settings.h"
#include "ui/toolkit/PanelLoader.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"
#include "ui/toolkit/UI_PopupChoice.h"

engine::Ref<HistoireEngine> HistoireEngine::Instance;
// Static, since a retry loads the story scene again and the count must outlive the engine object.
// Failed requests and positions without a row both add to it.
int32_t HistoireEngine::_attemptConnexionCount = 0;
// The _screenKey whose gain card was last put up in this run. Being static, it keeps a scene
// reload from showing the same card twice.
std::string HistoireEngine::_cardShownForScreen;
// While set, step requests, step outcomes, jump replies and reloads are also noted in _testRecord.
bool HistoireEngine::_recordForTests = false;

namespace {
constexpr const char* StoryScene = "Main";
constexpr const char* HomeScene = "Accueil_GDPR";

using engine::Split;

// Shortest text that reads back as the same float ("1.5", "-2").
std::string FloatText(float value) {
    // The shortest form of any float fits well within 32 characters, so the "0" below is only a
    // fallback.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// A field that is absent or does not read as an integer counts as 0, so a reply without "phrase2"
// gives a phrase2Id of 0.
int32_t ReplyInt(const engine::Json& reply, const char* key) {
    return ReplyValue::Int(reply, key).value_or(0);
}

// A free function, so an alert can hold it as its callback without being tied to an engine object.
void GoHome() {
    engine::SceneManager::LoadScene(HomeScene);
}

// Member pointers to one foreground slot's columns; they let a single loop in LoadScenery serve
// all four slots.
struct ForegroundColumns {
    std::string HistoireDBRow::*img;
    float HistoireDBRow::*x;
    float HistoireDBRow::*y;
    std::string HistoireDBRow::*fade;
    std::string HistoireDBRow::*translation;
};
// Kept in slot order: LoadScenery reads entry slot - 1, so slot 1 is entry 0.
constexpr ForegroundColumns kForegrounds[] = {
    {&HistoireDBRow::_FG1IMG, &HistoireDBRow::_FG1X, &HistoireDBRow::_FG1Y, &HistoireDBRow::_FG1FADE,
     &HistoireDBRow::_FG1TRANSLATION},
    {&HistoireDBRow::_FG2IMG, &HistoireDBRow::_FG2X, &HistoireDBRow::_FG2Y, &HistoireDBRow::_FG2FADE,
     &HistoireDBRow::_FG2TRANSLATION},
    {&HistoireDBRow::_FG3IMG, &HistoireDBRow::_FG3X, &HistoireDBRow::_FG3Y, &HistoireDBRow::_FG3FADE,
     &HistoireDBRow::_FG3TRANSLATION},
    {&HistoireDBRow::_FG4IMG, &HistoireDBRow::_FG4X, &HistoireDBRow::_FG4Y, &HistoireDBRow::_FG4FADE,
     &HistoireDBRow::_FG4TRANSLATION},
};
}  // namespace

void HistoireEngine::Awake() {
    KorvMono::Awake();
    Instance = this;
    // Carried over from earlier runs, so the count toward the interstitial goes on where it
    // stopped.
    _totalNextCountForInterstitial = MyPlayerPrefs::GetInt(InterstitialCountKey, 0);
    nextInProgress = false;
    // Energie reaches the running step through these delegates. They are bound to this object, and
    // the Awake of the next engine overwrites them.
    Energie::storyStep.currentNext = engine::Delegate<std::string()>::Bind(this, &HistoireEngine::StepNext);
    Energie::storyStep.clearStepInProgress =
        engine::Delegate<void()>::Bind(this, &HistoireEngine::ClearStepInProgress);
    Energie::storyStep.hideSceneTransition =
        engine::Delegate<void()>::Bind(this, &HistoireEngine::HideSceneTransition);
    // Made before LoadTokens, which does nothing without it. DialogueController shares this same
    // object, so rows loaded later by ParseDictionary reach it too.
    _histoireDB = std::make_shared<::HistoireDB>();
    DialogueController::Instance()->SetHistoireDB(_histoireDB);
    LoadTokens();
}

void HistoireEngine::OnDestroy() {
    // When the next engine's Awake has already run, Instance names that engine and must not be
    // cleared by the old one.
    if (Instance.get() == this) Instance = nullptr;
    KorvMono::OnDestroy();
}

// ---- the first load ----

void HistoireEngine::LoadAndPlayScreen() {
    // Also the second half of a Reload. The request names the current story, so a change of story
    // has to be made before this call.
    ServerRequest::HistoireProgress(Progression::GetCurrentStory())
        .Post(GetWWWCrypt::CallbackEventHandler::Bind(this, &HistoireEngine::OnLoadAndPlayScreenReply),
              GetWWWCrypt::CallbackEventErrorHandler::Bind(this, &HistoireEngine::OnLoadAndPlayScreenError));
}

// _screenRowMissing is written by the screen routine before its first wait, so the test below
// relies on ParseDictionary having run the routine at least that far.
void HistoireEngine::OnLoadAndPlayScreenReply(const engine::Json& reply) {
    ParseDictionary(reply);
    // A reply whose position has no row is a failed load too; it must not restart the count.
    if (!_screenRowMissing) _attemptConnexionCount = 0;
}

// The first-load alert's button: the story scene again while attempts remain, else home.
void HistoireEngine::RetryFirstLoad() {
    // The failure has already been counted when this runs. With a maximum of 3, failures one and
    // two load the story scene again, and the third clears the count and goes home.
    if (_attemptConnexionCount < _attemptConnexionCountMax) {
        engine::SceneManager::LoadScene(StoryScene);
        return;
    }
    _attemptConnexionCount = 0;
    engine::SceneManager::LoadScene(HomeScene);
}

void HistoireEngine::OnLoadAndPlayScreenError() {
    engine::Resources::UnloadUnusedAssets();
    // After a good load the session's first screen hides the loader; no screen follows a failure,
    // so it is hidden here.
    if (auto* loader = PanelLoader::GetInstance()) loader->hide();
    ++_attemptConnexionCount;
    UI_Alert* alert = UI_Alert::Instance();
    // Without an alert there is no button to press, so the retry happens at once.
    if (!alert) {
        RetryFirstLoad();
        return;
    }
    alert->Display(UI_Alert::CallbackEventHandler(&RetryFirstLoad),
                   i18n::Translate("ERROR_CONNEXION_SERVER"));
}

void HistoireEngine::ParseDictionary(const engine::Json& reply) {
    // Reads the position into a local first. If the rows do not load, progression, profile and the
    // running screen all stay as they were, and the alert's button leads home.
    Progression* progression = Progression::Instance();
    ProgressionValues at;
    at.chapterAbsoluteId = ReplyInt(reply, "chapitre");
    at.sceneId = ReplyInt(reply, "scene");
    at.phraseId = ReplyInt(reply, "phrase");
    at.phrase2Id = ReplyInt(reply, "phrase2");
    // Rows first: a reply without them must not pair the new position with the old screen.
    if (!_histoireDB->LoadJSONRequest(reply)) {
        if (ConsoleLog::EnableErrorLogs()) {
            // Stays empty when the reply is not an object, since only object entries have a key to
            // list.
            std::string joined;
            if (reply.is_object())
                for (auto it = reply.begin(); it != reply.end(); ++it)
                    joined += it.key() + " : " + (it->is_string() ? it->get<std::string>() : it->dump());
            engine::Debug::LogError(ConsoleLog::LogFormat(
                ConsoleLog::TypeName(*this), "An error occured. Unable to parse JSON string.", joined));
        }
        if (UI_Alert* alert = UI_Alert::Instance())
            alert->Display(UI_Alert::CallbackEventHandler(&GoHome),
                           i18n::Translate("ERROR_CONNEXION_SERVER"));
        return;
    }
    // Compared before the new position is stored; one line later both sides would be equal and a
    // change of chapter would go unnoticed.
    if (at.chapterAbsoluteId != progression->ProgressionValues().chapterAbsoluteId)
        progression->SetChapterStatus(at.chapterAbsoluteId, Chapter::ProgressionType::IN_PROGRESS);
    progression->SetCurrentProgressionValues(at);
    if (auto profile = SavesManager::Instance()->GetCurrentActiveProfile())
        if (auto chapter = progression->GetChapter(at.chapterAbsoluteId)) {
            // A chapter without a season is stored in the profile with season 0.
            auto season = chapter->Season();
            profile->SetChapterAndSeason(chapter->AbsoluteConfigId(), season ? season->Id() : 0,
                                         chapter->RelativeSeasonId());
        }
    // The story has moved, so reaching its end from here is a new end that ReportStoryEnd may send
    // again.
    _storyEndReported = false;
    // Stopping by name first leaves at most one screen routine under this name: a screen still
    // waiting on its image card is cut short by the new one.
    StopCoroutine(ScreenRoutineName);
    StartCoroutine(ScreenRoutineName, CallbackLoadAndPlayScreen());
}

// ---- one screen ----

engine::Routine HistoireEngine::CallbackLoadAndPlayScreen() {
    _screenPending = false;  // a screen cut short by this one shows nothing more
    // True when the first-screen fade was started here; the end of the routine then leaves the
    // scene transition alone.
    bool faded = false;
    // The flag is dropped at once, so the fade and the hiding of the loader happen for one screen
    // only.
    if (_firstPhraseSession) {
        _firstPhraseSession = false;
        faded = true;
        if (auto* panel = UI_TransitionPanel::Instance())
            panel->FadeInAndOut(FirstScreenTimeBeforeOut, nullptr);
        if (auto* loader = PanelLoader::GetInstance()) loader->hide();
    }
    ProgressionValues at = Progression::Instance()->ProgressionValues();
    std::string key = HistoireDBRow::MakeKey(at.chapterAbsoluteId, at.sceneId, at.phraseId);
    _currentDBRow = _histoireDB->GetRow(key);
    // Read by OnLoadAndPlayScreenReply, so that a position without a row is not taken for a good
    // load.
    _screenRowMissing = !_currentDBRow;
    if (!_currentDBRow) {
        // GetRow has asked for "Main" again; a story that keeps lacking the row goes home
        // after the same attempts as a failed first load.
        if (++_attemptConnexionCount >= _attemptConnexionCountMax) {
            _attemptConnexionCount = 0;
            engine::SceneManager::LoadScene(HomeScene);
        }
        // _currentDBRow is null from here on, and until a row is found StepBegin ends a tap with
        // NoRow.
        co_return;
    }
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "row", key));
    // Must come before the dialogue is updated, as it fills _PNJ and _TEXT from their base
    // columns.
    ReplaceTokens(_currentDBRow);
    // The routine keeps its own pointer because ClickOnChoix can replace _currentDBRow while this
    // one waits for the image card.
    std::shared_ptr<HistoireDBRow> row = _currentDBRow;
    // Save and story are part of the key, so the same position in another save or story is another
    // screen. Save "2", story 0 and chapter 3, scene 1, phrase 4 give "2/0/PHRASE_3_1_4".
    _screenKey = SavesManager::Instance()->GetSaveId() + "/" +
                 std::to_string(Progression::GetCurrentStory()) + "/" + key;
    // Another screen reached: a later visit to the card's screen (a replay) shows it again.
    if (_screenKey != _cardShownForScreen) _cardShownForScreen.clear();
    // The same rule for the key kept in the preferences, which outlives the run. Testing for an
    // empty key first avoids a preference write on every screen.
    if (const std::string closed = CardClosedOnScreen(); !closed.empty() && closed != _screenKey)
        SetCardClosedOnScreen("");

    // With nothing staged yet (the scene's first screen, a reload), a gained image's screen is
    // staged before its card: the card comes over the story, never over an empty stage.
    const bool stageFirst = !_staged && !row->_IMAGEGAIN.empty();
    if (stageFirst) LoadScenery(row);
    // Its own routine, not a nested one: a screen cut short still has its image told to the
    // server, and only this screen waits for it.
    engine::Coroutine gain = StartCoroutine(GainImage(row));
    // GainImage ends at once for a row without an image, so such a screen goes on without losing a
    // frame.
    _screenPending = gain.IsRunning();
    if (_screenPending) co_await gain;
    _screenPending = false;

    // With a stage already up, the former scenery stays behind the card and is replaced once the
    // card has closed.
    if (!stageFirst) LoadScenery(row);
    // Holds until ReloadSceneCoroutine clears it.
    _staged = true;
    if (auto* dialogue = UI_Dialogue::Instance()) dialogue->UpdateGUI();

    if (row->_TYPE.starts_with("secret")) {
        // An offer needs five parts: "secret,120,true,a,b" sets up the selector with phrase 120
        // and the influence condition on. A phrase that is not an integer becomes 0, an unreadable
        // condition false.
        std::vector<std::string> parts = Split(row->_TYPE, ',');
        if (parts.size() >= 5) {
            if (auto* offer = UI_SecretSceneSelector::Instance())
                offer->Init(ReplyValue::ParseInt(parts[1]).value_or(0),
                            ReplyValue::ParseBool(parts[2]).value_or(false));
            // The next tap shows the offer instead of moving on. StepBegin clears the flag, so the
            // tap after that steps normally.
            _secretSceneOnNext = true;
        } else if (auto settings = ConfigSettings::Settings(); settings && settings->testBuild) {
            // Only a test build reports a malformed type; in other builds the screen plays without
            // an offer.
            if (UI_Alert* alert = UI_Alert::Instance())
                alert->Display(nullptr, "Une erreur dans la formule est survenue : " + row->_TYPE + "\n" +
                                            std::to_string(at.chapterAbsoluteId) + "_" +
                                            std::to_string(at.sceneId) + "_" + std::to_string(at.phraseId));
        }
    }
    // Whatever phrase the next scene starts at, its first screen takes the transition down.
    if (!faded) HideSceneTransition();
}

// Marks the image as gained, shows its card if this screen has not shown it yet, tells the server,
// then waits for both the answer and the closing of the card. It runs as a coroutine of its own,
// so the row is held by value across the waits.
engine::Routine HistoireEngine::GainImage(std::shared_ptr<HistoireDBRow> row) {
    if (!row || row->_IMAGEGAIN.empty()) co_return;
    std::string name = row->_IMAGEGAIN;
    // Marked locally before the server is told, so the player has the image whatever the answer
    // is.
    if (const auto& chapter = Progression::Instance()->CurrentChapter())
        chapter->SetSecretSceneStatus(name, true, true);
    // Copied because _screenKey already names the next screen if that one starts while this
    // routine waits.
    std::string screen = _screenKey;
    // Shown in this run, or closed by the player according to the preferences. A seen card is
    // skipped, but the server is still told below.
    const bool seen = screen == _cardShownForScreen || screen == CardClosedOnScreen();
    UI_UnlockedImage* card = seen ? nullptr : UI_UnlockedImage::Instance();
    // Stays null unless this call puts the card up; CloseImageGainCard needs that to know whose
    // closing it records.
    engine::Ref<UI_UnlockedImage> shown;
    if (card) {
        // An image named "beach" is looked up as "GAIN/beach"; a name without a prefab is reported
        // and the routine goes on without a card.
        std::string path = "GAIN/" + name;
        if (engine::Prefab::Exists(path)) {
            const engine::GameObject* template_ = engine::Prefab::Load(path);
            std::shared_ptr<engine::Sprite> sprite;
            // The picture is read from the prefab's first child without creating an instance, from
            // a SpriteRenderer if there is one, else from an Image. With neither, the card gets a
            // null sprite.
            if (template_ && !template_->transform()->children().empty()) {
                engine::GameObject* child = template_->transform()->children().front()->gameObject();
                if (auto* renderer = child->GetComponent<engine::SpriteRenderer>())
                    sprite = renderer->sprite;
                else if (auto* image = child->GetComponent<engine::Image>())
                    sprite = image->sprite;
            }
            card->SetSprite(sprite);
            card->Show();
            // Noted when the card goes up rather than when it closes, so a scene reload with the
            // card still open does not bring it back.
            _cardShownForScreen = screen;
            shown = card;
            co_await engine::NextFrame{};
        } else {
            MissingAssetReporter::Report(path, MissingAssetType::SECRET_SCENE);
        }
    }
    // The callbacks share ownership of this flag and capture nothing of the engine, so an answer
    // arriving after the routine was stopped still writes to live memory.
    auto answered = std::make_shared<bool>(false);
    // Reply or failure alike: the screen goes on once the card is closed.
    ServerRequest::ImageGainUnlock(name).Post(
        GetWWWCrypt::CallbackEventHandler([answered](const engine::Json&) { *answered = true; }),
        GetWWWCrypt::CallbackEventErrorHandler([answered]() { *answered = true; }));
    while (!*answered) co_await engine::NextFrame{};
    co_await CloseImageGainCard(shown, screen);
}

// Kept per save; an empty text means that no closed card is on record.
std::string HistoireEngine::CardClosedOnScreen() {
    return SavesManager::GetSaveString(SavesManager::Instance()->GetSaveId(), CardClosedKey, "", false);
}

// An empty key removes the record. Saving right away keeps it even if the app ends soon after the
// card is closed.
void HistoireEngine::SetCardClosedOnScreen(const std::string& screenKey) {
    const std::string key = SavesManager::SaveKey(SavesManager::Instance()->GetSaveId(), CardClosedKey);
    if (screenKey.empty())
        MyPlayerPrefs::DeleteKey(key);
    else
        MyPlayerPrefs::SetString(key, screenKey);
    MyPlayerPrefs::Save();
}

engine::Routine HistoireEngine::CloseImageGainCard(engine::Ref<UI_UnlockedImage> shown, std::string screen) {
    for (;;) {
        // Looked up again each frame, because the card can disappear with its scene during the
        // wait; a missing card counts as closed.
        UI_UnlockedImage* card = UI_UnlockedImage::Instance();
        if (!card || card->DisplayState() == KorvUI::DisplayStateAttribute::HIDDEN) break;
        co_await engine::NextFrame{};
    }
    // Closed by the player, not gone with its scene.
    if (shown && shown->DisplayState() == KorvUI::DisplayStateAttribute::HIDDEN)
        SetCardClosedOnScreen(screen);
    // Applies to every gained image, also when its card was skipped or could not be shown.
    co_await engine::WaitForSeconds{ImageCardCloseDelay};
}

// Templated on Self so one switch serves both the const accessor and LoadScenery, which assigns
// through the reference. Slots other than 1 to 3 give FG4, so callers must keep to 1 to 4.
template <typename Self>
auto& HistoireEngine::ForegroundOf(Self& self, int slot) {
    switch (slot) {
        case 1:
            return self.FG1;
        case 2:
            return self.FG2;
        case 3:
            return self.FG3;
        default:
            return self.FG4;
    }
}

const engine::Ref<engine::GameObject>& HistoireEngine::ForegroundLayer(int slot) const {
    return ForegroundOf(*this, slot);
}

// Either may be null: without a camera LoadScenery skips the shake, and without foregrounds new
// layers are added with a null parent.
void HistoireEngine::SetStage(engine::GameObject* mainCamera, engine::GameObject* foregrounds) {
    MainCamera = mainCamera;
    Foregrounds = foregrounds;
}

// The object given the selection when the new-chapter card opens; null leaves the selection as it
// is.
void HistoireEngine::SetNewChapterButton(engine::GameObject* popupNewChapitre) {
    PopupNewChapitre = popupNewChapitre;
}

// Stages a row from camera to effects. Characters, backgrounds, sounds and effects go to their
// controllers as whole lists, while the four foreground layers are compared with the previous row
// and managed here.
void HistoireEngine::LoadScenery(std::shared_ptr<HistoireDBRow> row) {
    if (!row) return;
    if (row->_VIBRATIONIMAGE && MainCamera)
        for (auto* shake : MainCamera->GetComponents<CameraShake>()) shake->Shake(1);
    if (row->_VIBRATIONTEL) SpriteController::Vibrate();
    CameraFX* camera = CameraFX::_instance.get();
    // An empty camera column changes nothing, so the camera keeps what an earlier row gave it. The
    // code here only sets the target and raises the Must flag.
    if (!row->_CAMERA_ZOOM.empty() && camera) {
        camera->orthographicSize = MathAndConversions::FloatParse(row->_CAMERA_ZOOM);
        camera->MustZoom = true;
    }
    if (!row->_CAMERA_TRANSLATE.empty() && camera) {
        // "1.5|-2" sets the target to (1.5, -2, 0).
        std::vector<std::string> parts = Split(row->_CAMERA_TRANSLATE, '|');
        // A move needs both coordinates; with fewer the camera stays where it is.
        if (parts.size() >= 2) {
            camera->TranslateFinish = engine::Vector3{MathAndConversions::FloatParse(parts[0]),
                                                      MathAndConversions::FloatParse(parts[1]), 0};
            camera->MustTranslate = true;
        }
    }
    if (!row->_LOOKS.empty()) LooksController::Instance()->Load(row->_LOOKS);

    CharactersController* characters = CharactersController::Instance();
    // A list of speaking slots wins even when it is empty. Without one the speaker is given by
    // name, as written in the row before tokens are replaced.
    if (row->_PNJSPEAKING)
        characters->LoadCharacters(row->GetCharactersParameters(), *row->_PNJSPEAKING);
    else
        characters->LoadCharacters(row->GetCharactersParameters(), row->_PNJ_BASE);

    BackgroundsController* backgrounds = BackgroundsController::Instance();
    backgrounds->charactersController = CharactersController::Instance();
    backgrounds->LoadBackgrounds(row->GetBackgroundsParameters());

    for (int slot = 1; slot <= 4; ++slot) {
        const ForegroundColumns& columns = kForegrounds[slot - 1];
        engine::Ref<engine::GameObject>& layer = ForegroundOf(*this, slot);
        const std::string& image = (*row).*columns.img;
        // No image means an empty slot: the layer is destroyed and the reference cleared, so a
        // later row builds a new one.
        if (image.empty()) {
            if (layer) engine::Object::Destroy(layer.get());
            layer = nullptr;
            continue;
        }
        // A layer is built anew when there is no previous row, the image differs, a scene has just
        // ended or the layer is gone. Otherwise the object on stage is kept, which lets
        // consecutive screens share a foreground without a break; x and y then serve only as the
        // start of a translation.
        if (!_previousDBRow || (*_previousDBRow).*columns.img != image || _nextSceneInProgress || !layer) {
            if (layer) engine::Object::Destroy(layer.get());
            layer = Calque::AddCalque(Foregrounds ? Foregrounds->transform() : nullptr, "FG/" + image, "FG",
                                      (*row).*columns.x, (*row).*columns.y, slot);
        }
        // Run for kept layers as well, so a row can repeat an image just to fade it out or move
        // it.
        LaunchEffects(layer.get(), (*row).*columns.fade, (*row).*columns.translation, (*row).*columns.x,
                      (*row).*columns.y);
    }

    SoundsController::Instance()->LoadSounds(row->GetSoundsParameters());
    FXController::Instance()->LoadEffects(row->_FX);
}

void HistoireEngine::LaunchEffects(engine::GameObject* layer, std::string fade, std::string translation,
                                   float x, float y) {
    // Without a layer there is nothing to animate, so the slot is passed over.
    if (!layer) return;
    auto sprites = layer->GetComponents<SpriteController>();
    if (!translation.empty()) {
        // The start position is put in front of the expression: x 1.5, y -2 and
        // "horizontalout|-16|3" become the five parts 1.5, -2, horizontalout, -16 and 3.
        std::vector<std::string> parts = Split(FloatText(x) + "|" + FloatText(y) + "|" + translation, '|');
        for (auto* sprite : sprites) sprite->Translation(parts);
    }
    // parts[0] is read unconditionally, so this relies on Split giving one part even for an empty
    // text. "in|2" fades in over 2 seconds; a first part other than "in" or "out" starts no fade.
    std::vector<std::string> parts = Split(fade, '|');
    if (parts[0] != "in" && parts[0] != "out") return;
    // "in" or "out" without its seconds fades over the controller's own default time.
    float seconds = parts.size() < 2 || engine::Trim(parts[1]).empty()
                        ? SpriteController::DefaultTime
                        : MathAndConversions::FloatParse(parts[1]);
    if (parts[0] == "in")
        for (auto* sprite : sprites) sprite->FadeIn(seconds);
    else if (parts[0] == "out")
        for (auto* sprite : sprites) sprite->FadeOut(seconds);
}

void HistoireEngine::HideSceneTransition() {
    UI_TransitionScene* transition = UI_TransitionScene::Instance();
    // Any state but SHOWN is left alone, so calling this with no transition up does nothing.
    if (transition && transition->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN) transition->Hide();
}

// ---- tokens ----

std::shared_ptr<HistoireDBRow> HistoireEngine::ReplaceTokens(std::shared_ptr<HistoireDBRow> row) {
    if (!row) return row;
    // Written from the base columns into the shared row itself. It can therefore be repeated after
    // a token changes, which would fail if _TEXT were its own source, its tokens being already
    // gone.
    row->_PNJ = ReplaceTokensInString(row->_PNJ_BASE);
    row->_TEXT = ReplaceTokensInString(row->_TEXT_BASE);
    return row;
}

std::string HistoireEngine::ReplaceTokensInString(const std::string& text) {
    return StoryTokens::ReplaceWithActiveProfile(text);
}

// Stores a typed value under the row's variable. The dollar signs go before the trim, so "$ Ann "
// is stored as "Ann", and a variable "$name$" is stored as "name". Without an active profile the
// value is dropped.
void HistoireEngine::SaveInput(std::string varName, std::string varValue) {
    std::erase(varValue, '$');
    varValue = std::string(engine::Trim(varValue));
    std::erase(varName, '$');
    if (auto profile = SavesManager::Instance()->GetCurrentActiveProfile())
        profile->SetToken(std::move(varName), std::move(varValue));
}

void HistoireEngine::LoadTokens() {
    LoadTokens_local();
}

// Does nothing while there is no row store or no active profile.
void HistoireEngine::LoadTokens_local() {
    if (!_histoireDB) return;
    if (auto profile = SavesManager::Instance()->GetCurrentActiveProfile())
        profile->LoadTokensFromHistoire(*_histoireDB);
}

std::optional<std::string> HistoireEngine::GetScreenType(int32_t chapter, int32_t scene, int32_t phrase) {
    auto row = _histoireDB->GetRow(HistoireDBRow::MakeKey(chapter, scene, phrase));
    if (!row) {
        engine::Debug::LogError("HistoireDBRow can not be found at : " + std::to_string(chapter) + " : " +
                                std::to_string(scene) + " : " + std::to_string(phrase));
        return std::nullopt;
    }
    // Unknown, plain dialogue, choice and secret-scene rows all answer "dialogue"; only a missing
    // row gives none.
    switch (row->TypeDialogue()) {
        case DialogueType::Viral:
            return "viral";
        case DialogueType::Time:
            return "time";
        case DialogueType::Input:
            return "input";
        case DialogueType::Cutscene:
            return "cutscene";
        default:
            return "dialogue";
    }
}

// A character that only makes its exit does not count as present. The three exit moves are matched
// as whole texts, so "horizontalout|-16|3" is ignored while "horizontalout|-16|2" still counts.
bool HistoireEngine::HasCharactersOnThisScreen(const std::shared_ptr<HistoireDBRow>& row) {
    if (!row) return false;
    for (const auto& slot : row->GetCharactersParameters()) {
        if (slot.id == 0) continue;
        const std::string& move = slot.translateExpression;
        if (move != "horizontalout|-16|3" && move != "horizontalout|16|3" && move != "verticalout|16|3")
            return true;
    }
    return false;
}

// ---- taps ----

void HistoireEngine::StartNextStep(std::string next) {
    // Noted before the busy test, so the record also holds requests that end as Busy.
    if (_recordForTests) _testRecord.stepRequests.push_back(next);
    KorvCoroutine::Start(NextCoroutine(std::move(next)));
}

void HistoireEngine::ClickOnPnjTexte() {
    // Without a row the empty value is never read: StepBegin ends the step before that.
    StartNextStep(_currentDBRow ? _currentDBRow->_NEXT : std::string());
}

// The argument is ignored; the step always starts from the current row.
void HistoireEngine::Next(std::shared_ptr<HistoireDBRow>) {
    ClickOnPnjTexte();
}

// Works out where a choice leads without storing anything. A pid of 1 is the second option, any
// other value the first. At phraseId 10 and phrase2Id 11, pid 1 returns a position whose phraseId
// is 11. When the option has no row the result is none and chosen is null.
std::optional<ProgressionValues> HistoireEngine::ChoicePosition(
    int pid, std::shared_ptr<HistoireDBRow>& chosen) const {
    ProgressionValues at = Progression::Instance()->ProgressionValues();
    int32_t phrase = pid == 1 ? at.phrase2Id : at.phraseId;
    chosen = _histoireDB->GetRow(HistoireDBRow::MakeKey(at.chapterAbsoluteId, at.sceneId, phrase));
    if (!chosen) return std::nullopt;
    if (pid == 1) at.phraseId = at.phrase2Id;
    return at;
}

void HistoireEngine::ClickOnChoix(int pid) {
    // A step in flight was sent with the first choice; a second one would only disagree with it.
    if (nextInProgress) return;
    // Row and position are taken before anything moves, for the undo and for the tracking below.
    std::shared_ptr<HistoireDBRow> option = _currentDBRow;
    ProgressionValues before = Progression::Instance()->ProgressionValues();
    std::shared_ptr<HistoireDBRow> chosen;
    std::optional<ProgressionValues> at = ChoicePosition(pid, chosen);
    if (!at) {
        engine::Debug::LogError(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "choice row missing", std::to_string(pid)));
        return;
    }
    // Saved before the two are overwritten. EndStepUnapplied restores both if the step does not go
    // through, and ApplyStepReply discards the record once a reply is applied.
    _choiceUndo = ChoiceUndo{before, option};
    // Moved before the step starts, because StepReadNext takes chapter and phrase from the
    // progression.
    Progression::Instance()->SetCurrentProgressionValues(*at);
    _currentDBRow = chosen;
    if (option)
        TrackingService::Instance()->TrackProgressChoice(Progression::Instance()->CurrentSeasonId(),
                                                         option->_CHAPITRE, option->_SCENE, option->_PHRASE,
                                                         chosen->_PHRASE);
    StartNextStep(chosen->_NEXT);
}

// Second option only when its influence is strictly higher: 2 against 5 picks the second. A tie or
// a missing row picks the first.
void HistoireEngine::ClickOnBestChoice() {
    ProgressionValues at = Progression::Instance()->ProgressionValues();
    auto first = _histoireDB->GetRow(HistoireDBRow::MakeKey(at.chapterAbsoluteId, at.sceneId, at.phraseId));
    auto second = _histoireDB->GetRow(HistoireDBRow::MakeKey(at.chapterAbsoluteId, at.sceneId, at.phrase2Id));
    ClickOnChoix(first && second && first->_INFLUENCE < second->_INFLUENCE ? 1 : 0);
}

// The mirror rule: 5 against 2 picks the second, and a tie or a missing row again picks the first.
void HistoireEngine::ClickOnWorstChoice() {
    ProgressionValues at = Progression::Instance()->ProgressionValues();
    auto first = _histoireDB->GetRow(HistoireDBRow::MakeKey(at.chapterAbsoluteId, at.sceneId, at.phraseId));
    auto second = _histoireDB->GetRow(HistoireDBRow::MakeKey(at.chapterAbsoluteId, at.sceneId, at.phrase2Id));
    ClickOnChoix(first && second && second->_INFLUENCE < first->_INFLUENCE ? 1 : 0);
}

// The timed, quick-time and secret-scene values go with the step only; the row keeps its own, so
// a step that is refused or ignored leaves nothing behind for the next tap.
void HistoireEngine::ClickTimer(int32_t phraseId) {
    StartNextStep(std::to_string(phraseId));
}

void HistoireEngine::ClickOnQTE(int32_t phraseId) {
    StartNextStep(std::to_string(phraseId));
}

void HistoireEngine::ClickOnLongStory(int32_t phraseId) {
    ProgressionValues at = Progression::Instance()->ProgressionValues();
    TrackingService::Instance()->TrackSecretSceneOpen(Progression::Instance()->CurrentSeasonId(),
                                                      at.chapterAbsoluteId, at.sceneId, at.phraseId);
    // Starts the count toward the rating request; CountTowardRater drops the flag when the count
    // is reached.
    _secretSceneImageUnlockedInSession = true;
    StartNextStep(std::to_string(phraseId));
}

void HistoireEngine::SubmitInputPnjTexte() {
    UI_Dialogue* dialogue = UI_Dialogue::Instance();
    if (!dialogue) return;
    std::string text = dialogue->GetInputDialogueText();
    if (text.empty()) return;
    // Stored before the step, so the next screen already finds the new token when its texts are
    // filled in. Empty input returned above, leaving the player on the question.
    SaveInput(_currentDBRow ? _currentDBRow->_VAR : std::string(), text);
    dialogue->SetInputDialogueClear();
    ClickOnPnjTexte();
}

// ---- the next step ----

void HistoireEngine::EndStepUnapplied() {
    // ClickOnChoix moved position and row ahead of the reply. They go back together, so that the
    // choice is on offer again and matches the stored position.
    if (_choiceUndo) {
        Progression::Instance()->SetCurrentProgressionValues(_choiceUndo->position);
        _currentDBRow = _choiceUndo->row;
        _choiceUndo.reset();
    }
    nextInProgress = false;
}

// Energie's way to end the step, bound in Awake. It undoes a pending choice as well as releasing
// the flag.
void HistoireEngine::ClearStepInProgress() {
    EndStepUnapplied();
}

void HistoireEngine::ChapterCompleted() {
    // Sent without callbacks, so a failure is neither noticed nor repeated, unlike the end of the
    // main story in SendStoryEnd.
    ServerRequest::ChapterEnd(Progression::GetCurrentStory()).Post(nullptr, nullptr);
}

// Every later tap on the last row shows the end screen again; the server hears of it once: sent
// again, while this story runs, until the server answered.
void HistoireEngine::ReportStoryEnd() {
    if (_storyEndReported) return;
    _storyEndReported = true;
    // The story number is read now and passed along, since the current story may change while the
    // routine is still retrying.
    StartCoroutine(StoryEndRoutineName, SendStoryEnd(Progression::GetCurrentStory()));
}

engine::Routine HistoireEngine::SendStoryEnd(int story) {
    for (;;) {
        // Empty while the request is under way, then true for a reply and false for a failure. The
        // callbacks share ownership, so a late answer has somewhere to go even if the routine was
        // stopped.
        auto answered = std::make_shared<std::optional<bool>>();
        ServerRequest::ChapterEnd(story).Post(
            GetWWWCrypt::CallbackEventHandler([answered](const engine::Json&) { *answered = true; }),
            GetWWWCrypt::CallbackEventErrorHandler([answered] { *answered = false; }));
        while (!answered->has_value()) co_await engine::NextFrame{};
        if (**answered) co_return;
        co_await engine::WaitForSecondsRealtime{StoryEndRetrySeconds};
    }
}

engine::Routine HistoireEngine::NextCoroutine(std::string next) {
    // Each handler returns the state to run next, and its Leads type lists the states it may name.
    // An ordinary tap goes Begin, ReadNext, Tutorial, Send, Ended; a chapter end adds ChapterEnd
    // after ReadNext.
    Step step{std::move(next)};
    StepState state = StepState::Begin;
    while (state != StepState::Ended) {
        switch (state) {
            case StepState::Begin:
                state = StepBegin(step).state;
                break;
            case StepState::ReadNext:
                state = StepReadNext(step).state;
                break;
            case StepState::ChapterEnd:
                state = StepChapterEnd(step).state;
                break;
            case StepState::SideStoryEnd:
                state = StepSideStoryEnd(step).state;
                break;
            case StepState::ChaptersScreen:
                // The step's only wait: the main story reloads behind it. The routine belongs to
                // this engine, so a scene change meanwhile ends it here, with a new engine idle.
                co_await engine::WaitForSeconds{SideStoryEndSeconds};
                state = StepChaptersScreen(step).state;
                break;
            case StepState::Tutorial:
                state = StepTutorial(step).state;
                break;
            case StepState::Send:
                state = StepSend(step).state;
                break;
            case StepState::Ended:
                break;
        }
    }
    // The loop has no other exit, so every step that runs to its end passes here once with the
    // outcome EndWith recorded.
    EndStep(step.outcome);
}

// The way into Ended for the handlers: storing the outcome together with the transition keeps a
// step from ending without one.
auto HistoireEngine::EndWith(Step& step, StepOutcome outcome) -> To<S::Ended> {
    step.outcome = outcome;
    return {};
}

// Where every step ends: the outcome alone decides whether the busy flag is released.
void HistoireEngine::EndStep(StepOutcome outcome) {
    switch (outcome) {
        case StepOutcome::Busy:  // the flag and any choice belong to the step in flight
        // Both of these still wait for something. A declined replay releases the flag through
        // OnReplayDeclined; an accepted replay or a sent step keeps it until its reply is dealt
        // with.
        case StepOutcome::ReplayQuestion:
        case StepOutcome::Sent:
            break;
        default:
            EndStepUnapplied();
            break;
    }
    if (_recordForTests) _testRecord.stepOutcomes.push_back(outcome);
}

auto HistoireEngine::StepBegin(Step& step) -> Leads<S::Ended, S::ReadNext> {
    if (nextInProgress) return EndWith(step, StepOutcome::Busy);
    // Set before the remaining checks; when one of them ends the step, EndStep releases it again.
    nextInProgress = true;
    if (!_currentDBRow) return EndWith(step, StepOutcome::NoRow);
    if (_secretSceneOnNext) {
        if (auto* offer = UI_SecretSceneSelector::Instance()) offer->Show();
        _secretSceneOnNext = false;
        return EndWith(step, StepOutcome::SecretSceneOffer);
    }
    return To<S::ReadNext>{};
}

auto HistoireEngine::StepReadNext(Step& step) -> Leads<S::Ended, S::ChapterEnd, S::Tutorial> {
    Progression* progression = Progression::Instance();
    step.chapter = progression->ProgressionValues().chapterAbsoluteId;
    step.phrase = progression->ProgressionValues().phraseId;
    // The row's next text is either one of the NextValue markers or a target for the server. The
    // end of a story stops here with the end screen and is not sent as a step.
    if (step.next == NextValue::EndOfStory) {
        // The end of the main story completes its last chapter on the server too.
        if (Progression::GetCurrentStory() == 0) {
            progression->SetChapterStatus(step.chapter, Chapter::ProgressionType::COMPLETED);
            ReportStoryEnd();
        }
        if (auto* end = UI_EndGame::Instance()) end->Show();
        return EndWith(step, StepOutcome::StoryEnd);
    }
    // Only a dead end in the last chapter stops the step; in an earlier chapter it is sent like
    // any other next value.
    if (step.next == NextValue::DeadEnd && step.chapter >= Progression::LastChapterId()) {
        if (UI_Alert* alert = UI_Alert::Instance())
            alert->Display(nullptr, i18n::Translate("END_STORY_DEAD"));
        return EndWith(step, StepOutcome::DeadEnd);
    }
    if (step.next == NextValue::EndOfChapter) return To<S::ChapterEnd>{};
    // The step itself goes on as usual. LoadScenery reads the flag to rebuild the foregrounds, and
    // RaiseSceneChanges turns it into an event and clears it.
    if (step.next == NextValue::EndOfScene) _nextSceneInProgress = true;
    return To<S::Tutorial>{};
}

auto HistoireEngine::StepChapterEnd(Step& step) -> Leads<S::Ended, S::SideStoryEnd, S::Tutorial> {
    Progression* progression = Progression::Instance();
    const int32_t a = step.chapter;
    progression->SetChapterStatus(a, Chapter::ProgressionType::COMPLETED);
    // The last chapter has no follow-up: a story other than 0 goes back to the chapters screen,
    // story 0 shows its end.
    if (a >= Progression::LastChapterId()) {
        if (Progression::GetCurrentStory() != 0) return To<S::SideStoryEnd>{};
        ReportStoryEnd();
        if (auto* end = UI_EndGame::Instance()) end->Show();
        return EndWith(step, StepOutcome::StoryEnd);
    }
    TrackingService::Instance()->TrackProgress(a);
    std::shared_ptr<Chapter> nextChapter = progression->GetNextChapter();
    // A chapter played before is entered only after the player confirms, so the step stops here
    // and one of the two callbacks carries on.
    if (nextChapter && nextChapter->HasAlreadyBeenPlayed()) {
        nextChapter->ConfirmPlayChapter(
            engine::Delegate<void()>::Bind(this, &HistoireEngine::OnReplayAccepted),
            engine::Delegate<void()>::Bind(this, &HistoireEngine::OnReplayDeclined));
        return EndWith(step, StepOutcome::ReplayQuestion);
    }
    if (!nextChapter) {
        // Without the next chapter there is nothing to report or store; the server still
        // decides the step.
        engine::Debug::LogError(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "no next chapter", std::to_string(a)));
    } else {
        // Written a second time on purpose: a chapter end that leads on to a next chapter has
        // always stored (and logged) the status again here, so the log shows it twice.
        progression->SetChapterStatus(a, Chapter::ProgressionType::COMPLETED);
        if (MyGPGS* games = MyGPGS::GetInstance()) games->UnlockChapter(nextChapter->AbsoluteConfigId());
        MyPlayerPrefs::SetInt("chapitre", nextChapter->AbsoluteConfigId());
        // From here the step describes the chapter being entered, which is what StepTutorial has
        // to judge: finishing chapter 1 arrives there as chapter 2, phrase 1.
        step.chapter = nextChapter->AbsoluteConfigId();
        step.phrase = 1;
    }
    _nextChapterInProgress = true;
    return To<S::Tutorial>{};
}

// The last chapter of a side or event story: only a side story has a status to complete.
auto HistoireEngine::StepSideStoryEnd(Step&) -> Leads<S::ChaptersScreen> {
    if (auto side = Progression::Instance()->GetSideStory(Progression::GetCurrentStory())) {
        side->SetProgressionStatus(SideStory::ProgressionType::Completed);
        TrackingParameters parameters{{"sidelarkID", side->Index()},
                                      {"status", SideStory::ProgressionTypeName(side->ProgressionStatus())}};
        TrackingService::Instance()->TrackCustomEvent("sidelark.stop", parameters, false, false);
    }
    // Must stay before SetCurrentStory: the request reads the current story, which is 0
    // afterwards.
    ChapterCompleted();
    Progression::SetCurrentStory(0, true);
    return To<S::ChaptersScreen>{};
}

auto HistoireEngine::StepChaptersScreen(Step& step) -> Leads<S::Ended> {
    if (UI_Chapters* chapters = UI_Chapters::Instance()) {
        chapters->Show();
        chapters->SelectTabSideStory();
    }
    return EndWith(step, StepOutcome::SideStoryEnd);
}

auto HistoireEngine::StepTutorial(Step& step) -> Leads<S::Send> {
    if (step.chapter == 1) {
        _tutorialInProgress = true;
    } else if (step.chapter == 2) {
        // Counts once: a step in chapter 1 sets the flag, the arrival at chapter 2, phrase 1
        // reports it, and the next line clears it.
        if (step.phrase == 1 && _tutorialInProgress) TrackingService::Instance()->TrackTutorialCompleted();
        _tutorialInProgress = false;
    } else {
        _tutorialInProgress = false;
    }
    return To<S::Send>{};
}

auto HistoireEngine::StepSend(Step& step) -> Leads<S::Ended> {
    // Connection, version and energy service are checked before anything is spent. Each failing
    // check ends the step unapplied, so the same tap can be made again.
    Config* config = Config::GetInstance();
    if (!config || !config->Connected) {
        if (UI_Alert* alert = UI_Alert::Instance())
            alert->Display(nullptr, i18n::Translate("CONNEXION_EN_COURS"));
        return EndWith(step, StepOutcome::NotConnected);
    }
    if (!Config::VersionOK()) {
        config->CheckVersion();
        return EndWith(step, StepOutcome::VersionRefused);
    }
    Energie* energy = Energie::GetInstance();
    if (!energy) return EndWith(step, StepOutcome::NoEnergyService);
    // Kept before the call because the callback brings only the reply; OnSpendAccepted passes this
    // on so NextCallback knows which transition to play.
    _stepNext = step.next;
    energy->Decrease(Energie::CallbackEventHandler::Bind(this, &HistoireEngine::OnSpendAccepted));
    return EndWith(step, StepOutcome::Sent);
}

void HistoireEngine::OnReplayAccepted() {
    // The jump's reply comes back through SetANewPhrase, which releases the step.
    ChapterCompleted();
}

void HistoireEngine::OnReplayDeclined() {
    EndStepUnapplied();
}

void HistoireEngine::OnSpendAccepted(const engine::Json& reply) {
    StartCoroutine(NextCallback(reply, _stepNext));
}

// ---- applying a reply ----

void HistoireEngine::SetANewPhrase(engine::Json reply) {
    // Takes the reply of a jump. Only an "ok" that reads "0" refuses it; a reply without that
    // field is applied.
    if (_recordForTests) _testRecord.newPhrases.push_back(reply);
    // A refused jump moves nothing: the story stays where it is, ready for taps.
    if (ReplyValue::Text(reply, "ok") == "0") {
        engine::Debug::LogError(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "jump refused"));
        EndStepUnapplied();
        return;
    }
    OnReloadEvent.Invoke();
    // The current row is still the one being left, so its next value decides whether a scene or
    // chapter transition comes first.
    StartCoroutine(NextCallback(std::move(reply), _currentDBRow ? _currentDBRow->_NEXT : std::string()));
}

// Both arguments are taken by value, since the routine lives on across its waits after the
// caller's own copies are gone.
engine::Routine HistoireEngine::NextCallback(engine::Json reply, std::string finishedNext) {
    // Already set for a step, but a jump can arrive here without one, and taps must be held off
    // during the transitions too.
    nextInProgress = true;
    // With no row on screen there is nothing to leave, so the reply is applied without waits or
    // transitions.
    if (_currentDBRow) {
        co_await AwaitEnergyScreensClosed();
        if (finishedNext == NextValue::EndOfScene) co_await PlaySceneTransition();
        // The next chapter is looked up while the old position still stands; after ApplyStepReply
        // it would be one chapter too far.
        if (finishedNext == NextValue::EndOfChapter)
            if (std::shared_ptr<Chapter> nextChapter = Progression::Instance()->GetNextChapter())
                co_await PlayChapterTransition(std::move(nextChapter));
    }
    ApplyStepReply(reply);
}

// With no energy left, the reply waits for the player to close the alert or the shop it opened.
engine::Routine HistoireEngine::AwaitEnergyScreensClosed() {
    Energie* energy = Energie::GetInstance();
    // With energy left the reply is not held back, even if an alert happens to be open.
    if (!energy || energy->CurrentEnergyWithBonus() != 0) co_return;
    auto shown = [](KorvUI* ui) { return ui && ui->DisplayState() != KorvUI::DisplayStateAttribute::HIDDEN; };
    while (shown(UI_Alert::Instance()) || shown(UI_Shop::Instance.get())) co_await engine::NextFrame{};
}

engine::Routine HistoireEngine::PlaySceneTransition() {
    // Left showing on purpose: the next screen's routine takes it down through HideSceneTransition
    // after its scenery is loaded.
    if (auto* transition = UI_TransitionScene::Instance()) transition->Show();
    co_await engine::WaitForSeconds{SceneTransitionSeconds};
    engine::Resources::UnloadUnusedAssets();
}

// The fade, the connect offer and the new-chapter card; the reply is applied once the card closes.
engine::Routine HistoireEngine::PlayChapterTransition(std::shared_ptr<Chapter> nextChapter) {
    UI_TransitionPanel* panel = UI_TransitionPanel::Instance();
    if (panel) panel->FadeIn(nullptr);
    co_await engine::WaitForSeconds{ChapterFadeSeconds};
    engine::Resources::UnloadUnusedAssets();
    co_await engine::WaitForSeconds{UI_TransitionPanel::DefaultTimeBeforeOut};
    // Looked up again, because the panel found before the waits may be gone by now.
    if ((panel = UI_TransitionPanel::Instance())) panel->FadeOut(nullptr);
    OfferConnection(nextChapter->AbsoluteConfigId());
    UI_NewChapter* card = UI_NewChapter::Instance();
    if (!card) co_return;
    card->SetChapter(nextChapter->AbsoluteConfigId());
    card->Show();
    if (PopupNewChapitre) engine::EventSystem::SetSelectedGameObject(PopupNewChapitre.get());
    // The lookup on each round also ends the wait when the card disappears without being hidden.
    while ((card = UI_NewChapter::Instance()) &&
           card->DisplayState() != KorvUI::DisplayStateAttribute::HIDDEN)
        co_await engine::NextFrame{};
}

// The one place a step's reply is applied: the new position, its tracking and chapter status,
// the pacing counters and the events.
void HistoireEngine::ApplyStepReply(const engine::Json& reply) {
    Progression* progression = Progression::Instance();
    // The server's position now counts, so a choice made on the way can no longer be taken back.
    _choiceUndo.reset();
    // Has to precede ParseDictionary: the screen it starts replaces _currentDBRow and compares its
    // foregrounds with this row.
    _previousDBRow = _currentDBRow;
    // Comes before RaiseSceneChanges, which clears _nextSceneInProgress; scenery loaded during
    // this call still has to see the flag.
    ParseDictionary(reply);
    ProgressionValues at = progression->ProgressionValues();
    TrackStepEventTrackingData(at);
    // A chapter completed earlier is marked as a replay, so going through it again does not turn
    // it back into a first reading.
    if (const auto& chapter = progression->CurrentChapter())
        chapter->SetProgressionStatus(chapter->HasBeenCompleted()
                                          ? Chapter::ProgressionType::REPLAY_IN_PROGRESS
                                          : Chapter::ProgressionType::IN_PROGRESS);
    CountTowardRater();
    // Released before the events, so a listener that starts a step is not turned away as busy.
    nextInProgress = false;
    RaiseSceneChanges();
    CountTowardInterstitial(at.chapterAbsoluteId);
    OnNewScreenEvent.Invoke();
}

void HistoireEngine::CountTowardRater() {
    // Counts applied replies after a secret scene was opened. With a limit of 3 the third one asks
    // for a rating, unless the player has rated, and drops the flag either way. The count is not
    // reset here, so once past the limit it matches again only after a reload has cleared it.
    if (!_secretSceneImageUnlockedInSession) return;
    ++_secretSceneNumberOfNextCount;
    if (_secretSceneNumberOfNextCount != _secretSceneNumberOfNextBeforeRater) return;
    if (UI_Rater* rater = UI_Rater::Instance(); rater && !rater->UserHasAlreadyRated()) rater->Show();
    _secretSceneImageUnlockedInSession = false;
}

// One event for each crossing the step set: a chapter start and a scene end each count.
void HistoireEngine::RaiseSceneChanges() {
    for (bool* crossed : {&_nextChapterInProgress, &_nextSceneInProgress}) {
        if (!*crossed) continue;
        OnNewSceneEvent.Invoke();
        *crossed = false;
    }
}

void HistoireEngine::CountTowardInterstitial(int32_t chapter) {
    // Replies in chapter 1 do not count. With a threshold of 5, the fifth counted reply stores 5
    // and starts the ad; the stored 5 then ends this method early, in later runs as well, because
    // Awake reads it back.
    if (chapter == 1 || _totalNextCountForInterstitial >= _interstitialAdsNextThreshold) return;
    ++_totalNextCountForInterstitial;
    MyPlayerPrefs::SetInt(InterstitialCountKey, _totalNextCountForInterstitial);
    if (_totalNextCountForInterstitial == _interstitialAdsNextThreshold)
        KorvCoroutine::Start(DisplayInterstitialAds());
}

void HistoireEngine::TrackStepEventTrackingData(ProgressionValues position) {
    Energie* energy = Energie::GetInstance();
    // Remains in use when neither kind of energy is left and the chapter is not the first.
    EnergySpentType source = EnergySpentType::TUTORIAL;
    // Daily energy first, the bought bonus next; the first chapter counts as daily energy.
    if (energy && energy->CurrentEnergy() > 0)
        source = EnergySpentType::DAILY;  // NOLINT(bugprone-branch-clone): the order is the rule
    else if (energy && energy->CurrentEnergyBonus() > 0)
        source = EnergySpentType::IAP;
    else if (position.chapterAbsoluteId == 1)
        source = EnergySpentType::DAILY;
    // Choices, inputs and the other special screens are not tracked as progress.
    if (_histoireDB->DialogueType() != ::DialogueType::Dialogue) return;
    TrackingService::Instance()->TrackProgress(
        Progression::GetCurrentStory(), Progression::Instance()->CurrentSeasonId(),
        position.chapterAbsoluteId, position.sceneId, position.phraseId, source);
}

engine::Routine HistoireEngine::DisplayInterstitialAds() {
    co_await engine::WaitForSeconds{InterstitialDelay};
    if (AdsService* ads = AdsService::GetInstance()) ads->DisplayInterstitial();
}

void HistoireEngine::HideNewChapitre() {
    if (UI_NewChapter* card = UI_NewChapter::Instance()) card->Hide();
}

// ---- jumps and reloads ----

void HistoireEngine::Reload() {
    if (_recordForTests) ++_testRecord.reloads;
    // A reload asked for during another one replaces it, starting again from the fade.
    StopCoroutine(ReloadRoutineName);
    StartCoroutine(ReloadRoutineName, ReloadSceneCoroutine());
}

engine::Routine HistoireEngine::ReloadSceneCoroutine() {
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Reloading scene",
                                                 "Calling LoadAndPlayScreen()"));
    if (auto* panel = UI_TransitionPanel::Instance()) panel->FadeIn(nullptr);
    co_await engine::WaitForSeconds{UI_TransitionPanel::DefaultTimeAfterIn};
    // Reset once the fade-in time has passed and before the load, whose reply starts a screen that
    // reads these values. A null previous row makes every filled foreground layer be rebuilt, and
    // a cleared _staged puts the scenery up before a gain card.
    _previousDBRow = nullptr;
    _staged = false;
    _secretSceneOnNext = false;
    _secretSceneImageUnlockedInSession = false;
    _secretSceneNumberOfNextCount = 0;
    _nextChapterInProgress = false;
    _nextSceneInProgress = false;
    // Only sends the request. The fade-out below follows after a fixed time and does not wait for
    // the reply.
    LoadAndPlayScreen();
    OnReloadEvent.Invoke();
    co_await engine::WaitForSeconds{UI_TransitionPanel::DefaultTimeBeforeOut};
    if (auto* panel = UI_TransitionPanel::Instance()) panel->FadeOut(nullptr);
}

// At a chapter start, a player with no linked account is offered to connect one, until they ask
// not to be asked again.
void HistoireEngine::OfferConnection(int32_t nextChapterAbsoluteId) {
    Config* config = Config::GetInstance();
    // The first chapter never brings the offer, and neither does a configuration without
    // connection.
    if (!config || !config->FBConnectAvailable || nextChapterAbsoluteId <= 1) return;
    FBLinker* facebook = FBLinker::Instance();
    if (facebook && !facebook->GetUserId().empty()) return;
    AppleSignInManager* apple = AppleSignInManager::Instance();
    if (apple && apple->IsLogged()) return;
    if (MyPlayerPrefs::GetInt(KorvPlayerPrefs::PLAYER_DONT_ASK_CONNECT, 0) == 1) return;
    // Nothing waits for the answer: PlayChapterTransition goes straight on to the new-chapter
    // card.
    if (UI_Confirm* confirm = UI_Confirm::Instance())
        confirm->Display(UI_Confirm::CallbackEventHandler(&HistoireEngine::ShowAccountSettings),
                         UI_Confirm::CallbackEventHandler(&HistoireEngine::ConfirmNotConnecting),
                         i18n::Translate("EXPLI_CONNECTION"), i18n::Translate("CONNECT"),
                         i18n::Translate("CHAPTER_CONTINUE"));
}

void HistoireEngine::ShowAccountSettings() {
    if (UI_Settings* settings = UI_Settings::Instance()) settings->ShowAccount();
}

// Asks once more after the player chose to continue. Yes does nothing further, so the offer
// returns at the next chapter; the second button opens the account settings and the third stops
// the offers for good.
void HistoireEngine::ConfirmNotConnecting() {
    if (UI_PopupChoice* choice = UI_PopupChoice::Instance())
        choice->Display(nullptr, UI_PopupChoice::CallbackEventHandler(&HistoireEngine::ShowAccountSettings),
                        UI_PopupChoice::CallbackEventHandler(&HistoireEngine::DontAskConnectAgain),
                        i18n::Translate("EXPLI_CONNECTION_CONFIRM"), i18n::Translate("OUI"),
                        i18n::Translate("CONNECT"), i18n::Translate("DONT_ASK"));
}

void HistoireEngine::DontAskConnectAgain() {
    // OfferConnection tests for exactly this 1.
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_DONT_ASK_CONNECT, 1);
}

// These statics outlive the engine object, so without a reset one test would hand its attempts,
// card and recording to the next.
void HistoireEngine::ResetForTests() {
    _attemptConnexionCount = 0;
    _cardShownForScreen.clear();
    _recordForTests = false;
}

namespace {
// Its constructor registers the reset during static initialisation, so no other code has to call
// it.
const engine::RunReset runReset("HistoireEngine", engine::ResetStage::Game, &HistoireEngine::ResetForTests);
}  // namespace
