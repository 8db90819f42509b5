/*
 * Two triggers, a tap in Update and the delay counted in FixedUpdate, lead to the same coroutine,
 * PlayNextScene; _startingNextScene, which it raises before its first wait, keeps them from
 * starting it again.
 */
#include "framework/AutoSwitchScene.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvCoroutine.h"

void AutoSwitchScene::Start() {
    KorvMono::Start();
    if (_monoScriptForAnimation) _monoScriptForAnimation->ManualStart();
}

void AutoSwitchScene::Update() {
    // Runs as many fixed steps as Advance grants for the frame's time, so _playSince grows in
    // equal amounts.
    for (int steps = _fixedStep.Advance(engine::Time::deltaTime); steps > 0; --steps) FixedUpdate();
    KorvMono::Update();
    if (engine::Input::GetMouseButtonDown(0) && !_startingNextScene) KorvCoroutine::Start(PlayNextScene());
}

void AutoSwitchScene::FixedUpdate() {
    _playSince += engine::FixedStep::fixedDeltaTime;
    if (_playSince >= _startDelay && !_startingNextScene) KorvCoroutine::Start(PlayNextScene());
}

engine::Routine AutoSwitchScene::PlayNextScene() {
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat("AutoSwitchScene", "Starting next scene", _nextScene));
    _startingNextScene = true;
    if (_monoScriptForAnimation) _monoScriptForAnimation->ManualStop();
    co_await engine::WaitForSeconds{_stopDelay};
    engine::SceneManager::LoadScene(_nextScene);
}
