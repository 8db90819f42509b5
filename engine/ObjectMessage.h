#pragma once
// Named messages to a scene object: a text argument for a method named by text, sent to the
// active object of that name. Components that answer such messages derive from
// MessageReceiver; every live receiver on the object is asked, in component order. Native
// plug-ins report this way. Post queues a message for the next frame's routine phase, so a
// report never runs inside the call that caused it.
#include <cstddef>
#include <functional>
#include <string>

namespace engine {

class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    // True when the method is one this receiver answers.
    virtual bool OnMessage(const std::string& method, const std::string& argument) = 0;
};

class ObjectMessage {
public:
    // Now; false when no active object of that name has a receiver answering the method.
    static bool Send(const std::string& objectName, const std::string& method, const std::string& argument);
    // In the next frame, after the delayed calls; dropped quietly when nobody answers then, or
    // when `stillWanted` (given) says the sender is gone by then.
    static void Post(std::string objectName, std::string method, std::string argument,
                     std::function<bool()> stillWanted = {});
    // The engine's frame: delivers what was posted before this frame.
    static void DeliverPosted();
    static size_t Pending();
    static void ResetForTests();
};

}  // namespace engine
