#pragma once
// The frame loop. One frame, in this order (a contract the game relies on):
//   1. time is sampled once from the clock (Time)
//   2. input queued since the last frame becomes this frame's input
//   3. a pending scene load is applied (old scene destroyed, new one built and woken)
//   4. Start of every behaviour that is active and enabled and has not started, in creation order
//   5. Update of every started, active and enabled behaviour, in creation order
//   6. web transfers advance; delayed calls and destructions that are due (DelayedCall); named messages
//   posted before this frame (ObjectMessage); routines waiting for
//   the next frame, frames, seconds, a condition or an operation
//   7. LateUpdate
//   8. routines waiting for the end of the frame, then screenshots asked for (ScreenCapture)
//   9. destroyed objects are freed
// Destroy and DestroyImmediate run OnDisable/OnDestroy at once and the object reads as absent
// at once; during the frame its memory is kept, and its entry stays in the lists (skipped),
// until step 9. A behaviour created during the frame gets its Start before its first Update.
// Only behaviours that have an Update (LateUpdate) are in that walk's list, and only those that
// may have become active and enabled since the last pass wait for a Start, so a frame costs the
// hooks it calls, not the objects that exist.
// The app runs the loop on a RealClock, or, unpaced, steps the ManualClock Reset leaves; tests
// step a ManualClock by hand. Every wait reads that clock: only a request to a peer on a socket
// takes wall time, and while one is out the tests that talk to it step frames of no game time,
// yielding the thread between them, so the game's timers stand still however long it takes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Time.h"

namespace engine {

class Behaviour;

class Engine {
public:
    // Destroys every scene, object and routine and starts over on a ManualClock at 0 with an
    // empty active scene. Registered scene builders are kept.
    static void Reset();
    static void UseClock(std::unique_ptr<Clock> clock);
    static ManualClock* manualClock();  // null when running on another clock

    static void RunFrame();
    // ManualClock helpers: advance then run frames.
    static void Step(double dt = 1.0 / 60.0);
    static void StepFrames(int frames, double dt = 1.0 / 60.0);
    // Runs frames of dt until `seconds` have passed (the last frame may be shorter).
    static void StepSeconds(double seconds, double dt = 1.0 / 60.0);

    // Every behaviour in creation order (engine internals and application broadcasts);
    // destroyed ones stay listed until they are freed.
    static std::vector<Behaviour*>& Behaviours();

    // Engine internals.
    // Lists a new behaviour, in the Update and LateUpdate walks when it has those hooks.
    static void Register(Behaviour* b, bool hasUpdate, bool hasLateUpdate);
    // The behaviour may have become active and enabled: its Start is asked at the next pass.
    static void QueueStart(Behaviour* b);
    // A behaviour was destroyed: the end of the frame drops destroyed ones from the lists.
    static void NoteDestroyed();
    // Drops destroyed behaviours from the walks (never during one); Behaviours() is the caller's.
    static void DropDestroyed();
    // End of the frame: drops destroyed behaviours from Behaviours() and the walks, if any died.
    static void ForgetDestroyed();
    static void ClearBehaviours();

private:
    static void RunStarts();
    template <bool Late>
    static void Walk();
    static bool StartsLater(const Behaviour* a, const Behaviour* b);
};

}  // namespace engine
