#include "app/InputGate.h"

#include <algorithm>
#include <charconv>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/WebRequest.h"
#include "platform/ads/AdMediation.h"
#include "story/HistoireEngine.h"

namespace quendal {

Command InputGate::Parse(const std::string& raw) {
    const std::string_view line = engine::Trim(raw);
    Command c;
    if (line.empty()) return c;
    if (line == "q") {
        c.action = Command::Action::Quit;
    } else if (line == "b") {
        c.action = Command::Action::Back;
    } else if (line == "s") {
        c.action = Command::Action::Key;
        c.key = 's';
    } else if (line.size() <= 3 &&
               std::all_of(line.begin(), line.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        c.action = Command::Action::Button;
        std::from_chars(line.data(), line.data() + line.size(), c.button);
    } else {
        c.action = Command::Action::Text;
        c.text = raw;
    }
    return c;
}

bool InputGate::Busy() {
    // A launch from the home screen waiting for its start gate is a scene load about to begin.
    // Asked every frame: the home screen is looked for again only when objects changed.
    if (ObjectsChangedSince(_homeLookedAt)) _home = engine::GameObject::FindObjectOfType<Accueil>();
    Accueil* home = _home.get();
    // A full-screen ad takes the input until it closes.
    return engine::WebRequest::InFlight() > 0 || engine::SceneManager::HasPendingLoad() ||
           (home && home->LaunchPending()) || platform::AdMediation::AdOnScreen();
}

const ScreenView* InputGate::TapTarget(const std::vector<ScreenView>& shown) {
    // The topmost screen that answers a tap: the one drawn last, wherever it is listed.
    const ScreenView* top = nullptr;
    for (const ScreenView& v : shown)
        if (!v.covered && !v.numbersOnly && (v.tap || v.Controls() > 0) && (!top || v.drawn >= top->drawn))
            top = &v;
    if (!top) return nullptr;
    if (top->tap) return top;
    // A part of a screen (a tab, a page, a switch inside it) is tapped only when the screen and
    // its parts hold no other control: an Enter on the settings flips none of their switches.
    size_t controls = 0;
    for (const auto& view : shown)
        if (!view.covered && view.Outermost() == top->Outermost()) controls += view.Controls();
    return controls == 1 ? top : nullptr;
}

bool InputGate::Takes(const Command* command) {
    if (Busy()) return false;
    const auto& views = _walker.Collect();
    // A popup takes its answer once its buttons have come in, so a line typed ahead for the
    // gained-image card closes it rather than opening the zoom.
    if (std::any_of(views.begin(), views.end(), [](auto& v) { return v.arriving; })) return false;
    // A story step in flight, or a screen not yet up, leaves taps on the dialogue box to the
    // row before: a line typed ahead waits for the next screen, and so do the screens drawn
    // beneath the box (the menus beside it). Popups shown meanwhile (a new-chapter card, an
    // image card) still take it.
    HistoireEngine* story = HistoireEngine::Instance.get();
    const bool stepping = story && !story->TakesTap();
    // In drawing order: the views before the story box are beneath it, and take a line only
    // while the box itself would take a tap (not between a choice and its step).
    auto box = std::find_if(views.begin(), views.end(), [](auto& v) { return v.story; });
    bool beneath = box != views.end() && (stepping || !box->tap);
    std::vector<const ScreenView*> open;  // the views that may take a line now
    for (const auto& view : views) {
        if (view.story) beneath = false;
        bool takes = !view.covered && (!view.controls.empty() || view.input || (view.story && view.tap));
        if (takes && !(view.story && stepping) && !beneath) open.push_back(&view);
    }
    auto isOpen = [&](const ScreenView* view) {
        return std::find(open.begin(), open.end(), view) != open.end();
    };
    // A line waits until a screen can take its kind: a tap a screen that answers taps, a
    // number a button of that number, text an input field.
    using Action = Command::Action;
    auto live = [](const ScreenView& view, size_t entry) {
        return view.controls[entry].control && view.controls[entry].control->IsInteractable();
    };
    switch (command ? command->action : Action::Back) {
        case Action::Tap: {
            const ScreenView* top = TapTarget(views);
            return top && isOpen(top) && (top->tap || top->Controls() == 1);
        }
        case Action::Button:
            if (command->button == 0) return _stage.MuteButton() != nullptr;
            return std::any_of(open.begin(), open.end(), [&](const ScreenView* view) {
                // A greyed button waits too: a player waits for it to light up.
                const std::optional<size_t> entry = view->Entry(command->button);
                return entry && (live(*view, *entry) || view->IsLink(*entry) || view->IsPlainTap(*entry));
            });
        case Action::Key:
            return std::any_of(open.begin(), open.end(), [&](const ScreenView* view) {
                const std::optional<size_t> entry = view->KeyEntry(command->key);
                return entry && live(*view, *entry);
            });
        case Action::Text:
            return std::any_of(open.begin(), open.end(), [](const ScreenView* view) { return view->input; });
        default:
            return !open.empty();
    }
}

}  // namespace quendal
