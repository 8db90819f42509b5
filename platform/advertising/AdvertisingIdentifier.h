#pragma once
// The device's advertising identifier. A desktop has none of its own: the stand-in answers with
// a scripted identifier (the all-zero one by default, tracking not allowed).
#include <functional>
#include <string>

namespace platform {

class AdvertisingIdentifier {
public:
    struct Answer {
        std::string id = "00000000-0000-0000-0000-000000000000";
        bool trackingEnabled = false;
        std::string error;
    };
    using Callback = std::function<void(const Answer&)>;

    // Answers on the calling (main) thread.
    static void Request(Callback callback);

    static void SetAnswer(Answer answer);
    static int RequestCount();
    static void ResetForTests();
};

}  // namespace platform
