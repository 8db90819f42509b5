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
//   text-clipped     a label placed on a scroll view but not in its scrolling content lies
//                    outside the view's clip, so it is never drawn;
//   low-contrast     a label's text colour stands less than 3:1 from what lies beneath it (the
//                    median of the picture in its text's box);
//   buttons-overlap  two buttons of the screen overlap (not one inside the other);
//   blank            a quarter of the picture or more is plain black (nothing drawn: a popup
//                    over black, a stage not covering the screen), or three fifths near-white
//                    (a blank sheet); for a popup, a quarter of what lies behind it is black;
//   white-box        an image without a texture covers its rectangle in near-white;
//   undimmed         behind a popup something is brighter than its dim lets the game be: a
//                    widget drawn over the dim (a header left bright, another screen left up);
//   see-through      a popup's text was put on a panel that lets the game through (not fully
//                    opaque, or its art missing), or what lies beneath shows through (or is drawn over) a
//                    colour panel of the popup where nothing of the popup covers it.
// A popup is a screen that draws a dim over the game: its own, or the shared one it shows.
// Only what is drawn counts: active objects, enabled components, not under a screen that is
// not shown, not in a group faded out.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "engine/RichText.h"
#include "engine/ScrollRect.h"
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
    friend Box TextBoxOf(const engine::RichText& label);

public:
    // `with`: objects shown with the screen that are its own, such as the shared dim a popup
    // shows under itself. `beside`: screens drawn after it that share its part of the screen (a
    // corner's widgets), checked with it as one: their buttons must not overlap its buttons,
    // nor their panels cover its texts.
    ScreenChecks(engine::GameObject* screen, const engine::Texture2D& picture,
                 const std::vector<engine::GameObject*>& with = {},
                 const std::vector<engine::GameObject*>& beside = {})
        : _screen(screen), _picture(picture) {
        _display = {0, 0, static_cast<double>(engine::Device::Width()),
                    static_cast<double>(engine::Device::Height())};
        Collect(screen);
        for (engine::GameObject* go : beside) Collect(go);
        for (engine::GameObject* go : with) FindDim(go);
        for (const Widget& w : _widgets)
            if (IsDim(w)) _dimAlpha = std::max(_dimAlpha, Alpha(w));
    }

    std::vector<Fault> Run() {
        Texts();
        Buttons();
        Blank();
        WhiteBoxes();
        if (_dimAlpha > 0) {
            Behind();
            SeeThrough();
        }
        return std::move(_faults);
    }

private:
    // `clip`: the view of the scroll view the object lies in. What the view cuts is the player's
    // to scroll to: only what lies whole inside it is checked.
    void Collect(engine::GameObject* go, const Box* clip = nullptr) {
        if (!go->activeInHierarchy()) return;
        if (auto* ui = go->GetComponent<KorvUI>();
            ui && ui->DisplayState() != KorvUI::DisplayStateAttribute::SHOWN)
            return;
        if (!(engine::CanvasGroup::GroupAlpha(go) > 0.01f)) return;
        Box view;
        const Box* childClip = clip;
        if (auto* scroll = go->GetComponent<engine::ScrollRect>()) {
            const engine::RectTransform* viewport = scroll->viewport.get();
            if (!viewport) viewport = go->GetComponent<engine::RectTransform>();
            if (viewport) {
                const engine::Rect r = engine::RectTransformUtility::PixelRect(*viewport);
                view = {r.x, r.y, r.x + r.width, r.y + r.height};
                if (clip) view = view.Meet(*clip);
                childClip = &view;
            }
        }
        if (clip && !BoxOf(go).Inside(*clip) && InScrollingContent(go)) {
            for (engine::Transform* child : go->transform()->children())
                Collect(child->gameObject(), childClip);
            return;
        }
        Widget w{go, BoxOf(go), nullptr, nullptr, {}, nullptr};
        if (auto* image = go->GetComponent<engine::Image>(); Paints(image)) w.image = image;
        if (auto* label = go->GetComponent<engine::RichText>(); !Visible(label).empty()) {
            w.label = label;
            w.text = TextBox(*label, w.box);
        }
        if (auto* button = go->GetComponent<engine::Button>(); button && button->enabled()) w.button = button;
        _widgets.push_back(w);
        for (engine::Transform* child : go->transform()->children()) Collect(child->gameObject(), childClip);
    }

    // True when the object is part of the scrolling content of the nearest scroll view above it:
    // what the view cuts of it comes into view by scrolling. What is put on the view beside its
    // content must lie inside it (text-clipped).
    static bool InScrollingContent(engine::GameObject* go) {
        for (engine::Transform* t = go->transform()->parent(); t; t = t->parent()) {
            auto* scroll = t->gameObject()->GetComponent<engine::ScrollRect>();
            if (!scroll || !scroll->enabled()) continue;
            return scroll->content && go->transform()->IsChildOf(scroll->content->transform());
        }
        return false;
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
            Clipped(w, shown);
            Contrast(w, shown);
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

    // The nearest scroll view above the label clips it to its viewport; its scrolling rows may
    // lie out of view, anything else put on the view must lie inside it to be drawn.
    void Clipped(const Widget& w, const Box& shown) {
        for (engine::Transform* t = w.go->transform()->parent(); t; t = t->parent()) {
            auto* scroll = t->gameObject()->GetComponent<engine::ScrollRect>();
            if (!scroll || !scroll->enabled()) continue;
            if (scroll->content && w.go->transform()->IsChildOf(scroll->content->transform())) return;
            const engine::RectTransform* view = scroll->viewport
                                                    ? scroll->viewport.get()
                                                    : t->gameObject()->GetComponent<engine::RectTransform>();
            if (!view) return;
            const Box clip = BoxOf(view->gameObject());
            if (shown.Meet(clip).Area() < 0.8 * shown.Area())
                Add("text-clipped", w.go, "text at " + shown.Text() + " outside the view " + clip.Text());
            return;
        }
    }

    static double Luminance(double r, double g, double b) {
        auto lin = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
    }
    void Contrast(const Widget& w, const Box& shown) {
        const double kx = _picture.width() / _display.x1, ky = _picture.height() / _display.y1;
        const Box in = shown.Meet(_display);
        std::vector<double> beneath;
        for (int y = static_cast<int>(in.y0 * ky); y < static_cast<int>(in.y1 * ky); ++y)
            for (int x = static_cast<int>(in.x0 * kx); x < static_cast<int>(in.x1 * kx); ++x) {
                const engine::Color32 p = _picture.GetPixel32(x, y);
                beneath.push_back(Luminance(p.r / 255.0, p.g / 255.0, p.b / 255.0));
            }
        if (beneath.size() < 20) return;
        std::nth_element(beneath.begin(), beneath.begin() + static_cast<long>(beneath.size() / 2),
                         beneath.end());
        const double back = beneath[beneath.size() / 2];
        const engine::Color c = w.label->color;
        const double text = Luminance(c.r, c.g, c.b);
        const double ratio = (std::max(text, back) + 0.05) / (std::min(text, back) + 0.05);
        if (ratio < 3)
            Add("low-contrast", w.go, std::to_string(ratio).substr(0, 4) + ":1 at " + shown.Text());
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
        if (black >= 0.25) Add("blank", _screen, Percent(black) + "% of the picture black");
        if (white >= 0.6) Add("blank", _screen, Percent(white) + "% of the picture near-white");
    }

    static float Alpha(const Widget& w) { return w.image->color.a * engine::CanvasGroup::GroupAlpha(w.go); }
    // A colour panel over the whole screen that lets the game show through, darkened.
    bool IsDim(const Widget& w) const {
        if (!w.image || (w.image->sprite && w.image->sprite->texture)) return false;
        const float alpha = Alpha(w);
        return alpha >= 0.2f && alpha < 0.9f && w.box.Meet(_display).Area() >= 0.95 * _display.Area();
    }
    void FindDim(engine::GameObject* go) {
        if (!go->activeInHierarchy() || !(engine::CanvasGroup::GroupAlpha(go) > 0.01f)) return;
        if (auto* image = go->GetComponent<engine::Image>(); Paints(image)) {
            Widget w{go, BoxOf(go), image, nullptr, {}, nullptr};
            if (IsDim(w)) _dimAlpha = std::max(_dimAlpha, Alpha(w));
        }
        for (engine::Transform* child : go->transform()->children()) FindDim(child->gameObject());
    }

    // The picture's pixels, as a mask of those a test picks (row by row from the bottom).
    struct Mask {
        int width = 0, height = 0;
        std::vector<char> on;
        long Count() const { return static_cast<long>(std::count(on.begin(), on.end(), 1)); }
    };
    Mask EmptyMask() const {
        return {_picture.width(), _picture.height(),
                std::vector<char>(
                    static_cast<size_t>(_picture.width()) * static_cast<size_t>(_picture.height()), 0)};
    }
    // Sets (or clears) the mask's pixels in a screen box grown by `grow` picture pixels.
    void Mark(Mask& mask, const Box& box, char value, int grow = 0) const {
        const double kx = mask.width / _display.x1, ky = mask.height / _display.y1;
        const Box in = box.Meet(_display);
        if (in.Empty()) return;
        const int x0 = std::max(0, static_cast<int>(std::floor(in.x0 * kx)) - grow);
        const int x1 = std::min(mask.width, static_cast<int>(std::ceil(in.x1 * kx)) + grow);
        const int y0 = std::max(0, static_cast<int>(std::floor(in.y0 * ky)) - grow);
        const int y1 = std::min(mask.height, static_cast<int>(std::ceil(in.y1 * ky)) + grow);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) mask.on[static_cast<size_t>(y) * mask.width + x] = value;
    }
    // Where the mask's pixels pass `test`: their share of the mask and the screen box around them.
    template <class Test>
    std::pair<double, Box> Where(const Mask& mask, Test test) const {
        long all = 0, hit = 0;
        int x0 = mask.width, y0 = mask.height, x1 = -1, y1 = -1;
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x) {
                if (!mask.on[static_cast<size_t>(y) * mask.width + x]) continue;
                ++all;
                if (!test(_picture.GetPixel32(x, y))) continue;
                ++hit;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        const double kx = _display.x1 / mask.width, ky = _display.y1 / mask.height;
        const Box box = hit ? Box{x0 * kx, y0 * ky, (x1 + 1) * kx, (y1 + 1) * ky} : Box{};
        return {all ? static_cast<double>(hit) / static_cast<double>(all) : 0, box};
    }
    static std::string Percent(double share) {
        return std::to_string(static_cast<int>(std::lround(share * 100)));
    }

    // Behind a popup: what its own widgets (the dim aside) leave of the picture shows the game,
    // dimmed, and nothing brighter.
    void Behind() {
        Mask behind = EmptyMask();
        Mark(behind, _display, 1);
        for (const Widget& w : _widgets) {
            if (IsDim(w) || (!w.image && !w.label)) continue;
            Mark(behind, w.box, 0, 2);
            if (w.label) Mark(behind, w.text, 0, 2);
        }
        if (behind.Count() < static_cast<long>(behind.on.size()) / 20) return;  // the popup covers the screen
        const auto [black, unused] = Where(behind, Black);
        if (black >= 0.25)
            Add("blank", _screen, "the popup over black: " + Percent(black) + "% of what lies behind it");
        // The dim lets at most (1 - alpha) of the game through; a little more for rounding.
        const int most = static_cast<int>((1 - _dimAlpha) * 255) + 24;
        const auto [bright, where] =
            Where(behind, [most](engine::Color32 p) { return p.r > most || p.g > most || p.b > most; });
        if (bright >= 0.005)
            Add("undimmed", _screen,
                Percent(bright) +
                    "% of what lies behind the popup is brighter than its dim lets the game be, within " +
                    where.Text());
    }

    // A popup's panels are opaque: the least alpha that lets nothing beneath show in 8 bits.
    static constexpr float kOpaque = 1 - 0.5f / 255;

    // A popup's texts lie on its opaque panels, and nothing beneath shows through a colour panel.
    void SeeThrough() {
        for (const Widget& w : _widgets) {
            if (!w.label) continue;
            // The panel the text was put on: its nearest ancestor with a visible image. Straight
            // on the dim (a loader's line) it is readable; on a faint panel or one whose art is
            // missing, the game beneath runs through it.
            for (engine::Transform* t = w.go->transform()->parent(); t; t = t->parent()) {
                auto* image = t->gameObject()->GetComponent<engine::Image>();
                if (!image || !image->enabled() || !(image->color.a > 0)) {
                    if (t->gameObject() == _screen) break;
                    continue;
                }
                const Widget* on = nullptr;
                for (const Widget& p : _widgets)
                    if (p.go == t->gameObject()) on = &p;
                if (!on || !on->image)
                    Add("see-through", w.go, "its panel " + t->gameObject()->name() + " draws nothing");
                else if (!IsDim(*on) && Alpha(*on) < kOpaque)
                    Add("see-through", w.go,
                        "its panel " + on->go->name() + " is drawn at alpha " +
                            std::to_string(Alpha(*on)).substr(0, 4));
                break;
            }
        }
        for (size_t i = 0; i < _widgets.size(); ++i) {
            const Widget& panel = _widgets[i];
            if (!panel.image || panel.image->sprite || panel.image->type != engine::ImageType::Simple ||
                IsDim(panel) || Alpha(panel) < 0.9f)
                continue;
            // A text field draws its own text on its panel.
            if (panel.go->GetComponent<engine::InputField>()) continue;
            Mask free = EmptyMask();
            Mark(free, panel.box, 1, -2);
            for (size_t j = i + 1; j < _widgets.size(); ++j) {
                const Widget& over = _widgets[j];
                if (!over.image && !over.label) continue;
                Mark(free, over.box, 0, 2);
                if (over.label) Mark(free, over.text, 0, 2);
            }
            if (free.Count() < 50) continue;
            // The panel's colour, with as much of the beneath as its alpha lets through.
            const engine::Color c = panel.image->color;
            const int slack = static_cast<int>((1 - Alpha(panel)) * 255) + 20;
            auto off = [&](uint8_t got, float want) {
                return std::abs(static_cast<int>(got) - static_cast<int>(std::lround(want * 255))) > slack;
            };
            const auto [share, where] = Where(
                free, [&](engine::Color32 p) { return off(p.r, c.r) || off(p.g, c.g) || off(p.b, c.b); });
            if (share >= 0.01)
                Add("see-through", panel.go,
                    Percent(share) + "% of the panel shows something not the popup's, within " +
                        where.Text());
        }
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
    float _dimAlpha = 0;  // the popup's dim; 0 for a screen that is no popup
};

// Where a label's text lies in screen pixels, as the compositor lays it out in its rectangle.
inline Box TextBoxOf(const engine::RichText& label) {
    return ScreenChecks::TextBox(label, BoxOf(label.gameObject()));
}

inline std::vector<Fault> CheckScreen(engine::GameObject* screen, const engine::Texture2D& picture,
                                      const std::vector<engine::GameObject*>& with = {},
                                      const std::vector<engine::GameObject*>& beside = {}) {
    return ScreenChecks(screen, picture, with, beside).Run();
}

}  // namespace gallery
