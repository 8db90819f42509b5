#include "scenes/SceneObjects.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/RichText.h"
#include "ui/toolkit/SafeArea.h"
#include "ui/toolkit/SafeAreaInverter.h"

namespace scenes {

engine::GameObject* UiObject(const std::string& name, engine::Transform* parent) {
    auto* go = engine::GameObject::Create(name, parent);
    go->AddComponent<engine::RectTransform>();
    return go;
}

engine::RectTransform* Stretch(engine::GameObject* go) {
    auto* r = go->GetComponent<engine::RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    return r;
}

engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 anchor, engine::Vector2 position,
                             engine::Vector2 size) {
    auto* r = go->GetComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = anchor;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return r;
}

engine::GameObject* CanvasObject(const std::string& name, int sortingOrder) {
    auto* go = UiObject(name, nullptr);
    Stretch(go);
    go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return go;
}

engine::GameObject* ScreenCanvas(const std::string& name, int sortingOrder, const std::string& panelName) {
    auto* panel = UiObject(panelName, CanvasObject(name, sortingOrder)->transform());
    Stretch(panel);
    panel->AddComponent<SafeArea>();
    return panel;
}

void CoverWholeScreen(engine::GameObject* go) {
    go->AddComponent<SafeAreaInverter>();
}

void DrawAt(engine::GameObject* go, int sortingOrder) {
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = sortingOrder;
}

std::shared_ptr<engine::Sprite> UiSprite(const std::string& name) {
    return engine::Resources::LoadSprite("Sprites/UI/" + name);
}

namespace {
constexpr float kPadding = 50;
constexpr float kSpacing = 28;
const engine::Vector2 kButtonSize{600, 110};
const engine::Color kPanelColor{0.09f, 0.13f, 0.21f, 0.96f};

void Place(engine::RectTransform* r, float top, engine::Vector2 size) {
    r->anchorMin = r->anchorMax = {0.5f, 1};
    r->pivot = {0.5f, 1};
    r->anchoredPosition = {0, -top};
    r->sizeDelta = size;
}
}  // namespace

void Column(engine::GameObject* panel, engine::Vector2 size) {
    auto* rect = panel->GetComponent<engine::RectTransform>();
    if (!rect) return;
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = size;
    if (auto* image = panel->GetComponent<engine::Image>(); image && !image->sprite)
        image->color = kPanelColor;
    float top = kPadding;
    const float width = size.x - 2 * kPadding;
    for (engine::Transform* child : panel->transform()->children()) {
        engine::GameObject* go = child->gameObject();
        auto* r = go->GetComponent<engine::RectTransform>();
        if (!r) continue;
        if (go->GetComponent<engine::Button>()) {
            if (auto* image = go->GetComponent<engine::Image>(); image && !image->sprite)
                image->sprite = UiSprite("button");
            for (auto* label : go->GetComponentsInChildren<engine::RichText>(true)) {
                label->alignment = engine::TextAlignmentOptions::Center;
                Stretch(label->gameObject());
            }
            Place(r, top, kButtonSize);
            top += kButtonSize.y + kSpacing;
        } else if (auto* label = go->GetComponent<engine::RichText>()) {
            label->alignment = engine::TextAlignmentOptions::Top;
            float height = label->fontSize * 4.5f;
            Place(r, top, {width, height});
            top += height + kSpacing;
        } else if (go->GetComponent<engine::Image>()) {
            if (auto* image = go->GetComponent<engine::Image>()) image->preserveAspect = true;
            Place(r, top, {width, width});
            top += width + kSpacing;
        }
    }
}

}  // namespace scenes
