// The interface frames.
#include "Art.h"

#include <cmath>

namespace artgen {

namespace {

// A rounded panel of the size it is shown at, with a border.
void Panel(const std::string& name, int w, int h, unsigned fill, unsigned border, double alpha,
           double radius) {
    cairo_surface_t* s = Draw(w, h, [&](cairo_t* cr) {
        RoundRect(cr, 4, 4, w - 8, h - 8, radius);
        Set(cr, fill, alpha);
        cairo_fill_preserve(cr);
        Set(cr, border);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    });
    Save(s, name);
    cairo_surface_destroy(s);
}

void Save(const std::string& name, int w, int h, const std::function<void(cairo_t*)>& paint) {
    cairo_surface_t* s = Draw(w, h, paint);
    artgen::Save(s, name);
    cairo_surface_destroy(s);
}

// A round badge of the kind of save: a coloured disc with a gold rim and a light mark on it.
void SaveBadge(const std::string& name, unsigned fill, const std::function<void(cairo_t*)>& mark) {
    constexpr int kSize = 64;
    Save(name, kSize, kSize, [&](cairo_t* cr) {
        Circle(cr, kSize / 2.0, kSize / 2.0, kSize / 2.0 - 3);
        Set(cr, fill);
        cairo_fill_preserve(cr);
        Set(cr, 0xd4a017);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        Set(cr, 0xf5f1e6);
        mark(cr);
    });
}

void SaveBadges() {
    // Offline: a cloud crossed out.
    SaveBadge("UI/profile_offline", 0x5b6475, [](cairo_t* cr) {
        Circle(cr, 25, 36, 9);
        Circle(cr, 36, 31, 11);
        Circle(cr, 44, 38, 7);
        cairo_fill(cr);
        cairo_rectangle(cr, 20, 36, 26, 9);
        cairo_fill(cr);
        Set(cr, 0xc0392b);
        cairo_set_line_width(cr, 5);
        cairo_move_to(cr, 16, 48);
        cairo_line_to(cr, 48, 16);
        cairo_stroke(cr);
    });
    // This device: a phone.
    SaveBadge("UI/profile_device", 0x2e8b57, [](cairo_t* cr) {
        RoundRect(cr, 22, 14, 20, 36, 4);
        cairo_fill(cr);
        Set(cr, 0x2e8b57);
        cairo_rectangle(cr, 25, 19, 14, 24);
        cairo_fill(cr);
    });
    // Apple: a round fruit with its leaf.
    SaveBadge("UI/profile_apple", 0x3a3a3a, [](cairo_t* cr) {
        Circle(cr, 27, 38, 10);
        Circle(cr, 37, 38, 10);
        cairo_fill(cr);
        cairo_move_to(cr, 32, 26);
        cairo_curve_to(cr, 34, 18, 40, 15, 44, 16);
        cairo_curve_to(cr, 42, 22, 38, 26, 32, 26);
        cairo_fill(cr);
    });
    // Facebook: a lower-case f.
    SaveBadge("UI/profile_facebook", 0x3b5998, [](cairo_t* cr) {
        cairo_set_line_width(cr, 6);
        cairo_move_to(cr, 32, 50);
        cairo_line_to(cr, 32, 24);
        cairo_curve_to(cr, 32, 17, 36, 15, 42, 15);
        cairo_stroke(cr);
        cairo_move_to(cr, 24, 31);
        cairo_line_to(cr, 40, 31);
        cairo_stroke(cr);
    });
}

// The loading marks: a ring of dots fading round (the spinner turns it), a gold ring (the
// story's request indicator fills it) and the light that sweeps over the home title.
void LoadingMarks() {
    Save("UI/spinner", 96, 96, [](cairo_t* cr) {
        constexpr int kDots = 10;
        for (int i = 0; i < kDots; ++i) {
            const double a = 2 * kPi * i / kDots;
            Circle(cr, 48 + 34 * std::cos(a), 48 + 34 * std::sin(a), 7);
            Set(cr, 0xf1c40f, 0.25 + 0.75 * i / (kDots - 1));
            cairo_fill(cr);
        }
    });
    Save("UI/loader_ring", 80, 80, [](cairo_t* cr) {
        cairo_arc(cr, 40, 40, 30, 0, 2 * kPi);
        Set(cr, 0x14213d, 0.8);
        cairo_set_line_width(cr, 14);
        cairo_stroke_preserve(cr);
        Set(cr, 0xf1c40f);
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
    });
    Save("UI/logo_shine", 660, 110, [](cairo_t* cr) {
        cairo_pattern_t* light = cairo_pattern_create_linear(180, 0, 420, 0);
        cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(light, 0.5, 1, 1, 1, 0.45);
        cairo_pattern_add_color_stop_rgba(light, 1, 1, 1, 1, 0);
        cairo_move_to(cr, 250, 0);
        cairo_line_to(cr, 380, 0);
        cairo_line_to(cr, 330, 110);
        cairo_line_to(cr, 200, 110);
        cairo_close_path(cr);
        cairo_set_source(cr, light);
        cairo_fill(cr);
        cairo_pattern_destroy(light);
    });
}

// The shop's free-video panel: a frame with a round badge at its left, a play sign once a
// video is ready, a clock while the next one is awaited.
void VideoPanel(const std::string& name, bool ready) {
    const int w = 900, h = 300;
    cairo_surface_t* s = Draw(w, h, [&](cairo_t* cr) {
        RoundRect(cr, 4, 4, w - 8, h - 8, 36);
        Gradient(cr, 0, 0, 0, h, ready ? 0x35587f : 0x1f3047, ready ? 0x233c5c : 0x16233a);
        cairo_fill_preserve(cr);
        Set(cr, ready ? 0xf1c40f : 0x9c7a1c);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        const double cx = 130, cy = h / 2.0, r = 80;
        Circle(cr, cx, cy, r);
        Set(cr, ready ? 0xd4a017 : 0x55657a);
        cairo_fill(cr);
        Set(cr, ready ? 0xfdf6e3 : 0xc8d0da);
        if (ready) {
            cairo_move_to(cr, cx - 26, cy - 40);
            cairo_line_to(cr, cx + 44, cy);
            cairo_line_to(cr, cx - 26, cy + 40);
            cairo_close_path(cr);
            cairo_fill(cr);
        } else {
            cairo_set_line_width(cr, 10);
            Circle(cr, cx, cy, 50);
            cairo_stroke(cr);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx, cy - 34);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + 26, cy + 10);
            cairo_stroke(cr);
        }
    });
    artgen::Save(s, name);
    cairo_surface_destroy(s);
}

// A one-line text field: a light well, for the dark text typed into it, shaded under its top
// edge, in the buttons' gold rim.
void TextField(const std::string& name, int w, int h) {
    Save(name, w, h, [&](cairo_t* cr) {
        RoundRect(cr, 4, 4, w - 8, h - 8, 20);
        Gradient(cr, 0, 4, 0, 34, 0xe2d9c6, 0xfbf8f0);
        cairo_fill_preserve(cr);
        Set(cr, 0xd4a017);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    });
}

// The "New" pin of a tab: a red pill.
void Pin(const std::string& name, int w, int h) {
    Save(name, w, h, [&](cairo_t* cr) {
        RoundRect(cr, 1, 1, w - 2, h - 2, h / 2.0 - 1);
        Set(cr, 0xe8473c);
        cairo_fill(cr);
    });
}

// The vibration switch's icon: a phone shaking between its marks, and the same crossed out.
void VibrationIcon(const std::string& name, bool on) {
    constexpr int kSize = 96;
    Save(name, kSize, kSize, [on](cairo_t* cr) {
        Circle(cr, kSize / 2.0, kSize / 2.0, kSize / 2.0 - 2);
        Set(cr, 0x1f2a3d);
        cairo_fill(cr);
        Set(cr, 0xf5f1e6);
        RoundRect(cr, 36, 22, 24, 52, 5);
        cairo_fill(cr);
        Set(cr, 0x1f2a3d);
        cairo_rectangle(cr, 40, 28, 16, 36);
        cairo_fill(cr);
        Set(cr, 0xf5f1e6);
        cairo_set_line_width(cr, 4);
        for (const double side : {-1.0, 1.0}) {
            const double x = kSize / 2.0 + side * 20;
            cairo_move_to(cr, x, 34);
            cairo_line_to(cr, x + side * 5, 42);
            cairo_line_to(cr, x, 50);
            cairo_line_to(cr, x + side * 5, 58);
            cairo_stroke(cr);
        }
        if (!on) {
            Set(cr, 0xc0392b);
            cairo_set_line_width(cr, 7);
            cairo_move_to(cr, 22, 74);
            cairo_line_to(cr, 74, 22);
            cairo_stroke(cr);
        }
    });
}

// The card game's cards, at 2:3: the back (a gold lighthouse beam on navy), a winning face (a
// gold star on cream) and a losing face (a grey wave on slate), each in a gold frame.
void Cards() {
    constexpr int kW = 160, kH = 240;
    auto frame = [](cairo_t* cr, unsigned fill) {
        RoundRect(cr, 5, 5, kW - 10, kH - 10, 16);
        Set(cr, fill);
        cairo_fill_preserve(cr);
        Set(cr, 0xd4a017);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        RoundRect(cr, 16, 16, kW - 32, kH - 32, 10);
        Set(cr, 0xd4a017, 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    };
    Save("UI/card_back", kW, kH, [&](cairo_t* cr) {
        frame(cr, 0x1f2f4f);
        Set(cr, 0xf1c40f, 0.35);
        cairo_move_to(cr, kW / 2.0, kH / 2.0);
        cairo_line_to(cr, kW - 22.0, 40);
        cairo_line_to(cr, kW - 22.0, 90);
        cairo_close_path(cr);
        cairo_fill(cr);
        Set(cr, 0xf5f1e6);
        cairo_move_to(cr, kW / 2.0 - 14, kH - 50.0);
        cairo_line_to(cr, kW / 2.0 - 8, kH / 2.0);
        cairo_line_to(cr, kW / 2.0 + 8, kH / 2.0);
        cairo_line_to(cr, kW / 2.0 + 14, kH - 50.0);
        cairo_close_path(cr);
        cairo_fill(cr);
        Set(cr, 0xc0392b);
        cairo_rectangle(cr, kW / 2.0 - 11, kH / 2.0 + 30, 22, 12);
        cairo_fill(cr);
        Set(cr, 0xf1c40f);
        Circle(cr, kW / 2.0, kH / 2.0 - 6, 9);
        cairo_fill(cr);
    });
    Save("UI/card_good", kW, kH, [&](cairo_t* cr) {
        frame(cr, 0xf5ecd0);
        Set(cr, 0xe0a800);
        for (int i = 0; i < 10; ++i) {
            const double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 22 : 52;
            const double x = kW / 2.0 + r * std::cos(a), y = kH / 2.0 + r * std::sin(a);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        cairo_fill_preserve(cr);
        Set(cr, 0x8b5e34);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });
    Save("UI/card_bad", kW, kH, [&](cairo_t* cr) {
        frame(cr, 0x4a5363);
        Set(cr, 0xaab4c3);
        cairo_set_line_width(cr, 8);
        for (const double y : {kH / 2.0 - 18, kH / 2.0 + 18}) {
            cairo_move_to(cr, 30, y);
            cairo_curve_to(cr, 55, y - 22, 80, y + 22, kW / 2.0 + 25, y);
            cairo_curve_to(cr, kW - 45.0, y - 16, kW - 35.0, y, kW - 30.0, y);
            cairo_stroke(cr);
        }
    });
}

}  // namespace

void Interface() {
    // Dark frames: the story writes its captions in light grey.
    Panel("UI/dialogue_box", 1000, 460, 0x14213d, 0xd4a017, 0.92, 36);
    Panel("UI/speaker_tag", 420, 90, 0x8b5e34, 0xf1c40f, 1, 30);
    Panel("UI/button", 600, 110, 0x2e4a6b, 0xd4a017, 1, 40);
    SaveBadges();
    LoadingMarks();
    VideoPanel("UI/video_waiting", false);
    VideoPanel("UI/video_ready", true);
    TextField("UI/text_field", 260, 90);
    TextField("UI/name_field", 800, 110);  // the story's name input, in the dialogue box
    Pin("UI/pin", 112, 32);
    VibrationIcon("UI/vibration_on", true);
    VibrationIcon("UI/vibration_off", false);
    Cards();

    // A choice among several (a language, a toggle): the button, and the button lit when chosen.
    Panel("UI/language_off", 600, 90, 0x2e4a6b, 0xd4a017, 1, 36);
    Panel("UI/language_on", 600, 90, 0x8b5e34, 0xf1c40f, 1, 36);

    // The skin the screens switch at run time: a tab or a row as it first shows (the container),
    // when it is not the chosen one (off) and when it is (on, lit as a chosen language).
    Panel("UI/Skin/Container", 600, 110, 0x2e4a6b, 0xd4a017, 1, 40);
    Panel("UI/Skin/Button_Off", 600, 110, 0x2e4a6b, 0xd4a017, 1, 40);
    Panel("UI/Skin/Button_On", 600, 110, 0x8b5e34, 0xf1c40f, 1, 40);
}

}  // namespace artgen
