#include "app/SnapshotWriter.h"

#include <cstdio>

#include "app/Covers.h"
#include "app/TerminalPresenter.h"
#include "engine/Camera.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ScreenCapture.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/render/Compositor.h"
#include "story/UI_Dialogue.h"
#include "ui/toolkit/KorvUI.h"

namespace quendal {

namespace {
std::string FileLabel(const std::string& name) {
    std::string out;
    for (char c : name) out += engine::IsAsciiLetterOrDigit(c) ? engine::ToLowerAscii(c) : '_';
    return out.empty() ? "screen" : out;
}

// What is drawn at `order` is hidden by a cover, by the walker's rule (app/Covers.h): the black
// panel laid over the story between scenes, or the story's loading panel over what is drawn
// beneath it (the first story screen, a popup the story's first reply opens).
bool GameCovered(int order) {
    return TerminalPresenter::HiddenFromAPicture(order);
}

// The screen whose object has this id; null when there is none.
KorvUI* ScreenWithId(uint64_t id) {
    for (KorvUI* ui : engine::GameObject::FindObjectsOfType<KorvUI>())
        if (ui->gameObject()->GetInstanceID() == id) return ui;
    return nullptr;
}

int DrawnAt(uint64_t id) {
    const KorvUI* ui = ScreenWithId(id);
    return ui ? CanvasOrder(ui->transform()) : scenes::kit::kBelowEveryLayer;
}

bool PartOfAnother(const TerminalPresenter::ScreenView& view) {
    return view.OnlyControls() && view.controls.size() <= 1 && !view.input;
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

void SnapshotWriter::WriteAll() {
    // What waits for the game to show, or to be on top again, is pictured then.
    std::erase_if(_pending, [this](const Pending& pending) {
        if (Behind(pending) || GameCovered(pending.order)) return false;
        Write(pending.label);
        return true;
    });
}

bool SnapshotWriter::Settled(const Pending& pending, float now) const {
    const float waited = now - pending.since;
    if (waited >= CoverLimit) return true;
    if (pending.story && !StoryAtRest()) return false;
    // What is still coming in (a button lit once the game server answers) is pictured once it
    // has, as the terminal lists it then.
    if (!pending.story && _arriving.count(pending.id)) return false;
    return (pending.story || waited >= PopupSettleSeconds) && !GameCovered(pending.order);
}

bool SnapshotWriter::StoryAtRest() const {
    if (_cameraMoving) return false;
    const UI_Dialogue* dialogue = UI_Dialogue::Instance();
    return !dialogue || engine::CanvasGroup::GroupAlpha(dialogue->gameObject()) >= 0.99f;
}

void SnapshotWriter::FollowCamera() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        _cameraMoving = false;
        return;
    }
    const engine::Vector3 at = camera->position();
    _cameraMoving = at.x != _cameraAt.x || at.y != _cameraAt.y || camera->orthographicSize != _cameraSize;
    _cameraAt = at;
    _cameraSize = camera->orthographicSize;
}

void SnapshotWriter::AfterFrame() {
    if (!_ready) return;
    FollowCamera();
    const float now = engine::Time::unscaledTime;
    std::map<uint64_t, std::string> popups;
    const auto& views = TerminalPresenter::Collect();
    // A popup that closes while behind another was never seen on top: it gets no picture.
    std::erase_if(_pending, [&](const Pending& pending) {
        return Behind(pending) && std::none_of(views.begin(), views.end(),
                                               [&](const auto& view) { return view.id == pending.id; });
    });
    _covered.clear();
    _arriving.clear();
    for (const auto& view : views) {
        if (view.covered) _covered.insert(view.id);
        if (view.arriving) _arriving.insert(view.id);
    }
    // A popup behind another counts its settling from when it is on top again.
    for (Pending& pending : _pending)
        if (Behind(pending)) pending.since = now;
    for (const auto& view : views) {
        if (view.story) {
            // One picture per story screen: its speaker, text and choices, once all are shown.
            std::string key = view.speaker + "\n" + view.text;
            for (const auto& control : view.controls) key += "\n" + control.label;
            if (view.input) key += "\n(input)";
            if (view.textDone && key != _storyTaken &&
                (!view.text.empty() || !view.controls.empty() || view.input)) {
                _storyTaken = key;
                WriteAll();
                // The input box's Confirm is no choice.
                _pending.push_back(Pending{view.Controls() > 0 ? "choice"
                                           : view.input        ? "input"
                                                               : "dialogue",
                                           now, true, 0});
            }
            continue;
        }
        if (PartOfAnother(view)) continue;
        const auto was = _popupsShown.find(view.id);
        if (view.arriving) {
            // Up already, it is no new popup once it has come: its picture waits for it.
            if (was != _popupsShown.end()) popups.emplace(view.id, was->second);
            continue;
        }
        std::string block = view.Render();
        const bool reopened = was != _popupsShown.end() && _reshown->count(view.id) && was->second != block;
        popups.emplace(view.id, std::move(block));
        if (was != _popupsShown.end() && !reopened) continue;
        Follow(view.id);
        // A part that comes after its screen (the shop's video offer, once its state is
        // answered) is in the screen's picture while that one waits.
        if (view.within && std::any_of(_pending.begin(), _pending.end(), [&view](const Pending& p) {
                return !p.story && p.screen == view.Outermost();
            }))
            continue;
        if (!_pending.empty() && _pending.back().since == now && !_pending.back().story &&
            !Behind(_pending.back())) {
            Pending& frame = _pending.back();
            if (const int order = DrawnAt(view.id); order > frame.order) {
                frame.label = view.name;
                frame.order = order;
                frame.id = view.id;
                frame.screen = view.Outermost();
            }
        } else {
            _pending.push_back(Pending{view.name, now, false, DrawnAt(view.id), view.id, view.Outermost()});
        }
    }
    _popupsShown = std::move(popups);
    _reshown->clear();
    // Popups that came out from under a cover together make one picture, as those that open
    // in one frame do.
    for (size_t i = 0; i < _pending.size(); ++i) {
        if (_pending[i].story || Behind(_pending[i])) continue;
        for (size_t j = i + 1; j < _pending.size();) {
            // By index: an erase moves the deque's elements.
            const Pending other = _pending[j];
            if (other.story || Behind(other) || other.since != _pending[i].since) {
                ++j;
                continue;
            }
            if (other.order > _pending[i].order) _pending[i] = other;
            _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(j));
        }
    }
    for (auto pending = _pending.begin(); pending != _pending.end();) {
        if (Behind(*pending)) {
            ++pending;
            continue;
        }
        if (!Settled(*pending, now)) break;
        Write(pending->label);
        pending = _pending.erase(pending);
    }
}

void SnapshotWriter::Follow(uint64_t id) {
    if (!_followed.insert(id).second) return;
    KorvUI* ui = ScreenWithId(id);
    if (!ui) return;
    // Held weakly: a screen that outlives the writer tells no one.
    ui->OnShowEvent += [reshown = std::weak_ptr(_reshown)](KorvUI* shown) {
        if (auto ids = reshown.lock()) ids->insert(shown->gameObject()->GetInstanceID());
    };
}

void SnapshotWriter::BeforeInput() {
    if (_ready) WriteAll();
}

}  // namespace quendal
