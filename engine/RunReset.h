#pragma once
// Run-wide state: the statics that outlive scenes, and so one run inside a process (a test, a
// benchmark's round). Each one registers, in the source file that defines it, the reset that
// returns it to how a new process finds it; ResetAll runs them all. A static and its
// registration link into a program together, so the list is whole for every program.
#include <string>
#include <vector>

namespace engine {

// The order of the resets: by stage, then by name within a stage.
enum class ResetStage {
    Scenes,     // first: the objects' OnDestroy hooks still meet the state they lived with
    Transport,  // after the scenes: nothing waits on the web transport then
    Engine,
    Bridge,    // the native bridge, before the stand-ins that define their classes in it
    Platform,  // the platform stand-ins
    Game,
};

class RunReset {
public:
    using Function = void (*)();

    // Registers a reset; a file-scope object in the source file of the static it resets. The
    // name says whose state it is.
    RunReset(const char* name, ResetStage stage, Function reset);
    RunReset(const RunReset&) = delete;
    RunReset& operator=(const RunReset&) = delete;

    // Every registered reset, in order.
    static void ResetAll();
    // The registered names, in the order they run.
    static std::vector<std::string> Names();
};

}  // namespace engine
