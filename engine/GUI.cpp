/*
 * Records draw calls for one pass and answers buttons from a queue of captions. RunPass empties
 * the record and calls OnGUI, and each draw stores the colour and depth current at that moment.
 * Presses survive a pass: a caption waits until some Button call takes it.
 */
#include "engine/GUI.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/RunReset.h"

namespace engine {

Color GUI::color = Color::white();
int GUI::depth = 0;
std::vector<GUI::DrawCall> GUI::_drawn;
std::vector<std::string> GUI::_pressed;

void GUI::DrawTexture(Rect position, std::shared_ptr<Sprite> texture) {
    _drawn.push_back({Kind::Texture, position, {}, std::move(texture), color, depth});
}

void GUI::Label(Rect position, std::string text) {
    _drawn.push_back({Kind::Label, position, std::move(text), nullptr, color, depth});
}

bool GUI::Button(Rect position, std::string text) {
    auto it = std::find(_pressed.begin(), _pressed.end(), text);
    bool pressed = it != _pressed.end();
    // Takes one entry only: a caption queued twice presses two Button calls, and of two buttons
    // with the same caption the first one called gets the press.
    if (pressed) _pressed.erase(it);
    _drawn.push_back({Kind::Button, position, std::move(text), nullptr, color, depth});
    return pressed;
}

void GUI::PressButton(std::string text) {
    _pressed.push_back(std::move(text));
}

void GUI::RunPass() {
    _drawn.clear();
    color = Color::white();
    depth = 0;
    // Handles taken first: a handler may create or destroy behaviours.
    detail::FreeHold hold;
    std::vector<Ref<Behaviour>> behaviours;
    for (Behaviour* b : Engine::Behaviours())
        if (dynamic_cast<IOnGUI*>(b)) behaviours.emplace_back(b);
    for (auto& b : behaviours) {
        // Checked just before the call, since an earlier OnGUI may have destroyed or disabled this
        // behaviour.
        if (!b || !b->isActiveAndEnabled()) continue;
        dynamic_cast<IOnGUI*>(b.get())->OnGUI();
    }
}

void GUI::ResetForTests() {
    _drawn.clear();
    _pressed.clear();
    color = Color::white();
    depth = 0;
}

}  // namespace engine

namespace {
const engine::RunReset runReset("engine::GUI", engine::ResetStage::Engine, &engine::GUI::ResetForTests);
}  // namespace
