/*
 * Places the support view's native bar and connects its two buttons. Start sizes the bar from its
 * height, and the two public setters share one search through the direct children, which attaches
 * the callback and reveals the button. A missing button is logged and otherwise ignored.
 */
#include "services/support/NavBarScript.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"

void NavBarScript::Start() {
    SetMargins(0, 0, 0, height);
}

// Right and bottom are negated because offsets are measured from the anchors. With the default
// height of 45, Start gives a minimum y of -46 and a maximum y of 0, one unit more than the
// height.
void NavBarScript::SetMargins(int left, int top, int right, int bottom) {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) return;
    rect->SetOffsetMin({static_cast<float>(left), static_cast<float>(-(bottom + 1))});
    rect->SetOffsetMax({static_cast<float>(-right), static_cast<float>(top)});
}

// A child with the right name but no button is passed over and the search goes on. The callback is
// moved only just before returning, so it is never used after the move. Listeners are added with
// +=, so a second call for the same child adds to the first.
bool NavBarScript::SetListener(const char* child, std::function<void()> callback) {
    for (engine::Transform* t : transform()->children()) {
        engine::GameObject* go = t->gameObject();
        if (go->name() != child) continue;
        auto* button = go->GetComponent<engine::Button>();
        if (!button) continue;
        button->onClick += engine::Delegate<void()>(std::move(callback));
        go->SetActive(true);
        return true;
    }
    return false;
}

void NavBarScript::SetBackListener(std::function<void()> callback) {
    if (!SetListener("Back", std::move(callback)))
        engine::Debug::Log("Trying to set a Back listener, but no back button present");
}

void NavBarScript::SetExitListener(std::function<void()> callback) {
    if (!SetListener("Exit", std::move(callback)))
        engine::Debug::Log("Trying to set a Exit listener, but no exit button present");
}
