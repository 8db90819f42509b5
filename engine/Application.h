#pragma once
// The application: frame rate, platform facts, and the lifecycle the platform reports
// (pause, focus, low memory, quit). Quit runs the quit path: OnApplicationQuit of every
// behaviour, the `quitting` event, stored preferences saved; the front end then stops.
#include <string>

#include "engine/Delegate.h"

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer };

class Application {
public:
    static int targetFrameRate;  // -1: platform default
    static bool isPlaying;
    static RuntimePlatform platform;
    static std::string version;  // application version: the package's, set when it loads ("1.0" until then)
    static std::string identifier;   // application identifier
    static std::string productName;  // the product's display name, "Quendal" by default
    static bool isEditor;

    static Event<> quitting;  // after every OnApplicationQuit
    static Event<> lowMemory;

    static void Quit();
    static bool QuitRequested() { return _quitRequested; }
    static void SetPaused(bool paused);
    static void SetFocused(bool focused);
    static void NotifyLowMemory();
    static void Reset();
    // Tests: Reset, and the platform facts back to their defaults too.
    static void ResetForTests();

private:
    static bool _quitRequested;
};

}  // namespace engine
