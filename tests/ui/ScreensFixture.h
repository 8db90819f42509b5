#pragma once
// The story scene's chapter screen and album as the scene builds them, over a story model built
// from a progress document, with the global popups and a story engine; no server unless a test
// serves one. Log lines are kept for the tests that read them.
#include <string>
#include <vector>

#include "../story/StoryFixture.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "framework/i18n.h"
#include "scenes/AlbumScreens.h"
#include "scenes/ChapterScreens.h"
#include "scenes/GlobalPopups.h"
#include "scenes/SpriteTemplates.h"
#include "story/HistoireEngine.h"
#include "ui/screens/UI_Album.h"
#include "ui/screens/UI_AlbumSecretScenes.h"
#include "ui/screens/UI_AlbumSecretScenesDiaporama.h"
#include "ui/screens/UI_Chapters.h"

class ScreensFixture : public StoryFixture {
protected:
    using State = KorvUI::DisplayStateAttribute;

    void SetUp() override {
        StoryFixture::SetUp();
        for (const char* folder : {"GAIN", "CHAPTERS", "SideStory"}) scenes::RegisterSpriteTemplates(folder);
        engine::SceneManager::RegisterScene("Main", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            engine::GameObject::Create("HistoireEngine")->AddComponent<HistoireEngine>();
            scenes::BuildChapterScreens();
            scenes::BuildAlbumScreens();
        });
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::Step();
        previousSink = engine::Debug::SetSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error) errors.emplace_back(text);
        });
    }
    void TearDown() override {
        engine::Debug::SetSink(previousSink);
        StoryFixture::TearDown();
    }

    static std::string T(const std::string& key) { return i18n::GetInstance()->getTranslation(key); }
    static bool Shown(const KorvUI* ui) { return ui && ui->DisplayState() == State::SHOWN; }
    // The names of the tabs under a tab bar, in order.
    static std::vector<std::string> TabNames(engine::Transform* bar) {
        std::vector<std::string> names;
        for (engine::Transform* tab : bar->children()) names.push_back(tab->gameObject()->name());
        return names;
    }
    bool Logged(const std::string& part) const {
        for (const auto& line : errors)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> errors;
    engine::Debug::Sink previousSink;
};
