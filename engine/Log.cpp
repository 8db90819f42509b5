#include "engine/Log.h"

#include <cstdio>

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
        return;
    }
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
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
