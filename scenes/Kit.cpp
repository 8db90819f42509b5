/*
 * Builds the pieces screens are made of, such as labels, buttons, switches, panels, scrolling
 * lists and tab strips, and places them in their parents. The builders hand back what they made,
 * often still unsized, and the caller places it with the anchoring functions or leaves it to
 * Stack, which turns a panel's children into a centred column. Stack measures with the panel's
 * current width, so a panel needs its width before it is stacked. Containers whose children change
 * at run time carry a LiveLayout component, which repeats the layout in LateUpdate and rests while
 * the container is faded out.
 */
#include "scenes/Kit.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/Toggle.h"
#include "framework/MyLocalize.h"
#include "framework/i18n.h"
#include "ui/toolkit/HorizontalScrollToSelected.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/ReadingMark.h"

namespace scenes::kit {

using engine::GameObject;
using engine::Transform;

namespace {
// A container laid out each frame while it can be seen. Most screens of a scene are hidden,
// faded out to nothing, and what changes in them shows only once they show: their containers
// rest while a fade group above them is at alpha 0, and are laid out at once when a screen above
// them shows, before its first frame is drawn or read.
class LiveLayout : public engine::Behaviour {
public:
    // Final, so that a derived layout can't skip the resting check; it supplies LayOut alone.
    void LateUpdate() final {
        if (Resting()) return;
        LayOut();
    }
    // Runs from LateUpdate and also straight from a screen's show event, where the resting check
    // is bypassed. An implementation must therefore stand being run twice in a frame, and while
    // the group above is still at alpha 0.
    virtual void LayOut() = 0;

private:
    // One transparent group anywhere on the way up is enough to rest. The groups are remembered,
    // but their alpha and enabled state are read afresh on each call, so a fade is noticed without
    // a new lookup.
    bool Resting() {
        // Looked up again only when it was moved to another parent.
        if (const uint64_t now = engine::Object::ChangeCount(); now != _lookedAt) {
            // While the engine's change count stands still, even the walk up the parents is
            // skipped.
            _lookedAt = now;
            if (!SameParents()) LookUp();
        }
        // A destroyed group leaves an empty reference and a disabled one hides nothing, so neither
        // makes the container rest.
        return std::any_of(_fades.begin(), _fades.end(), [](const engine::Ref<engine::CanvasGroup>& fade) {
            return fade && fade->enabled() && fade->alpha <= 0;
        });
    }

    // Compares the chain from this object up to the root with the remembered one. The stored
    // pointers are only compared, never followed, so one left over from a destroyed parent does no
    // harm here.
    bool SameParents() const {
        size_t i = 0;
        for (const Transform* t = transform(); t; t = t->parent(), ++i)
            if (i >= _parents.size() || _parents[i] != t) return false;
        // Catches a chain that became shorter: with three remembered and two found, each of the
        // two may match, yet i ends at 2 and not 3.
        return i == _parents.size();
    }

    // The fade groups above it, and the screens whose show lays it out.
    void LookUp() {
        // Parents and fades are rebuilt from nothing, while _heard is kept, since the
        // subscriptions made earlier still stand.
        _parents.clear();
        _fades.clear();
        bool parentsCount = true;  // until a group that ignores the groups above it
        for (Transform* t = transform(); t; t = t->parent()) {
            _parents.push_back(t);
            GameObject* go = t->gameObject();
            for (auto* group : go->GetComponents<engine::CanvasGroup>()) {
                // Added before its own ignore flag is looked at: a group that ignores its parents
                // still fades what is below it, and only the groups further up stop counting.
                if (parentsCount) _fades.emplace_back(group);
                parentsCount = parentsCount && !(group->enabled() && group->ignoreParentGroups);
            }
            auto* screen = go->GetComponent<KorvUI>();
            // A screen already listened to is passed over; without this, each move to another
            // parent would add one more handler to it and lay the container out several times per
            // show.
            if (!screen || std::find(_heard.begin(), _heard.end(), go->GetInstanceID()) != _heard.end())
                continue;
            _heard.push_back(go->GetInstanceID());
            // The handler holds a Ref and not a bare this, because the screen may outlive the
            // container; once the container is gone the handler does nothing.
            screen->OnShowEvent += [self = engine::Ref<LiveLayout>(this)](KorvUI*) {
                if (LiveLayout* layout = self.get()) layout->LayOut();
            };
        }
    }

    // The change count at the last check of the parents.
    uint64_t _lookedAt = 0;
    // This object's own transform first, then each parent up to the root.
    std::vector<const Transform*> _parents;
    std::vector<engine::Ref<engine::CanvasGroup>> _fades;
    std::vector<uint64_t> _heard;  // the screens it listens to, by instance
};

// Keeps a laid-out container as long as its children need along the layout's axis, laying
// them out each frame it can be seen: rows added or switched on at run time take their place at once, and a
// list longer than its view can scroll.
class FitToLayout final : public LiveLayout {
public:
    // Set by whoever adds the component; LayOut does nothing while it is empty.
    engine::Ref<engine::LayoutGroup> layout;
    // The axis that is fitted: height for a column, width for a row of tabs.
    bool vertical = true;
    // When false the children are still arranged, but the container keeps the size it was given.
    bool resize = true;

    void LayOut() override {
        auto* rect = GetComponent<engine::RectTransform>();
        if (!layout || !rect) return;
        // Must come before the preferred size is read, so that the size reflects the children as
        // they are now.
        layout->LayoutNow();
        if (!resize) return;
        if (vertical) {
            const float height = layout->preferredHeight();
            // Written only when it differs, so a settled list doesn't change its rectangle every
            // frame.
            if (rect->rect().height != height)
                rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
        } else {
            const float width = layout->preferredWidth();
            if (rect->rect().width != width)
                rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
        }
    }
};

// Re-stacks its panel each frame it can be seen and fits the panel's height to the column.
class StackToFit final : public LiveLayout {
public:
    // Where the first row starts, measured down from the panel's top edge.
    float top = kPadding;
    // Lines of text allowed for a label that has no size of its own yet.
    float lines = 2;

    void LayOut() override { Fit(); }
    void Fit() {
        auto* rect = GetComponent<engine::RectTransform>();
        if (!rect) return;
        // Stack returns the foot of the last row, so the padding added here is the margin under
        // it. Only the height is changed; the panel's width stays the caller's.
        const float height = Stack(gameObject(), top, lines) + kPadding;
        if (rect->rect().height != height)
            rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
    }
};

// A list's rows take its width before the list lays them out and fits its height to them.
class RowsToWidth final : public LiveLayout {
public:
    engine::Ref<engine::LayoutGroup> layout;

    void LayOut() override {
        auto* rect = GetComponent<engine::RectTransform>();
        if (!layout || !rect) return;
        // The width left between the paddings: a list 600 wide with 20 on either side gives its
        // rows 560.
        const float width = rect->rect().width - layout->padding.left - layout->padding.right;
        for (Transform* child : transform()->children())
            if (auto* r = child->gameObject()->GetComponent<engine::RectTransform>();
                r && r->rect().width != width)
                r->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    }
};

// Shows its tick while its toggle is on.
class SwitchTick final : public engine::Behaviour {
public:
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::RichText> tick;

    // Polled each frame, so the tick also follows a toggle that is set from code without a tap.
    void LateUpdate() override { Follow(); }
    void Follow() {
        // Switches the label component and not its object, and only when the two disagree.
        if (toggle && tick && tick->enabled() != toggle->isOn()) tick->set_enabled(toggle->isOn());
    }
};

// The content of a vertical scrolling view: hung from the view's top, as wide as it, as high as
// its laid-out rows (which take its width when `rowsTakeWidth`).
GameObject* ScrollingContent(GameObject* view, float spacing, bool rowsTakeWidth) {
    // The top edge is pinned by anchors and pivot, so a growing list extends downwards and its
    // first row stays in place. The zero width in sizeDelta means exactly the view's width; the
    // height starts at zero and comes from FitToLayout.
    GameObject* content = UiObject("Content", view->transform());
    auto* r = content->GetComponent<engine::RectTransform>();
    r->anchorMin = {0, 1};
    r->anchorMax = {1, 1};
    r->pivot = {0.5f, 1};
    r->sizeDelta = {0, 0};
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = spacing;
    // Added ahead of FitToLayout, because the rows need their final width before their heights are
    // added up.
    if (rowsTakeWidth) content->AddComponent<RowsToWidth>()->layout = layout;
    content->AddComponent<FitToLayout>()->layout = layout;
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->content = r;
    scroll->viewport = view->GetComponent<engine::RectTransform>();
    return content;
}

engine::RectTransform* Anchor(GameObject* go, engine::Vector2 anchor, engine::Vector2 position,
                              engine::Vector2 size) {
    return Place(go, anchor, position, size);
}
}  // namespace

engine::RichText* Label(const std::string& name, Transform* parent, float size, const std::string& text,
                        engine::TextAlignmentOptions alignment) {
    GameObject* go = UiObject(name, parent);
    // Unsized until placed: a Stack then gives it the panel's width and its lines' height.
    go->GetComponent<engine::RectTransform>()->sizeDelta = {0, 0};
    auto* label = go->AddComponent<engine::RichText>();
    label->fontSize = size;
    label->text = text;
    label->alignment = alignment;
    label->color = kTextColour;
    label->enableAutoSizing = true;
    // The text may shrink to fit its box, but not below this floor. The floor is worked out from
    // the size given here, so a caller that changes fontSize later has to set fontSizeMin as well.
    label->fontSizeMin = std::max(label->fontSizeMin, size * kShrinkFloor);
    return label;
}

engine::RichText* KeyLabel(const std::string& name, Transform* parent, float size, const std::string& key,
                           engine::TextAlignmentOptions alignment) {
    // Written now as well: a screen shown in its first frame reads its texts before they localize.
    engine::RichText* label = Label(name, parent, size, i18n::Translate(key), alignment);
    label->gameObject()->AddComponent<MyLocalize>()->key = key;
    return label;
}

engine::RichText* Title(Transform* parent, float size, const std::string& text,
                        engine::TextAlignmentOptions alignment) {
    engine::RichText* label = Label("Title", parent, size, text, alignment);
    ReadingMark::Title(label->gameObject());
    return label;
}

engine::RichText* KeyTitle(Transform* parent, float size, const std::string& key,
                           engine::TextAlignmentOptions alignment) {
    engine::RichText* label = KeyLabel("Title", parent, size, key, alignment);
    ReadingMark::Title(label->gameObject());
    return label;
}

// Returns the object, the button and the label together, so the caller can resize, rename or inset
// them. An empty onClick is allowed and leaves the button without a handler.
ButtonParts Button(const std::string& name, Transform* parent, engine::Delegate<void()> onClick,
                   const std::string& text, float size) {
    ButtonParts parts;
    parts.go = UiObject(name, parent);
    parts.go->GetComponent<engine::RectTransform>()->sizeDelta = kButtonSize;
    parts.go->AddComponent<engine::Image>()->sprite = UiSprite("button");
    parts.button = parts.go->AddComponent<engine::Button>();
    if (onClick) parts.button->onClick += std::move(onClick);
    parts.label = Label("Label", parts.go->transform(), size, text, engine::TextAlignmentOptions::Center);
    // The rim of the button picture stays clear of the text.
    Inset(parts.label->gameObject(), kRim.y, kRim.y, kRim.x, kRim.x);
    return parts;
}

ButtonParts KeyButton(const std::string& name, Transform* parent, const std::string& key,
                      engine::Delegate<void()> onClick, float size) {
    ButtonParts parts = Button(name, parent, std::move(onClick), i18n::Translate(key), size);
    parts.label->gameObject()->AddComponent<MyLocalize>()->key = key;
    return parts;
}

engine::Toggle* Switch(const std::string& name, Transform* parent, const std::string& key) {
    constexpr float kBox = 60;
    auto* go = UiObject(name, parent);
    go->GetComponent<engine::RectTransform>()->sizeDelta = kButtonSize;
    go->AddComponent<engine::Image>()->sprite = UiSprite("button");
    auto* toggle = go->AddComponent<engine::Toggle>();
    // The caption first: it is the row's name wherever the row is read.
    engine::RichText* label =
        KeyLabel("Label", go->transform(), kButtonTextSize, key, engine::TextAlignmentOptions::Center);
    // Twice the box's width, 120, is kept free on both sides and not just on the left, so the
    // caption stays centred in the row.
    Inset(label->gameObject(), kRim.y, kRim.y, 2 * kBox, 2 * kBox);
    AtLeft(TickBox(toggle, kBox), 2 * kSpacing, {kBox, kBox});
    return toggle;
}

// Builds the box under the toggle's object and returns it without a size; the caller places it, as
// Switch does. For a side of 60 the rim is 6, so the dark inside and the tick's font size are both
// 48.
GameObject* TickBox(engine::Toggle* toggle, float side) {
    const float rim = side / 10;  // the box's gold rim around its dark inside
    GameObject* go = toggle->gameObject();
    GameObject* box = Panel("Box", go->transform(), kRimColour);
    GameObject* inside = Panel("Inside", box->transform(), kOpaquePanelColour);
    AtCentre(inside, {side - 2 * rim, side - 2 * rim});
    engine::RichText* tick =
        Label("Tick", inside->transform(), side - 2 * rim, "\u2713", engine::TextAlignmentOptions::Center);
    tick->color = kRimColour;
    Stretch(tick->gameObject());
    toggle->graphic = tick;
    auto* follow = go->AddComponent<SwitchTick>();
    follow->toggle = toggle;
    follow->tick = tick;
    // Brings the tick in line with the toggle now, before the first LateUpdate.
    follow->Follow();
    return box;
}

GameObject* Panel(const std::string& name, Transform* parent, engine::Color colour) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>()->color = colour;
    return go;
}

GameObject* Dim(Transform* parent) {
    GameObject* dim = Panel("Dim", parent, kDimColour);
    Stretch(dim);
    CoverWholeScreen(dim);
    return dim;
}

GameObject* PopupFrame(GameObject* screen, engine::Vector2 size) {
    Stretch(screen);
    // Made before the panel, so it comes first among the siblings and is drawn underneath.
    Dim(screen->transform());
    GameObject* panel = Panel("Panel", screen->transform());
    AtCentre(panel, size);
    return panel;
}

// For a panel that already has its content: the new children are added at the end, where they
// would cover it, and are then moved to the front of the order.
void PopupBacking(GameObject* panel) {
    GameObject* dim = Dim(panel->transform());
    GameObject* backing = Panel("Backing", panel->transform(), kOpaquePanelColour);
    Stretch(backing);
    // The dim goes first. From [a, b, dim, backing] this gives [dim, backing, a, b]; moving the
    // backing first would end as [dim, a, backing, b], with a hidden behind the backing.
    dim->transform()->SetSiblingIndex(0);
    backing->transform()->SetSiblingIndex(1);
}

// Distances are given inwards from the edge and y grows upwards, so an offset from the top or the
// right is negated here and in the functions below.
engine::RectTransform* AtTop(GameObject* go, float fromTop, engine::Vector2 size, float x) {
    return Anchor(go, {0.5f, 1}, {x, -fromTop}, size);
}

engine::RectTransform* AtBottom(GameObject* go, float fromBottom, engine::Vector2 size, float x) {
    return Anchor(go, {0.5f, 0}, {x, fromBottom}, size);
}

engine::RectTransform* AtCentre(GameObject* go, engine::Vector2 size, engine::Vector2 offset) {
    return Anchor(go, {0.5f, 0.5f}, offset, size);
}

engine::RectTransform* AtLeft(GameObject* go, float inset, engine::Vector2 size, float y) {
    return Anchor(go, {0, 0.5f}, {inset, y}, size);
}

engine::RectTransform* AtRight(GameObject* go, float inset, engine::Vector2 size, float y) {
    return Anchor(go, {1, 0.5f}, {-inset, y}, size);
}

engine::RectTransform* AtTopLeft(GameObject* go, engine::Vector2 inset, engine::Vector2 size) {
    return Anchor(go, {0, 1}, {inset.x, -inset.y}, size);
}

engine::RectTransform* AtTopRight(GameObject* go, engine::Vector2 inset, engine::Vector2 size) {
    return Anchor(go, {1, 1}, {-inset.x, -inset.y}, size);
}

engine::RectTransform* AtBottomLeft(GameObject* go, engine::Vector2 inset, engine::Vector2 size) {
    return Anchor(go, {0, 0}, inset, size);
}

engine::RectTransform* AtBottomRight(GameObject* go, engine::Vector2 inset, engine::Vector2 size) {
    return Anchor(go, {1, 0}, {-inset.x, inset.y}, size);
}

engine::RectTransform* Band(GameObject* go, float fromTop, float height, float margin) {
    auto* r = go->GetComponent<engine::RectTransform>();
    r->anchorMin = {0, 1};
    r->anchorMax = {1, 1};
    r->pivot = {0.5f, 1};
    r->anchoredPosition = {0, -fromTop};
    // The anchors span the parent's width, so a negative value is what is taken off it: a margin
    // of 20 in a parent of 600 leaves 560.
    r->sizeDelta = {-2 * margin, height};
    return r;
}

engine::RectTransform* Span(GameObject* go, float fromTop, float height, float left, float right) {
    auto* r = go->GetComponent<engine::RectTransform>();
    r->anchorMin = {0, 1};
    r->anchorMax = {1, 1};
    r->pivot = {0.5f, 1};
    r->sizeDelta = {-(left + right), height};
    // Unequal margins shift the centre by half their difference. With left 100 and right 20 in a
    // parent of 600, the width is 480 and the centre moves 40 to the right, so the edges fall at
    // 100 and 580.
    r->anchoredPosition = {(left - right) / 2, -fromTop};
    return r;
}

engine::RectTransform* AlongRight(GameObject* go, float width, float fromTop, float fromBottom) {
    auto* r = go->GetComponent<engine::RectTransform>();
    r->anchorMin = {1, 0};
    r->anchorMax = {1, 1};
    r->pivot = {1, 0.5f};
    r->sizeDelta = {width, -(fromTop + fromBottom)};
    // With 100 free at the top and 40 at the foot of a parent 800 high, the height is 660 and the
    // centre drops by 30, so it runs from 40 to 700.
    r->anchoredPosition = {0, (fromBottom - fromTop) / 2};
    return r;
}

engine::RectTransform* AlongFoot(GameObject* go, float fromBottom, float height, float left, float right) {
    auto* r = go->GetComponent<engine::RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 0};
    r->pivot = {0.5f, 0};
    r->sizeDelta = {-(left + right), height};
    r->anchoredPosition = {(left - right) / 2, fromBottom};
    return r;
}

engine::RectTransform* Inset(GameObject* go, float top, float bottom, float left, float right) {
    auto* r = go->GetComponent<engine::RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->pivot = {0.5f, 0.5f};
    r->sizeDelta = {-(left + right), -(top + bottom)};
    // The vertical shift is bottom minus top because y grows upwards: top 10 and bottom 30 in a
    // height of 200 leave 160, raised by 10.
    r->anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
    return r;
}

// Lays the active children out from the top in sibling order and returns the foot of the last one,
// without a margin, or `top` when there is no row. Rows of 100 and 50 from a top of 20, with a
// spacing of 10, start at 20 and 130, and 180 is returned.
float Stack(GameObject* panel, float top, float lines) {
    auto* rect = panel->GetComponent<engine::RectTransform>();
    if (!rect) return top;
    const float width = rect->rect().width - 2 * kPadding;
    float y = top;
    bool first = true;
    for (Transform* child : panel->transform()->children()) {
        GameObject* go = child->gameObject();
        auto* r = go->GetComponent<engine::RectTransform>();
        // A dim or backing that fills the panel is no row of it.
        if (!r || !go->activeSelf() || r->anchorMin != r->anchorMax) continue;
        engine::Vector2 size = r->sizeDelta;
        // One missing dimension is enough to replace both. The chosen size is written back by
        // AtTop, so a later pass finds it set and keeps it; `lines` and the panel's width matter
        // only the first time a label is stacked.
        if (size.x <= 0 || size.y <= 0) {
            if (go->GetComponent<engine::Button>())
                size = kButtonSize;
            else if (auto* label = go->GetComponent<engine::RichText>())
                size = {width, label->fontSize * kLineHeight * lines};
            else
                size = {width, width};
        }
        // The gap goes before each row but the first, so skipped children leave no double gap and
        // none trails the last row.
        if (!first) y += kSpacing;
        first = false;
        // Overwrites the child's earlier anchor and position; only its size survives stacking.
        AtTop(go, y, size);
        // Pictures keep their proportions, while buttons may stretch theirs and plain colour
        // panels have no sprite to distort.
        if (auto* image = go->GetComponent<engine::Image>();
            image && !go->GetComponent<engine::Button>() && image->sprite)
            image->preserveAspect = true;
        y += size.y;
    }
    return y;
}

void FitStack(GameObject* panel, float width, float lines) {
    // Stack runs while the argument is built, before the panel receives `width`. Unsized labels
    // are therefore measured against the width the panel has on entry, which should already be the
    // same one.
    AtCentre(panel, {width, Stack(panel, kPadding, lines) + kPadding});
}

engine::RichText* ColumnText(engine::RichText* label, float width, float lines) {
    // The zero is a provisional place: Stack moves the label into its row later and keeps this
    // size, since it is no longer empty.
    AtTop(label->gameObject(), 0, {width - 2 * kPadding, label->fontSize * kLineHeight * lines});
    return label;
}

void KeepStacked(GameObject* panel, float top, float lines) {
    auto* fit = panel->AddComponent<StackToFit>();
    fit->top = top;
    fit->lines = lines;
    // Fits at once with the values just set, so the panel has its height before the caller goes
    // on.
    fit->Fit();
}

engine::LayoutGroup* Rows(GameObject* go, float spacing, bool fit) {
    auto* layout = go->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = spacing;
    auto* live = go->AddComponent<FitToLayout>();
    live->layout = layout;
    live->resize = fit;
    // Arranges the children already present; those added later are picked up by LateUpdate.
    live->LayOut();
    return layout;
}

GameObject* List(const std::string& name, Transform* parent, float spacing) {
    GameObject* view = UiObject(name, parent);
    Stretch(view);
    // The rows keep the widths they were given, unlike those of ScrollRows.
    return ScrollingContent(view, spacing, false);
}

// Like Rows with fitting on, except that nothing is laid out here: the first pass comes with
// LateUpdate or a show event.
void Group(GameObject* go, float spacing) {
    auto* layout = go->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = spacing;
    go->AddComponent<FitToLayout>()->layout = layout;
}

GameObject* TabStrip(Transform* parent, engine::Vector2 anchor, engine::Vector2 position,
                     engine::Vector2 size) {
    auto* strip = UiObject("TabStrip", parent);
    Place(strip, anchor, position, size);
    auto* tabs = UiObject("Tabs", strip->transform());
    Stretch(tabs);
    auto* row = tabs->AddComponent<engine::HorizontalLayoutGroup>();
    auto* fit = tabs->AddComponent<FitToLayout>();
    fit->layout = row;
    // The default is a column; without this the strip would be fitted in height and its tabs could
    // not scroll sideways.
    fit->vertical = false;
    auto* scroll = strip->AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    scroll->content = tabs->GetComponent<engine::RectTransform>();
    scroll->viewport = strip->GetComponent<engine::RectTransform>();
    strip->AddComponent<HorizontalScrollToSelected>();
    // Returns the inner row that takes the tabs. The strip that clips and scrolls it is its
    // parent, which TabsAndPages relies on.
    return tabs;
}

GameObject* ScrollRows(GameObject* view, float spacing) {
    return ScrollingContent(view, spacing, true);
}

TabbedPages TabsAndPages(GameObject* parent, float fromTop, float bottom) {
    TabbedPages parts;
    // The zero width is provisional; the Band call that follows stretches the strip across the
    // parent.
    parts.tabs = TabStrip(parent->transform(), {0.5f, 1}, {0, -fromTop}, {0, kTabHeight});
    Band(parts.tabs->transform()->parent()->gameObject(), fromTop, kTabHeight);  // the parent's width
    parts.tabs->GetComponent<engine::HorizontalLayoutGroup>()->spacing = kSpacing / 3;
    parts.pages = UiObject("Pages", parent->transform());
    // The pages start one spacing below the strip and fill the rest of the parent down to
    // `bottom`.
    Inset(parts.pages, fromTop + kTabHeight + kSpacing, bottom);
    return parts;
}

}  // namespace scenes::kit
