#pragma once
// The checks run on each picture of the gallery. They read the layout from the objects below a
// screen (rectangles in screen pixels, origin lower left, as RectTransformUtility gives them)
// and the picture the compositor drew of it, so a fault names the widget it is found on:
//   text-off-screen  a label's shown text leaves the screen;
//   text-off-box     a label's shown text leaves the panel or button it sits on (the nearest
//                    ancestor that paints an image);
//   text-cut         a label's text needs more height than its rectangle, or a word is broken
//                    inside because it is wider than the rectangle;
//   text-covered     a widget of the screen drawn later (an image that paints, or a text)
//                    covers a fifth or more of a label's shown text;
//   buttons-overlap  two buttons of the screen overlap (not one inside the other);
//   blank            a quarter of the picture or more is plain black (nothing drawn: a popup
//                    over black, a stage not covering the screen), or three fifths near-white
//                    (a blank sheet);
//   white-box        an image without a texture covers its rectangle in near-white.
// Only what is drawn counts: active objects, enabled components, not under a screen that is
// not shown, not in a group faded out.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "engine/RichText.h"
#include "engine/Texture2D.h"
#include "engine/render/Compositor.h"
#include "ui/toolkit/KorvUI.h"

namespace gallery {

struct Fault {
    std::string check;
    std::string widget;
    std::string detail;
};

inline std::string PathOf(const engine::GameObject* go, const engine::GameObject* top) {
    std::string path = go->name();
    if (go == top) return path;
    for (engine::Transform* t = go->transform()->parent(); t; t = t->parent()) {
        path = t->gameObject()->name() + "/" + path;
        if (t->gameObject() == top) break;
    }
    return path;
}

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels, y up
    double Area() const { return std::max(0.0, x1 - x0) * std::max(0.0, y1 - y0); }
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    Box Meet(const Box& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    // Inside `o`, allowing a pixel of rounding.
    bool Inside(const Box& o) const {
        return x0 >= o.x0 - 1 && y0 >= o.y0 - 1 && x1 <= o.x1 + 1 && y1 <= o.y1 + 1;
    }
    std::string Text() const {
        char out[96];
        std::snprintf(out, sizeof out, "(%.0f,%.0f)-(%.0f,%.0f)", x0, y0, x1, y1);
        return out;
    }
};

inline Box BoxOf(const engine::GameObject* go) {
    auto* rt = go->GetComponent<engine::RectTransform>();
    if (!rt) return {};
    const engine::Rect r = engine::RectTransformUtility::PixelRect(*rt);
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

inline bool Paints(const engine::Image* image) {
    return image && image->enabled() && image->color.a > 0 && engine::render::Compositor::Paints(*image);
}

inline std::string Visible(const engine::RichText* label) {
    if (!label || !label->enabled() || !(label->color.a > 0)) return {};
    std::string text = engine::RichText::VisibleText(label->text);
    return text.find_first_not_of(" \t\r\n") == std::string::npos ? std::string() : text;
}

// One drawn object below the screen, in drawing order.
struct Widget {
    engine::GameObject* go;
    Box box;
    const engine::Image* image = nullptr;     // paints
    const engine::RichText* label = nullptr;  // shows text
    Box text;                                 // the shown part of the text
    const engine::Button* button = nullptr;
};

class ScreenChecks {
public:
    ScreenChecks(engine::GameObject* screen, const engine::Texture2D& picture)
        : _screen(screen), _picture(picture) {
        _display = {0, 0, static_cast<double>(engine::Device::Width()),
                    static_cast<double>(engine::Device::Height())};
        Collect(screen);
    }

    std::vector<Fault> Run() {
        Texts();
        Buttons();
        Blank();
        WhiteBoxes();
        return std::move(_faults);
    }

private:
    void Collect(engine::GameObject* go) {
        if (!go->activeInHierarchy()) return;
        if (auto* ui = go->GetComponent<KorvUI>();
            ui && ui->DisplayState() != KorvUI::DisplayStateAttribute::SHOWN)
            return;
        if (!(engine::CanvasGroup::GroupAlpha(go) > 0.01f)) return;
        Widget w{go, BoxOf(go), nullptr, nullptr, {}, nullptr};
        if (auto* image = go->GetComponent<engine::Image>(); Paints(image)) w.image = image;
        if (auto* label = go->GetComponent<engine::RichText>(); !Visible(label).empty()) {
            w.label = label;
            w.text = TextBox(*label, w.box);
        }
        if (auto* button = go->GetComponent<engine::Button>(); button && button->enabled()) w.button = button;
        _widgets.push_back(w);
        for (engine::Transform* child : go->transform()->children()) Collect(child->gameObject());
    }

    // Where the label's text lies, unclipped, laid out as the compositor draws it.
    static Box TextBox(const engine::RichText& label, const Box& box) {
        const double w = box.x1 - box.x0, h = box.y1 - box.y0;
        const auto size = engine::render::Compositor::MeasureText(label, w, h);
        using A = engine::TextAlignmentOptions;
        double x0 = box.x0;
        switch (label.alignment) {
            case A::Top:
            case A::Center:
            case A::Bottom:
                x0 += (w - size.width) / 2;
                break;
            case A::TopRight:
            case A::Right:
            case A::BottomRight:
                x0 += w - size.width;
                break;
            default:
                break;
        }
        double down = 0;  // from the top of the box
        switch (label.alignment) {
            case A::Left:
            case A::Center:
            case A::Right:
                down = std::max(0.0, h - size.height) / 2;
                break;
            case A::BottomLeft:
            case A::Bottom:
            case A::BottomRight:
                down = std::max(0.0, h - size.height);
                break;
            default:
                break;
        }
        const double top = box.y1 - down;
        return {x0, top - size.height, x0 + size.width, top};
    }

    static bool Related(const Widget& a, const Widget& b) {
        return a.go->transform()->IsChildOf(b.go->transform()) ||
               b.go->transform()->IsChildOf(a.go->transform());
    }

    void Add(std::string check, const engine::GameObject* go, std::string detail) {
        _faults.push_back({std::move(check), PathOf(go, _screen), std::move(detail)});
    }

    void Texts() {
        for (size_t i = 0; i < _widgets.size(); ++i) {
            const Widget& w = _widgets[i];
            if (!w.label) continue;
            const auto size =
                engine::render::Compositor::MeasureText(*w.label, w.box.x1 - w.box.x0, w.box.y1 - w.box.y0);
            if (size.height > w.box.y1 - w.box.y0 + 1 || size.wordBroken)
                Add("text-cut", w.go,
                    "needs " + std::to_string(size.width) + "x" + std::to_string(size.height) + " in " +
                        w.box.Text() + (size.wordBroken ? ", a word broken" : ""));
            const Box shown = w.text.Meet(w.box);
            if (shown.Empty()) continue;
            if (!shown.Inside(_display)) Add("text-off-screen", w.go, "text at " + shown.Text());
            for (engine::Transform* t = w.go->transform()->parent(); t; t = t->parent()) {
                auto* image = t->gameObject()->GetComponent<engine::Image>();
                if (!Paints(image) || !t->gameObject()->activeInHierarchy()) continue;
                const Box box = BoxOf(t->gameObject());
                if (!shown.Inside(box))
                    Add("text-off-box", w.go,
                        "text at " + shown.Text() + " outside " + t->gameObject()->name() + " " + box.Text());
                break;
            }
            for (size_t j = i + 1; j < _widgets.size(); ++j) {
                const Widget& over = _widgets[j];
                if (Related(w, over)) continue;
                double covered = 0;
                if (over.image && over.image->color.a >= 0.5f) covered = shown.Meet(over.box).Area();
                if (over.label) covered = std::max(covered, shown.Meet(over.text.Meet(over.box)).Area());
                if (covered >= shown.Area() / 5) {
                    Add("text-covered", w.go, "under " + PathOf(over.go, _screen));
                    break;
                }
            }
        }
    }

    void Buttons() {
        for (size_t i = 0; i < _widgets.size(); ++i) {
            if (!_widgets[i].button) continue;
            for (size_t j = i + 1; j < _widgets.size(); ++j) {
                if (!_widgets[j].button || Related(_widgets[i], _widgets[j])) continue;
                const Box both = _widgets[i].box.Meet(_widgets[j].box);
                if (both.x1 - both.x0 > 2 && both.y1 - both.y0 > 2)
                    Add("buttons-overlap", _widgets[i].go, "and " + PathOf(_widgets[j].go, _screen));
            }
        }
    }

    // Pixels of the picture in a screen box, counted by a test.
    template <class Test>
    double Share(const Box& in, Test test) const {
        const double kx = _picture.width() / _display.x1, ky = _picture.height() / _display.y1;
        const Box clipped = in.Meet(_display);
        const int x0 = static_cast<int>(clipped.x0 * kx), x1 = static_cast<int>(clipped.x1 * kx);
        const int y0 = static_cast<int>(clipped.y0 * ky), y1 = static_cast<int>(clipped.y1 * ky);
        long all = 0, hit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                ++all;
                hit += test(_picture.GetPixel32(x, y)) ? 1 : 0;
            }
        return all ? static_cast<double>(hit) / static_cast<double>(all) : 0;
    }
    static bool Black(engine::Color32 p) { return p.r <= 6 && p.g <= 6 && p.b <= 6; }
    static bool White(engine::Color32 p) { return p.r >= 235 && p.g >= 235 && p.b >= 235; }

    void Blank() {
        const double black = Share(_display, Black), white = Share(_display, White);
        auto percent = [](double share) {
            return std::to_string(static_cast<int>(std::lround(share * 100)));
        };
        if (black >= 0.25) Add("blank", _screen, percent(black) + "% of the picture black");
        if (white >= 0.6) Add("blank", _screen, percent(white) + "% of the picture near-white");
    }

    void WhiteBoxes() {
        for (const Widget& w : _widgets) {
            auto* image = w.go->GetComponent<engine::Image>();
            if (!image || !image->enabled() || (image->sprite && image->sprite->texture)) continue;
            if (w.box.Meet(_display).Area() < 400) continue;
            if (Share(w.box, White) >= 0.9) Add("white-box", w.go, "untextured at " + w.box.Text());
        }
    }

    engine::GameObject* _screen;
    const engine::Texture2D& _picture;
    Box _display;
    std::vector<Widget> _widgets;
    std::vector<Fault> _faults;
};

inline std::vector<Fault> CheckScreen(engine::GameObject* screen, const engine::Texture2D& picture) {
    return ScreenChecks(screen, picture).Run();
}

}  // namespace gallery
