// An idle frame of the story scene as it ships, the screen fully shown and waiting for a tap:
// the frame alone, and the frame with the terminal presenter showing it, as `quendal play` runs
// them. The presenter should add little: it walks the screens only when something on them
// changed, and an idle frame changes nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/TerminalPresenter.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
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

namespace {
using engine::Json;

Json Signed(Json reply) {
    reply["chk"] = GetWWWCrypt::GetCheckSum(reply);
    return reply;
}

// A screen with a speaker, two characters, a background, a sound and an effect.
Json Screen() {
    Json row{{"chapitre", "1"},
             {"scene", "1"},
             {"phrase", "1"},
             {"next", "2"},
             {"text", "The lantern swung twice before anyone answered the knock at the door."},
             {"pnj", "Maren"},
             {"type", ""},
             {"pnjspeaking", "1"},
             {"pnj1img", "maren"},
             {"pnj1x", "-2.5"},
             {"pnj3img", "tomas"},
             {"pnj3x", "2.5"},
             {"bg1img", "harbour_night"},
             {"fx", "rain"},
             {"sound1", "harbour"},
             {"cameratranslate", "0|1"}};
    return Signed(Json{{"ok", "1"},
                       {"chapitre", "1"},
                       {"scene", "1"},
                       {"phrase", "1"},
                       {"phrase2", "0"},
                       {"type", "normal"},
                       {"info", engine::DumpJson(row)}});
}

// Every request answered at once with an accepted, empty reply: an idle frame sends none.
class QuietServer : public engine::WebTransport {
public:
    std::unique_ptr<Call> Open(const engine::WebRequest&) override { return std::make_unique<Ok>(); }

private:
    struct Ok : Call {
        std::optional<Reply> Poll(double) override {
            Reply reply;
            reply.body = engine::DumpJson(Signed(Json{{"ok", "1"}}));
            return reply;
        }
    };
};

// The story scene with its first screen fully shown.
struct ShownStory {
    ShownStory() {
        engine::Engine::Reset();
        engine::Application::Reset();
        engine::Debug::SetSink([](engine::LogLevel, std::string_view) {});
        engine::Resources::SetContentRoot(std::string(QUENDAL_SOURCE_DIR) + "/content");
        auto settings = std::make_shared<ConfigSettingsAsset>();
        settings->bundleVersion = "1.2";
        settings->cryptoKey = "bench-signing-constant-30-char";
        settings->host = "http://127.0.0.1:9/";  // never reached
        engine::Prefab::Register("ConfigSettings", [settings](engine::Transform* parent) {
            auto* go = engine::GameObject::Create("ConfigSettings(Clone)", parent);
            go->AddComponent<ConfigSettings>()->_settings = settings;
            return go;
        });
        ConfigSettings::Instance();
        SavesManager::Instance()->_currentSaveId = "100001";
        engine::WebRequest::SetTransport(std::make_shared<QuietServer>());
        engine::SceneManager::RegisterScene("Main", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            engine::GameObject::Create("Config")->AddComponent<Config>()->Connected = true;
            engine::GameObject::Create("Energie")->AddComponent<Energie>();
            scenes::BuildStoryScene(scene);
        });
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::StepFrames(2);
        Progression::Instance()->CreateSeasonsAndStories(Json{{"s0", {{"sl", {3}}, {"pg", {{100, 50, 0}}}}}});
        HistoireEngine* story = HistoireEngine::Instance.get();
        story->_firstPhraseSession = false;
        story->ParseDictionary(Screen());
        engine::Engine::StepSeconds(8);  // the typewriter done, the fades over
    }
    ~ShownStory() {
        engine::WebRequest::SetTransport(nullptr);
        engine::Engine::Reset();
        engine::Prefab::Clear();
        engine::Debug::SetSink(nullptr);
    }
};

void BM_IdleFrame(benchmark::State& state) {
    ShownStory scene;
    for (auto _ : state) engine::Engine::Step();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameWithPresenter(benchmark::State& state) {
    ShownStory scene;
    std::ostream discard(nullptr);
    quendal::TerminalPresenter presenter(discard, false);
    engine::Engine::Step();
    presenter.Present();
    const uint64_t walks = quendal::TerminalPresenter::Walks();
    for (auto _ : state) {
        engine::Engine::Step();
        presenter.Present();
    }
    state.counters["walks/frame"] =
        benchmark::Counter(static_cast<double>(quendal::TerminalPresenter::Walks() - walks) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_IdleFrameWithPresenter)->Unit(benchmark::kMicrosecond);

// What the presenter adds to each idle frame, alone: the frame's own cost falls as the engine's
// walks get cheaper, and this is what the ratio above will then be made of.
void BM_PresenterOnAnIdleFrame(benchmark::State& state) {
    ShownStory scene;
    std::ostream discard(nullptr);
    quendal::TerminalPresenter presenter(discard, false);
    engine::Engine::Step();
    presenter.Present();
    for (auto _ : state) presenter.Present();
}
BENCHMARK(BM_PresenterOnAnIdleFrame)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
