/*
 * Start launches a routine that waits briefly, starts the scene load and copies its progress into
 * `progress` once a frame; OnGUI reads that field as the opacity of a full-screen texture.
 */
#include "framework/Preloader.h"

#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

void Preloader::Start() {
    StartCoroutine(Load());
}

engine::Routine Preloader::Load() {
    co_await engine::WaitForSeconds{0.5f};
    auto op = engine::SceneManager::LoadSceneAsync(lvlName);
    while (!op->IsDone()) {
        progress = op->Progress();
        co_await engine::NextFrame{};
    }
}

void Preloader::OnGUI() {
    engine::GUI::color.a = progress * static_cast<float>(fadeDir);
    // The depth goes in before the draw call it applies to.
    engine::GUI::depth = depth;
    engine::GUI::DrawTexture(
        {0, 0, static_cast<float>(engine::Device::Width()), static_cast<float>(engine::Device::Height())},
        fadeTexture);
}
