#include "app/SnapshotWriter.h"

#include <cctype>
#include <cstdio>

#include "app/TerminalPresenter.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ScreenCapture.h"
#include "engine/Time.h"
#include "engine/render/Compositor.h"
#include "story/UI_TransitionPanel.h"

namespace quendal {

namespace {
std::string FileLabel(const std::string& name) {
    std::string out;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        out += std::isalnum(u) ? static_cast<char>(std::tolower(u)) : '_';
    }
    return out.empty() ? "screen" : out;
}

// The black panel laid over the story between scenes is up or still fading.
bool TransitionUp() {
    UI_TransitionPanel* panel = UI_TransitionPanel::Instance();
    if (!panel || !panel->gameObject()->activeInHierarchy()) return false;
    return panel->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN ||
           engine::CanvasGroup::GroupAlpha(panel->gameObject()) > 0.01f;
}

bool PartOfAnother(const TerminalPresenter::ScreenView& view) {
    return view.lines.empty() && view.buttons.size() <= 1 && !view.input;
}
}  // namespace

SnapshotWriter::SnapshotWriter(std::filesystem::path folder) : _folder(std::move(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    _ready = std::filesystem::is_directory(_folder, ec);
}

void SnapshotWriter::Write(const std::string& label) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d-", ++_count);
    auto picture = engine::render::Compositor::Render(Width, Height);
    engine::ScreenCapture::WritePng(*picture, _folder / (number + FileLabel(label) + ".png"));
}

void SnapshotWriter::AfterFrame() {
    if (!_ready) return;
    const float now = engine::Time::unscaledTime;
    std::set<uint64_t> popups;
    for (const auto& view : TerminalPresenter::Collect()) {
        if (view.story) {
            // One picture per story screen: its speaker, text and choices, once all are shown.
            std::string key = view.speaker + "\n" + view.text;
            for (const auto& label : view.buttonLabels) key += "\n" + label;
            if (view.input) key += "\n(input)";
            if (view.textDone && key != _storyTaken &&
                (!view.text.empty() || !view.buttons.empty() || view.input)) {
                _storyTaken = key;
                if (_pending) Write(_pending->label);
                _pending = Pending{!view.buttons.empty() ? "choice"
                                   : view.input          ? "input"
                                                         : "dialogue",
                                   now, true};
            }
            continue;
        }
        if (PartOfAnother(view)) continue;
        popups.insert(view.id);
        if (!_popupsShown.count(view.id)) {
            // Screens that open in the same frame (a shop and its rows) make one picture, named
            // after the first.
            if (_pending && _pending->since == now && !_pending->story) continue;
            if (_pending) Write(_pending->label);
            _pending = Pending{view.name, now, false};
        }
    }
    _popupsShown = std::move(popups);
    if (!_pending) return;
    const float waited = now - _pending->since;
    const bool settled =
        _pending->story ? !TransitionUp() || waited >= StorySettleLimit : waited >= PopupSettleSeconds;
    if (settled) {
        Write(_pending->label);
        _pending.reset();
    }
}

void SnapshotWriter::BeforeInput() {
    if (!_ready || !_pending) return;
    Write(_pending->label);
    _pending.reset();
}

}  // namespace quendal
