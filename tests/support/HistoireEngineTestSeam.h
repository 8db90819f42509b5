#pragma once
// The story engine's own state, for the tests and benchmarks that stand the story where no tap
// reaches cheaply (a step already in flight, a screen already shown, a countdown near its
// trigger) or read a flag or counter the game never shows. Everything else goes through the
// engine's operations and queries.
#include <cstdint>
#include <memory>

#include "story/HistoireEngine.h"

struct HistoireEngineTestSeam {
    explicit HistoireEngineTestSeam(HistoireEngine* engine) : HistoireEngineTestSeam(*engine) {}
    explicit HistoireEngineTestSeam(HistoireEngine& engine)
        : nextInProgress(engine.nextInProgress),
          _currentDBRow(engine._currentDBRow),
          _previousDBRow(engine._previousDBRow),
          _firstPhraseSession(engine._firstPhraseSession),
          _secretSceneOnNext(engine._secretSceneOnNext),
          _secretSceneImageUnlockedInSession(engine._secretSceneImageUnlockedInSession),
          _secretSceneNumberOfNextCount(engine._secretSceneNumberOfNextCount),
          _secretSceneNumberOfNextBeforeRater(engine._secretSceneNumberOfNextBeforeRater),
          _nextChapterInProgress(engine._nextChapterInProgress),
          _nextSceneInProgress(engine._nextSceneInProgress),
          _tutorialInProgress(engine._tutorialInProgress),
          _totalNextCountForInterstitial(engine._totalNextCountForInterstitial),
          PopupNewChapitre(engine.PopupNewChapitre) {}

    bool& nextInProgress;
    std::shared_ptr<HistoireDBRow>& _currentDBRow;
    std::shared_ptr<HistoireDBRow>& _previousDBRow;
    bool& _firstPhraseSession;
    bool& _secretSceneOnNext;
    bool& _secretSceneImageUnlockedInSession;
    int32_t& _secretSceneNumberOfNextCount;
    const int32_t& _secretSceneNumberOfNextBeforeRater;
    bool& _nextChapterInProgress;
    bool& _nextSceneInProgress;
    const bool& _tutorialInProgress;
    int32_t& _totalNextCountForInterstitial;
    const engine::Ref<engine::GameObject>& PopupNewChapitre;

    // Failed first loads in a row, for the whole run.
    static int32_t AttemptConnexionCount() { return HistoireEngine::_attemptConnexionCount; }
};
