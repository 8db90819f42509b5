/*
 * Rebuilds one text from two sources: the story's current row, read at once, and the scores, which
 * arrive later from the server. Start subscribes to new screens and schedules a first refresh;
 * each refresh sends a request and redraws, and the reply redraws again.
 */
#include "debug/UI_DebugMenuCurrentStatusWindow.h"

#include <charconv>

#include "framework/ConfigSettings.h"
#include "framework/ExtensionMethods.h"
#include "framework/KorvCoroutine.h"
#include "server/ServerRequest.h"
#include "story/HistoireDBRow.h"
#include "story/HistoireEngine.h"

namespace {
// The whole text must be a number that fits: "12" gives 12, while "12a", "+5", an empty text and
// an overflowing value all give 0.
int32_t ReadInt32(const std::string& text) {
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

// A string is returned bare, because dump would put quotes around it.
std::string ValueText(const engine::Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}
}  // namespace

std::string UI_DebugMenuCurrentStatusWindow::ColorTag(int32_t value) {
    if (value < 0) return "<color=#ff6f52>";
    if (value > 0) return "<color=#80ff52>";
    return "<color=#FFFFFF>";
}

void UI_DebugMenuCurrentStatusWindow::Start() {
    UI_SelectionWindow::Start();
    auto settings = ConfigSettings::Settings();
    if (!settings || !settings->testBuild) return;
    _score.clear();
    _strBuilder.clear();
    _story = HistoireEngine::Instance;
    if (_story) {
        _story->OnNewScreenEvent +=
            engine::Delegate<void()>::Bind(this, &UI_DebugMenuCurrentStatusWindow::OnNewScreenHandler);
        // Remembers that the handler was bound, so OnDestroy removes it only if Start got this
        // far.
        _subscribed = true;
    }
    KorvCoroutine::Start(FirstRefresh());
}

void UI_DebugMenuCurrentStatusWindow::OnDestroy() {
    if (_subscribed && _story)
        _story->OnNewScreenEvent -=
            engine::Delegate<void()>::Bind(this, &UI_DebugMenuCurrentStatusWindow::OnNewScreenHandler);
    UI_SelectionWindow::OnDestroy();
}

engine::Routine UI_DebugMenuCurrentStatusWindow::FirstRefresh() {
    co_await engine::WaitForSeconds{1};
    OnNewScreenHandler();
}

void UI_DebugMenuCurrentStatusWindow::OnNewScreenHandler() {
    if (_story) _currentDBRow = _story->CurrentScreenDBRow();
    const uint64_t number = ++_requestNumber;
    // Captured so that a reply arriving after the page is gone can be dropped.
    engine::Ref<UI_DebugMenuCurrentStatusWindow> self(this);
    ServerRequest::Score().Post(GetWWWCrypt::CallbackEventHandler([self, number](const engine::Json& reply) {
                                    if (self) self->OnScoreReply(number, reply);
                                }),
                                nullptr);
    // Shows the new position without waiting; the scores stay those of the last accepted reply
    // until OnScoreReply redraws.
    RefreshText();
}

void UI_DebugMenuCurrentStatusWindow::OnScoreReply(uint64_t number, const engine::Json& reply) {
    if (number <= _shownRequestNumber) return;
    _shownRequestNumber = number;
    std::string text = "0";
    if (reply.is_object()) {
        auto found = reply.find("score");
        if (found != reply.end()) text = ValueText(*found);
    }
    _score.clear();
    // The score may come as an object or as a string holding one; both are text by now and are
    // parsed alike. A missing score leaves "0", which is no object, so the list ends up empty.
    auto parsed = engine::ParseJson(text);
    if (parsed && parsed->is_object())
        for (auto it = parsed->begin(); it != parsed->end(); ++it) _score[it.key()] = ValueText(it.value());
    RefreshText();
}

void UI_DebugMenuCurrentStatusWindow::RefreshText() {
    if (!_label) return;
    _strBuilder.clear();
    _strBuilder += "<b>Influence</b>\n";
    for (const auto& [key, value] : _score) {
        std::string name = key;
        ExtensionMethods::Replace(name, "_", "default");
        _strBuilder += "   ";
        // Colour and number both come from ReadInt32, so a value that can't be read shows as a
        // white 0.
        _strBuilder += ColorTag(ReadInt32(value));
        _strBuilder += name;
        _strBuilder += " : ";
        _strBuilder += std::to_string(ReadInt32(value));
        _strBuilder += "</color>\n";
    }
    _strBuilder += "\n<b>Timecode : </b>";
    if (_currentDBRow) {
        const HistoireDBRow& row = *_currentDBRow;
        _strBuilder += "   <color=#f7d797>" + std::to_string(row._CHAPITRE) + "</color>_<color=#f7ea97>" +
                       std::to_string(row._SCENE) + "</color>_<color=#e9fc90>" + std::to_string(row._PHRASE) +
                       "</color>\n\n";
        // The row's text form: its debug view, one "NAME : value" line each.
        engine::Json view = _currentDBRow->ToStringDictionary();
        for (auto it = view.begin(); it != view.end(); ++it)
            _strBuilder += it.key() + " : " + ValueText(it.value()) + "\n";
    }
    _label->text = _strBuilder;
}
