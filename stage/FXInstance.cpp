/*
 * Builds one effect from its prefab, holds its parameters as text pairs and reacts to quality
 * changes. Create makes the copy, checks for the component and hands the list to SetParameters,
 * which parses it and calls the virtual ApplyParameters; overrides read the values there through
 * the typed getters, which also cover a missing key. Between Awake and OnDestroy the effect
 * listens to Performance, and until an exit begins a quality event switches the object and applies
 * the same parameters again.
 */
#include "stage/FXInstance.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/ColorUtility.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Text.h"
#include "framework/ConsoleLog.h"
#include "framework/MathAndConversions.h"
#include "framework/Performance.h"

namespace {
using engine::Split;

std::string Clean(std::string_view text) {
    return engine::ToLowerAscii(std::string(engine::Trim(text)));
}

std::string OneDecimal(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(v));
    return buffer;
}
}  // namespace

// Compares with the unset values, so "speed=1" written out counts as no parameter.
bool FXInstance::FXParameters::HasParameters() const {
    return speed != 1 || density != 1 || layer.has_value() || !(color == engine::Color::white()) ||
           !(position == engine::Vector3{0, 0, 0}) || opacity != NoOpacity || time != 1;
}

std::string FXInstance::FXParameters::ToString() const {
    if (!HasParameters()) return "";
    std::vector<std::string> entries;
    if (speed != 1) entries.push_back("speed=" + LogText(speed).str());
    if (density != 1) entries.push_back("density=" + LogText(density).str());
    if (time != 1) entries.push_back("time=" + LogText(time).str());
    if (layer) entries.push_back("layer=" + *layer);
    if (!(color == engine::Color::white()))
        entries.push_back("color=#" + engine::ColorUtility::ToHtmlStringRGB(color));
    if (!(position == engine::Vector3{0, 0, 0}))
        entries.push_back("position=(" + OneDecimal(position.x) + ", " + OneDecimal(position.y) + ", " +
                          OneDecimal(position.z) + ")");
    if (opacity != NoOpacity) entries.push_back("opacity=" + LogText(opacity).str());
    std::string text = "(";
    for (size_t i = 0; i < entries.size(); ++i) text += (i ? "," : "") + entries[i];
    return text + ")";
}

FXInstance* FXInstance::Create(std::string name, const std::string& parameters, engine::Transform* parent) {
    name = std::string(engine::Trim(name));
    // The part before the first "_" picks the prefab: "rain_2" loads "Scenery/FX/rain". Without a
    // "_", find gives npos and substr keeps the whole name.
    const std::string templateName = name.substr(0, name.find('_'));
    const std::string path = TemplateFolder + templateName;
    if (!engine::Prefab::Exists(path)) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(
                ConsoleLog::LogFormat("FXInstance", "FX prefab could not be found", templateName));
        return nullptr;
    }
    engine::GameObject* copy = engine::Prefab::Instantiate(path, parent);
    if (!copy) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(
                ConsoleLog::LogFormat("FXInstance", "FX prefab could not be found", templateName));
        return nullptr;
    }
    auto* effect = copy->GetComponent<FXInstance>();
    if (!effect) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(
                ConsoleLog::LogFormat("FXInstance", "FX script could not be found", name));
        // The copy already exists under parent, so it has to be removed before the failure is
        // returned.
        engine::Object::Destroy(copy);
        return nullptr;
    }
    // The ID goes in first, so that ApplyParameters, called from SetParameters, already sees it.
    effect->_fxID = name;
    effect->SetParameters(parameters);
    copy->set_name(name);
    return effect;
}

std::map<std::string, std::string> FXInstance::ParseParameters(const std::string& text) {
    std::map<std::string, std::string> out;
    std::string list;
    // Drops parentheses wherever they stand, including the closing one that FXController leaves
    // on: "speed=2,density=3)" becomes two pairs. The split at "," below is why a position
    // separates its numbers with "|".
    for (char c : text)
        if (c != '(' && c != ')') list += c;
    list = std::string(engine::Trim(list));
    if (list.empty()) return out;
    for (const std::string& piece : Split(list, ',')) {
        auto pair = Split(piece, '=');
        if (pair.size() != 2) continue;
        out.emplace(Clean(pair[0]), Clean(pair[1]));  // emplace keeps the first value of a key
    }
    return out;
}

std::string FXInstance::GetLayerSorting(const std::optional<std::string>& layer) {
    const std::string value = layer ? engine::ToLowerAscii(*layer) : "";
    if (value == "ch") return "CH_FX";
    if (value == "fg") return "FG_FX";
    return "BG_FX";
}

void FXInstance::SetParameters(const std::string& parameters) {
    // Replaces the whole map and merges nothing: going from "speed=2,density=3" to "speed=4" takes
    // density back to its default.
    _parameters = ParseParameters(parameters);
    ApplyParameters();
}

void FXInstance::Destroy() {
    engine::Object::Destroy(gameObject());
}

// The subscription is held from Awake to OnDestroy, whether or not the object is active, so an
// effect switched off at LOW still hears of a later HIGH and comes back. AUTO switches it off too.
void FXInstance::OnPerformanceQualityChangedEventHandler(PerformanceQuality quality) {
    if (_exiting) return;
    _currentQuality = quality;
    gameObject()->SetActive(quality == PerformanceQuality::MEDIUM || quality == PerformanceQuality::HIGH);
    ApplyParameters();
}

float FXInstance::GetFloatParameter(std::string parameterName, float defaultParameter) {
    auto it = _parameters.find(engine::ToLowerAscii(parameterName));  // the name is logged below
    if (it != _parameters.end()) return MathAndConversions::FloatParse(it->second);
    if (_debugLogs && ConsoleLog::EnableErrorLogs())
        engine::Debug::LogError(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this),
                                                      "Could not find parameter name", parameterName));
    return defaultParameter;
}

std::optional<std::string> FXInstance::GetStringParameter(std::string parameterName) {
    auto it = _parameters.find(engine::ToLowerAscii(std::move(parameterName)));
    if (it == _parameters.end()) return std::nullopt;
    return it->second;
}

engine::Color FXInstance::GetColorParameter(std::string parameterName, engine::Color defaultColor) {
    auto it = _parameters.find(engine::ToLowerAscii(std::move(parameterName)));
    if (it == _parameters.end()) return defaultColor;
    // Parsed into a local copy, so whatever a failed parse leaves in it never reaches the caller.
    engine::Color color = defaultColor;
    if (!engine::ColorUtility::TryParseHtmlString(it->second, color)) return defaultColor;
    return color;
}

engine::Vector3 FXInstance::GetVector3Parameter(std::string parameterName) {
    auto value = GetStringParameter(std::move(parameterName));
    if (!value) return {0, 0, 0};
    std::string cleaned;
    for (char c : *value)
        if (c != '(' && c != ')') cleaned += c;
    // "position=3|4" gives (3, 4, 0). A count of parts other than two, as in "3|4|5", gives the
    // origin.
    auto parts = Split(cleaned, '|');
    if (parts.size() != 2) return {0, 0, 0};
    return {MathAndConversions::FloatParse(parts[0]), MathAndConversions::FloatParse(parts[1]), 0};
}

void FXInstance::Awake() {
    KorvMono::Awake();
    Performance::Instance()->OnPerformanceQualityChangedEvent +=
        Performance::FPSCheckCallback::Bind(this, &FXInstance::OnPerformanceQualityChangedEventHandler);
    _subscribed = true;
    // With AUTO saved, the effect starts hidden and waits for an event with MEDIUM or HIGH.
    if (Performance::GetSavedQualityOnPlayerPrefs() == PerformanceQuality::AUTO)
        gameObject()->SetActive(false);
}

void FXInstance::OnDestroy() {
    if (_subscribed)
        if (Performance* performance = Performance::_instance.get())
            performance->OnPerformanceQualityChangedEvent -= Performance::FPSCheckCallback::Bind(
                this, &FXInstance::OnPerformanceQualityChangedEventHandler);
    _subscribed = false;
    KorvMono::OnDestroy();
}
