#pragma once
// The logging gate and line builder. Call sites test a gate, then build the line:
//   if (ConsoleLog::EnableVerboseLogs())
//       engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "label", value));
// Test builds open every gate without consulting the service.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "framework/ConsoleLogSettingsAsset.h"
#include "framework/KorvMono.h"

// A value as it appears in a log line: text as is, numbers and booleans in their usual text
// ("True"/"False"), nothing as the empty string.
class LogText {
public:
    LogText() = default;
    LogText(std::nullptr_t) {}
    LogText(const char* s) : _text(s ? s : "") {}
    LogText(std::string_view s) : _text(s) {}
    LogText(const std::string& s) : _text(s) {}
    LogText(bool b) : _text(b ? "True" : "False") {}
    LogText(int v) : _text(std::to_string(v)) {}
    LogText(long v) : _text(std::to_string(v)) {}
    LogText(long long v) : _text(std::to_string(v)) {}
    LogText(unsigned v) : _text(std::to_string(v)) {}
    LogText(unsigned long v) : _text(std::to_string(v)) {}
    LogText(unsigned long long v) : _text(std::to_string(v)) {}
    LogText(float v);
    LogText(double v);
    const std::string& str() const { return _text; }

private:
    std::string _text;
};

class ConsoleLog : public KorvMono {
public:
    static engine::Ref<ConsoleLog> _instance;
    std::shared_ptr<ConsoleLogSettingsAsset> _consoleLogSettings;

    static ConsoleLog* Instance();

    static bool EnableVerboseLogs();
    static bool EnableWarningLogs();
    static bool EnableErrorLogs();
    static bool EnableTemporaryLogs();

    static std::string LogFormat(std::string_view className, const LogText& param, const LogText& value);
    static std::string LogFormat(std::string_view className, const LogText& value);

    // The run-time type name of an object, as call sites pass it; demangled once per type.
    template <class T>
    static const std::string& TypeName(const T& obj) {
        return TypeName(typeid(obj));
    }
    static const std::string& TypeName(const std::type_info& type);
    static std::string Demangle(const char* mangled);

    static constexpr const char* EditorAssetPath = "content/ConsoleLogSettings";

    void Awake() override;

private:
    static ConsoleLogSettingsAsset& Settings();
};
