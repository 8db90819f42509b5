#pragma once
// The story engine of the scene "Main". This half fetches the story position, plays one screen
// once a position reply has filled the row store (its row found, tokens replaced, its image
// collected, the stage driven in a fixed order, the dialogue box refreshed, a secret-scene offer
// armed), keeps the story tokens and reloads the whole story. Taps reach it through the entry
// points below; deciding and sending a step is the next-step half, which StartNextStep stands
// in for until then.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Json.h"
#include "framework/KorvMono.h"
#include "story/HistoireDB.h"

class HistoireEngine : public KorvMono {
public:
    using GainImageCallback = engine::Delegate<void(bool)>;

    static constexpr const char* ScreenRoutineName = "CallbackLoadAndPlayScreen";
    static constexpr const char* ReloadRoutineName = "ReloadSceneCoroutine";
    static constexpr float FirstScreenTimeBeforeOut = 4;
    static constexpr float ImageCardCloseDelay = 0.5f;

    static engine::Ref<HistoireEngine> Instance;
    static HistoireEngine* GetInstance() { return Instance.get(); }

    // Failed first loads in a row, for the whole run; the third sends the player home.
    static int32_t _attemptConnexionCount;
    static constexpr int32_t _attemptConnexionCountMax = 3;

    std::shared_ptr<HistoireDB> _histoireDB;
    std::shared_ptr<HistoireDBRow> _currentDBRow;
    std::shared_ptr<HistoireDBRow> _previousDBRow;
    bool _secretSceneOnNext = false;
    bool _secretSceneImageUnlockedInSession = false;
    int32_t _secretSceneNumberOfNextCount = 0;
    bool _nextChapterInProgress = false;
    bool _nextSceneInProgress = false;
    // Scene data: the camera that takes the shake message, the parent of the foreground layers.
    engine::Ref<engine::GameObject> MainCamera;
    engine::Ref<engine::GameObject> Foregrounds;
    engine::Ref<engine::GameObject> FG1;
    engine::Ref<engine::GameObject> FG2;
    engine::Ref<engine::GameObject> FG3;
    engine::Ref<engine::GameObject> FG4;
    // The only guard against overlapping story steps.
    bool nextInProgress = false;
    bool _firstPhraseSession = true;
    engine::Event<> OnReloadEvent;

    std::shared_ptr<HistoireDBRow> CurrentScreenDBRow() const { return _currentDBRow; }

    // Asks the server for the current position ("histoire_progress") and plays it.
    void LoadAndPlayScreen();
    // Applies a position reply and starts the screen routine when it brought rows.
    void ParseDictionary(engine::Json reply);
    engine::Routine CallbackLoadAndPlayScreen();
    engine::Routine GainImage(std::shared_ptr<HistoireDBRow> row, GainImageCallback callback);
    engine::Routine OnCloseImageGainPopupHandler(GainImageCallback callback);
    void LoadScenery(std::shared_ptr<HistoireDBRow> row);
    void LaunchEffects(engine::GameObject* layer, std::string fade, std::string translation, float x,
                       float y);

    std::shared_ptr<HistoireDBRow> ReplaceTokens(std::shared_ptr<HistoireDBRow> row);
    static std::string ReplaceTokensInString(const std::string& text);
    void SaveInput(std::string varName, std::string varValue);
    void LoadTokens();
    void LoadTokens_local();

    // "viral", "time", "input", "cutscene" or "dialogue" for the row of a position; none, with
    // "Main" reloaded, when there is no such row.
    std::optional<std::string> GetScreenType(int32_t chapter, int32_t scene, int32_t phrase);
    // Some character stays or enters on screen.
    static bool HasCharactersOnThisScreen(const std::shared_ptr<HistoireDBRow>& row);

    // Tap entry points of the dialogue box.
    void ClickOnPnjTexte();
    void ClickOnChoix(int pid);
    void ClickTimer(int32_t phraseId);
    void SubmitInputPnjTexte();

    // Applies a jump reply ("chapter_set") and shows its screen.
    void SetANewPhrase(engine::Json reply);
    // Fetches and shows the position of the now current story.
    void Reload();

    // What was asked so far.
    std::vector<engine::Json> _newPhrases;
    int _reloadCount = 0;
    // The next values each step was asked with, until the next-step half sends them.
    std::vector<std::string> _stepRequests;
    // The last screen routine found no row for its position.
    bool _screenRowMissing = false;
    int _sceneTransitionHides = 0;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine ReloadSceneCoroutine();
    void OnLoadAndPlayScreenReply(const engine::Json& reply);
    void OnLoadAndPlayScreenError();
    void OnGainImageDone(bool value);
    void StartNextStep();
    void HideSceneTransition();
    engine::Ref<engine::GameObject>& ForegroundSlot(int slot);

    bool _gainImageCalledBack = false;
    uint64_t _screenGeneration = 0;
};
