#pragma once
// The engine's log: information, warning and error lines. Lines go to one sink
// (standard error by default); the terminal presenter and tests replace it. Listeners hear
// every line as well, whatever the sink: each hears the lines written on the thread that added
// it, after the sink, so game code listening on the main thread never runs on a worker. A line
// written by a listener is not heard again.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Delegate.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Debug {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Replaces the sink and returns the previous one; an empty sink restores standard error.
    static Sink SetSink(Sink sink);

    using Listener = Delegate<void(LogLevel, std::string_view)>;
    static void AddListener(Listener listener);
    // Removes the first entry equal to `listener`.
    static void RemoveListener(const Listener& listener);
};

// Captures every line written while it lives (tests); restores the previous sink after.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    bool Contains(std::string_view part) const;
    size_t Count(std::string_view part) const;
    size_t CountLevel(LogLevel level) const;
    std::string All() const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<Line> _lines;
    Debug::Sink _previous;
};

}  // namespace engine
