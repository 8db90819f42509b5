#include "engine/Log.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <thread>

namespace engine {
namespace {
// The sink in use and the calls of it under way. A replaced sink is called no more once
// SetSink returns, so a sink may capture an object that dies right after (a test's capture).
// Never destroyed: a worker may still log while the process exits.
struct SinkState {
    std::mutex mutex;
    std::condition_variable idle;
    std::shared_ptr<const Debug::Sink> sink;
};
SinkState& State() {
    static SinkState* state = new SinkState;
    return *state;
}
// The sinks whose calls this thread is inside: a sink that logs, or replaces the sink, must not
// wait for its own call.
thread_local std::vector<const Debug::Sink*> t_inSink;

struct ListenerEntry {
    Debug::Listener listener;
    std::thread::id thread;
};
std::vector<ListenerEntry>& Listeners() {
    static auto* listeners = new std::vector<ListenerEntry>;
    return *listeners;
}
thread_local bool t_inListener = false;

void Notify(LogLevel level, std::string_view text) {
    if (t_inListener) return;
    std::vector<Debug::Listener> heard;
    {
        std::lock_guard lock(State().mutex);
        const auto self = std::this_thread::get_id();
        for (const auto& entry : Listeners())
            if (entry.thread == self) heard.push_back(entry.listener);
    }
    if (heard.empty()) return;
    t_inListener = true;
    for (const auto& listener : heard) listener(level, text);
    t_inListener = false;
}

void WriteToSink(LogLevel level, std::string_view text) {
    SinkState& state = State();
    std::shared_ptr<const Debug::Sink> sink;
    {
        std::lock_guard lock(state.mutex);
        sink = state.sink;
    }
    if (sink) {
        struct Release {
            SinkState& state;
            std::shared_ptr<const Debug::Sink>& sink;
            ~Release() {
                t_inSink.pop_back();
                {
                    std::lock_guard lock(state.mutex);
                    sink.reset();
                }
                state.idle.notify_all();
            }
        } release{state, sink};
        t_inSink.push_back(sink.get());
        (*sink)(level, text);
        return;
    }
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}
}  // namespace

void Debug::Log(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Debug::LogWarning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Debug::LogError(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Debug::Write(LogLevel level, std::string_view text) {
    WriteToSink(level, text);
    Notify(level, text);
}

void Debug::AddListener(Listener listener) {
    std::lock_guard lock(State().mutex);
    Listeners().push_back({std::move(listener), std::this_thread::get_id()});
}

void Debug::RemoveListener(const Listener& listener) {
    std::lock_guard lock(State().mutex);
    auto& listeners = Listeners();
    for (auto it = listeners.begin(); it != listeners.end(); ++it)
        if (it->listener == listener) {
            listeners.erase(it);
            return;
        }
}

Debug::Sink Debug::SetSink(Sink sink) {
    SinkState& state = State();
    std::unique_lock lock(state.mutex);
    std::shared_ptr<const Sink> previous = std::move(state.sink);
    if (sink) state.sink = std::make_shared<const Sink>(std::move(sink));
    // Every other call of the previous sink ends before it is handed back; calls this thread is
    // inside (a sink replacing itself) hold it too and are not awaited.
    if (previous) {
        const long own = std::count(t_inSink.begin(), t_inSink.end(), previous.get());
        state.idle.wait(lock, [&] { return previous.use_count() <= 1 + own; });
    }
    return previous ? *previous : Sink();
}

LogCapture::LogCapture() {
    _previous = Debug::SetSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(_mutex);
        _lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Debug::SetSink(std::move(_previous));
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

bool LogCapture::Contains(std::string_view part) const {
    return Count(part) > 0;
}

size_t LogCapture::Count(std::string_view part) const {
    std::lock_guard lock(_mutex);
    size_t n = 0;
    for (const auto& line : _lines)
        if (line.text.find(part) != std::string::npos) ++n;
    return n;
}

size_t LogCapture::CountLevel(LogLevel level) const {
    std::lock_guard lock(_mutex);
    size_t n = 0;
    for (const auto& line : _lines)
        if (line.level == level) ++n;
    return n;
}

std::string LogCapture::All() const {
    std::lock_guard lock(_mutex);
    std::string all;
    for (const auto& line : _lines) {
        all += line.text;
        all += '\n';
    }
    return all;
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

}  // namespace engine
