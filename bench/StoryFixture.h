#pragma once
// What the story benchmarks share: a fresh run (every registered run-wide reset), a quiet log,
// the shipped content, the packaged settings with a signing key and one save, the game server's
// replies from memory, and the story scene as it ships.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "HistoireEngineTestSeam.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/RunReset.h"
#include "engine/Scene.h"
#include "engine/WebRequest.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "player/Energie.h"
#include "player/SavesManager.h"
#include "scenes/GlobalPopups.h"
#include "scenes/StoryScene.h"
#include "server/GetWWWCrypt.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"

namespace bench {

inline engine::Json Signed(engine::Json reply) {
    reply["chk"] = GetWWWCrypt::GetCheckSum(reply);
    return reply;
}

// The game server's replies from memory, answered at the next frame's poll as over the wire.
class CannedServer : public engine::WebTransport {
public:
    explicit CannedServer(std::function<std::string(const engine::WebRequest&)> reply)
        : _reply(std::move(reply)) {}
    std::unique_ptr<Call> Open(const engine::WebRequest& request) override {
        return std::make_unique<Canned>(_reply(request));
    }

private:
    struct Canned : Call {
        explicit Canned(std::string text) : body(std::move(text)) {}
        std::optional<Reply> Poll(double) override {
            Reply reply;
            reply.body = body;
            return reply;
        }
        std::string body;
    };
    std::function<std::string(const engine::WebRequest&)> _reply;
};

// A run as a new process starts it, on the shipped content and packaged settings, with save
// 100001 current; its end resets the run again.
struct Run {
    Run() {
        engine::RunReset::ResetAll();
        engine::Debug::SetSink([](engine::LogLevel, std::string_view) {});
        engine::Resources::SetContentRoot(std::string(QUENDAL_SOURCE_DIR) + "/content");
        auto settings = std::make_shared<ConfigSettingsAsset>();
        settings->bundleVersion = "1.2";
        settings->cryptoKey = "bench-signing-constant-30-char";
        settings->host = "http://127.0.0.1:9/";  // never reached: every reply is canned
        engine::Prefab::Register("ConfigSettings", [settings](engine::Transform* parent) {
            auto* go = engine::GameObject::Create("ConfigSettings(Clone)", parent);
            go->AddComponent<ConfigSettings>()->_settings = settings;
            return go;
        });
        ConfigSettings::Instance();
        SavesManager::Instance()->_currentSaveId = "100001";
    }
    ~Run() {
        engine::RunReset::ResetAll();
        engine::Debug::SetSink(nullptr);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
};

// The story scene as it ships, for a connected session whose replies `server` gives, on the
// position reply `screen`: the screen staged and two frames run.
inline HistoireEngine* OpenStory(std::function<std::string(const engine::WebRequest&)> server,
                                 const engine::Json& screen) {
    engine::WebRequest::SetTransport(std::make_shared<CannedServer>(std::move(server)));
    engine::SceneManager::RegisterScene("Main", [](engine::Scene& scene) {
        scenes::BuildGlobalPopups(scene);
        engine::GameObject::Create("Config")->AddComponent<Config>()->Connected = true;
        engine::GameObject::Create("Energie")->AddComponent<Energie>();
        scenes::BuildStoryScene(scene);
    });
    engine::SceneManager::LoadSceneImmediate("Main");
    engine::Engine::StepFrames(2);
    Progression::Instance()->CreateSeasonsAndStories(
        engine::Json{{"s0", {{"sl", {3}}, {"pg", {{100, 50, 0}}}}}});
    HistoireEngine* story = HistoireEngine::Instance.get();
    // Already on screen: the first screen's curtain and loader hiding are not measured.
    HistoireEngineTestSeam(story)._firstPhraseSession = false;
    story->ParseDictionary(screen);
    return story;
}

}  // namespace bench
