/*
 * Decides which kinds of log are open and builds the text of a log line. Each gate asks the build
 * settings for the test flag first and reads the service's own settings only when that is false.
 * In the editor a line's parts are wrapped in colour tags; elsewhere it is plain text. The service
 * creates itself on first need, and type names come from a cache shared under a lock.
 */
#include "framework/ConsoleLog.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/Application.h"
#include "framework/ConfigSettings.h"

engine::Ref<ConsoleLog> ConsoleLog::_instance;

namespace {
// Without a precision, to_chars writes the fewest digits that read back as the same value. A float
// is therefore narrowed first: 0.1f gives 0.1, while the same value kept as a double would give
// 0.10000000149011612.
std::string ShortestText(double v, bool isFloat) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = isFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                       : std::to_chars(buf, buf + sizeof buf, v);
    // to_chars adds no terminating zero, so the end of the text must come from res.ptr.
    return std::string(buf, res.ptr);
}

// Settings that are not there count as no test build.
bool TestBuild() {
    auto settings = ConfigSettings::Settings();
    return settings && settings->testBuild;
}
}  // namespace

LogText::LogText(float v) : _text(ShortestText(v, true)) {}
LogText::LogText(double v) : _text(ShortestText(v, false)) {}

ConsoleLog* ConsoleLog::Instance() {
    if (!_instance) {
        auto* go = engine::GameObject::Create("ConsoleLog");
        go->AddComponent<ConsoleLog>();  // Awake makes it the service
    }
    return _instance.get();
}

void ConsoleLog::Awake() {
    KorvMono::Awake();
    _instance = this;
    // Settings assigned before Awake are kept; otherwise the defaults leave all four gates open.
    if (!_consoleLogSettings) _consoleLogSettings = std::make_shared<ConsoleLogSettingsAsset>();
}

ConsoleLogSettingsAsset& ConsoleLog::Settings() {
    // Static because a reference to it is returned and must outlive the call.
    static ConsoleLogSettingsAsset defaults;
    ConsoleLog* log = Instance();
    return (log && log->_consoleLogSettings) ? *log->_consoleLogSettings : defaults;
}

bool ConsoleLog::EnableVerboseLogs() {
    return TestBuild() || Settings().enableVerbose;
}
bool ConsoleLog::EnableWarningLogs() {
    return TestBuild() || Settings().enableWarnings;
}
bool ConsoleLog::EnableErrorLogs() {
    return TestBuild() || Settings().enableErrors;
}
bool ConsoleLog::EnableTemporaryLogs() {
    return TestBuild() || Settings().enableTemporary;
}

std::string ConsoleLog::LogFormat(std::string_view className, const LogText& param, const LogText& value) {
    if (engine::Application::isEditor) {
        auto& colors = Settings().logsColorInfos;
        return "<color=" + colors.ClassColorHex() + ">" + std::string(className) +
               ":</color> <color=" + colors.ParameterColorHex() + ">" + param.str() +
               ":</color> <color=" + colors.ValueColorHex() + ">" + value.str() + "</color>";
    }
    std::string line;
    // The 4 is the two ": " separators.
    line.reserve(className.size() + param.str().size() + value.str().size() + 4);
    line.append(className).append(": ").append(param.str()).append(": ").append(value.str());
    return line;
}

std::string ConsoleLog::LogFormat(std::string_view className, const LogText& value) {
    if (engine::Application::isEditor) {
        auto& colors = Settings().logsColorInfos;
        return "<color=" + colors.ClassColorHex() + ">" + std::string(className) +
               ":</color> <color=" + colors.ValueColorHex() + ">" + value.str() + "</color>";
    }
    std::string line;
    line.reserve(className.size() + value.str().size() + 2);
    line.append(className).append(": ").append(value.str());
    return line;
}

const std::string& ConsoleLog::TypeName(const std::type_info& type) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::string> names;  // entries never move
    std::lock_guard lock(mutex);
    // Inserts an empty name only for a type not seen before, so demangling runs once per type.
    auto [it, added] = names.try_emplace(type);
    if (added) it->second = Demangle(type.name());
    // The reference is used after the lock is released; that holds because a filled entry is not
    // written again.
    return it->second;
}

std::string ConsoleLog::Demangle(const char* mangled) {
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && out) ? out : mangled;
    // The demangled text is allocated with malloc, so it is freed here after being copied; on
    // failure the pointer is null, which free accepts.
    std::free(out);
    return name;
}
