#pragma once
// Fixture of the story model: the gained-image list counts as already asked for, so nothing
// goes to a server unless a test says so; story engines record what they are asked.
#include "GameTest.h"
#include "player/SavesManager.h"
#include "story/Chapter.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"
#include "story/Season.h"
#include "story/SecretScene.h"
#include "story/SideStory.h"

class StoryFixture : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        HistoireEngine::RecordForTests(true);
        StoryDefaults();
    }
    static void StoryDefaults() {
        SecretScene::_updatedFromServer = true;
        SavesManager::Instance()->_currentSaveId = "save1";
    }
    // The story model as a new process has it, inside one test.
    static void ResetStoryState() {
        Progression::ResetForTests();
        Season::ResetForTests();
        Chapter::ResetForTests();
        SecretScene::ResetForTests();
        SideStory::ResetForTests();
        StoryDefaults();
    }
    Progression* Build(const engine::Json& document) {
        Progression* progression = Progression::Instance();
        progression->CreateSeasonsAndStories(document);
        return progression;
    }
    static std::vector<int32_t> AbsoluteIds(const Season& season) {
        std::vector<int32_t> ids;
        for (const auto& c : season.Chapters()) ids.push_back(c->AbsoluteConfigId());
        return ids;
    }
    static std::vector<int32_t> RelativeIds(const Season& season) {
        std::vector<int32_t> ids;
        for (const auto& c : season.Chapters()) ids.push_back(c->RelativeSeasonId());
        return ids;
    }
    static std::vector<int32_t> Range(int32_t from, int32_t to) {
        std::vector<int32_t> out;
        for (int32_t i = from; i <= to; ++i) out.push_back(i);
        return out;
    }
};
