#pragma once
// Fixture: a fresh engine on a manual clock and a fresh process's run-wide state for every
// test (RunState.h), and its log captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunState.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::LogCapture log;
};

// Records each lifecycle call as "<name>.<Hook>" in a shared list.
class Recorder : public engine::Behaviour {
public:
    Recorder() = default;
    Recorder(std::vector<std::string>* sink, std::string name) : calls(sink), label(std::move(name)) {}
    std::vector<std::string>* calls = nullptr;
    std::string label = "r";

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const std::string& what) {
        if (calls) calls->push_back(label + "." + what);
    }
};

}  // namespace testsupport
