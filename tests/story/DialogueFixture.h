#pragma once
// The story scene as it ships (global popups, story engine, stage camera, dialogue box, card and
// fade panel), with a save profile and position replies built from row objects.
#include <string>

#include "HistoireEngineTestSeam.h"
#include "StoryFixture.h"
#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "framework/Config.h"
#include "scenes/GlobalPopups.h"
#include "scenes/StoryScene.h"
#include "stage/SpriteController.h"
#include "stage/StageCalls.h"
#include "story/DialogueController.h"
#include "story/HistoireEngine.h"
#include "story/UI_Dialogue.h"

class DialogueFixture : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        settings->testBuild = false;
        engine::SceneManager::RegisterScene("Main", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            // Connected, with no energy service: a tap that reaches the spend goes no further.
            engine::GameObject::Create("Config")->AddComponent<Config>()->Connected = true;
            scenes::BuildStoryScene(scene);
        });
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::Step();
        story = HistoireEngine::Instance.get();
        dialogue = UI_Dialogue::Instance();
        dialogue->_typeWriterCharsPerSecond = 20;
    }

    static engine::Json Row(int phrase, engine::Json columns = engine::Json::object()) {
        engine::Json row = {{"chapitre", "1"},
                            {"scene", "1"},
                            {"phrase", std::to_string(phrase)},
                            {"next", std::to_string(phrase + 1)},
                            {"type", ""},
                            {"pnj", ""},
                            {"text", ""}};
        for (auto it = columns.begin(); it != columns.end(); ++it) row[it.key()] = it.value();
        return row;
    }
    // The position reply of phrase `phrase` holding `info` (and a second choice row).
    static engine::Json Reply(int phrase, const engine::Json& info, const engine::Json* alternative = nullptr,
                              int phrase2 = 0) {
        engine::Json reply = {{"ok", "1"},
                              {"chapitre", "1"},
                              {"scene", "1"},
                              {"phrase", std::to_string(phrase)},
                              {"phrase2", std::to_string(phrase2)},
                              {"info", engine::DumpJson(info)}};
        if (alternative) reply["alternative"] = engine::DumpJson(*alternative);
        return reply;
    }
    void Play(int phrase, engine::Json columns = engine::Json::object()) {
        story->ParseDictionary(Reply(phrase, Row(phrase, std::move(columns))));
    }
    void SetToken(const std::string& name, const std::string& value) {
        SavesManager::Instance()->GetCurrentActiveProfile()->GetTokens().Set(name, value);
    }
    // The engine's own state, for a case no tap reaches cheaply.
    HistoireEngineTestSeam Seam() const { return HistoireEngineTestSeam(story); }
    std::string MainText() const { return dialogue->_mainDialogue->_label->text; }
    bool MainShown() const {
        return dialogue->_mainDialogue->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN;
    }

    HistoireEngine* story = nullptr;
    UI_Dialogue* dialogue = nullptr;
};
