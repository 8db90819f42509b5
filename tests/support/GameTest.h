#pragma once
// Fixture for game code: a fresh engine and build settings held in memory (no content folder).
// Requests go to the test transport, offline until a test serves them (InProcessGameServer) or
// puts them back on the wire (StartGameServer).
#include <functional>
#include <memory>

#include "EngineTest.h"
#include "framework/ConfigSettingsAsset.h"

namespace testsupport {

class GameTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames of 1/60 s until the condition holds: for work that waits on the in-process
    // server, whose answers come in game time. False when `maxFrames` pass first.
    bool StepFramesUntil(const std::function<bool()>& condition, int maxFrames = 600);
    // Loads the scene of the popups every screen shares (alert, confirm, back key) and runs the
    // frame that starts it: the popups are reachable from then on.
    static void LoadGlobalPopups();
    // Runs frames until the condition holds: for work that waits on a loopback peer, whose
    // answer takes wall time. While a request is on the network the frames pass no game time, so
    // the game's timers stand still however long the peer takes; otherwise each is 1/60 s. False
    // when `limitMs` of wall time pass first (a guard against a peer that never answers).
    bool StepUntil(const std::function<bool()>& condition, int limitMs = 5000);
    // Frames of no game time until the condition holds: for an answer that comes from outside
    // the frames (a worker thread, a peer on a socket), so the game's timers stand still while
    // it comes. False when `limitMs` of wall time pass first.
    static bool AwaitOutside(const std::function<bool()>& condition, int limitMs = 5000);

    // The settings the next ConfigSettings holder is made with; edit before first use.
    std::shared_ptr<ConfigSettingsAsset> settings;
};

}  // namespace testsupport
