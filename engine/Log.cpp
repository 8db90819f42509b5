#include "engine/Log.h"

#include <cstdio>
#include <thread>

namespace engine {
namespace {
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}
Debug::Sink& CurrentSink() {
    static Debug::Sink sink;
    return sink;
}

struct ListenerEntry {
    Debug::Listener listener;
    std::thread::id thread;
};
std::vector<ListenerEntry>& Listeners() {
    static std::vector<ListenerEntry> listeners;
    return listeners;
}
thread_local bool inListener = false;

void Notify(LogLevel level, std::string_view text) {
    if (inListener) return;
    std::vector<Debug::Listener> heard;
    {
        std::lock_guard lock(SinkMutex());
        const auto self = std::this_thread::get_id();
        for (const auto& entry : Listeners())
            if (entry.thread == self) heard.push_back(entry.listener);
    }
    if (heard.empty()) return;
    inListener = true;
    for (const auto& listener : heard) listener(level, text);
    inListener = false;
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
    Sink sink;
    {
        std::lock_guard lock(SinkMutex());
        sink = CurrentSink();
    }
    if (sink) {
        sink(level, text);
    } else {
        const char* prefix = level == LogLevel::Error     ? "error: "
                             : level == LogLevel::Warning ? "warning: "
                                                          : "";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
    Notify(level, text);
}

void Debug::AddListener(Listener listener) {
    std::lock_guard lock(SinkMutex());
    Listeners().push_back({std::move(listener), std::this_thread::get_id()});
}

void Debug::RemoveListener(const Listener& listener) {
    std::lock_guard lock(SinkMutex());
    auto& listeners = Listeners();
    for (auto it = listeners.begin(); it != listeners.end(); ++it)
        if (it->listener == listener) {
            listeners.erase(it);
            return;
        }
}

Debug::Sink Debug::SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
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
