#pragma once
// The control part of the native services library, for tests and the terminal front end: scripts
// what the library answers and reads back what it was asked. It opens the library from the
// native-library folder by itself, so a script can be given before the game loads it.
//
// A script is the library's own lines (see its interface), plus one line of ours:
//   library missing   the game's loadLibrary("varnservices") fails
#include <cstdint>
#include <string>
#include <vector>

namespace VarnServices {

class Control {
public:
    struct Push {
        std::string name;
        std::string json;
        int result = 0;
        friend bool operator==(const Push&, const Push&) = default;
    };
    struct Delivery {
        std::string name;
        std::string json;
        friend bool operator==(const Delivery&, const Delivery&) = default;
    };

    // False, with the reason, when the library cannot be opened or the script is wrong.
    static bool Script(const std::string& text, std::string* error = nullptr);
    // Calls made, in order: "initializeSdk", "configureSdk app=... start=...", "createSession ...",
    // "deleteSession", "pushEvent <name>", "popUnsentEvents", "changeState <n>", "getDeviceId".
    static std::vector<std::string> Calls();
    static std::vector<Push> Pushes();
    // What reached the service: accepted pushes, and handed-back events when a session opened.
    static std::vector<Delivery> Deliveries(size_t from = 0);
    static int64_t LiveHandles();
    // The library as first loaded: default answers, nothing unsent, an empty record (live
    // handles stay counted). A new run in the same process starts with it.
    static void Reset();
    static void ResetForTests() { Reset(); }
};

}  // namespace VarnServices
