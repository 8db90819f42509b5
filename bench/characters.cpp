// One keyed-difference step of the characters: four layered characters of 150 leaves each stay
// in their slots and every one changes expression, so each leaf runs the keyword rule. Beside it,
// a bare pass that switches the same 600 leaves off and on. Targets: the step within 10 times the
// bare pass, and under 1 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/RunReset.h"
#include "engine/SpriteRenderer.h"
#include "stage/CharactersController.h"

namespace {

constexpr int kCharacters = 4;
constexpr int kGroups = 5;
constexpr int kLeavesPerGroup = 30;  // 150 leaves a character
constexpr int kExpressions = 10;

// "CH/c<n>": a layered image of five groups (bodies, mouths, ...) whose leaves each belong to
// one of ten expressions, "part<g>-e<k>".
void RegisterLayered(const std::string& name) {
    engine::Prefab::Register("CH/" + name, [name](engine::Transform* parent) {
        auto* go = engine::GameObject::Create(name, parent);
        auto* psd = engine::GameObject::Create(name + "_psd", go->transform());
        for (int g = 0; g < kGroups; ++g) {
            auto* group = engine::GameObject::Create("group" + std::to_string(g), psd->transform());
            for (int i = 0; i < kLeavesPerGroup; ++i) {
                auto* leaf = engine::GameObject::Create("part" + std::to_string(g) + "_" + std::to_string(i) +
                                                            "-e" + std::to_string(i % kExpressions),
                                                        group->transform());
                leaf->AddComponent<engine::SpriteRenderer>();
            }
        }
        go->AddComponent<CharacterInstance>();
        return go;
    });
}

std::vector<SceneryParameters> Row(int expression) {
    std::vector<SceneryParameters> slots;
    for (int c = 0; c < kCharacters; ++c) {
        SceneryParameters slot;
        slot.id = c + 1;
        slot.name = "c" + std::to_string(c) + "_e" + std::to_string((expression + c) % kExpressions);
        slot.x = -3.0f + 2.0f * c;
        slots.push_back(slot);
    }
    return slots;
}

struct Stage {
    Stage() {
        engine::RunReset::ResetAll();
        engine::Debug::SetSink([](engine::LogLevel, std::string_view) {});
        for (int c = 0; c < kCharacters; ++c) RegisterLayered("c" + std::to_string(c));
        CharactersController::Instance()->LoadCharacters(Row(0));
        engine::Engine::Step();
    }
    ~Stage() {
        engine::RunReset::ResetAll();
        engine::Debug::SetSink(nullptr);
    }
};

void BM_CharactersExpressionStep(benchmark::State& state) {
    Stage stage;
    int expression = 0;
    for (auto _ : state) {
        expression = (expression + 1) % kExpressions;
        CharactersController::Instance()->LoadCharacters(Row(expression));
    }
    if (CharactersController::Instance()->_dict.size() != kCharacters)
        state.SkipWithError("characters were remade");
}
BENCHMARK(BM_CharactersExpressionStep)->Unit(benchmark::kMicrosecond);

void BM_BareLeafPass(benchmark::State& state) {
    Stage stage;
    std::vector<engine::GameObject*> leaves;
    for (CharacterInstance* character : CharactersController::Instance()->ListCharactersInstances())
        for (auto* renderer : character->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
            leaves.push_back(renderer->gameObject());
    if (leaves.size() != size_t{kCharacters} * kGroups * kLeavesPerGroup)
        state.SkipWithError("unexpected leaf count");
    int expression = 0;
    for (auto _ : state) {
        expression = (expression + 1) % kExpressions;
        for (auto* leaf : leaves) leaf->SetActive(false);
        for (size_t i = 0; i < leaves.size(); ++i)
            leaves[i]->SetActive(static_cast<int>(i) % kExpressions == expression);
    }
}
BENCHMARK(BM_BareLeafPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
