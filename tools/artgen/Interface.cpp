// The interface frames.
#include "Art.h"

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
    Save(s, name);
    cairo_surface_destroy(s);
}

}  // namespace

void Interface() {
    // Dark frames: the story writes its captions in light grey.
    Panel("UI/dialogue_box", 1000, 460, 0x14213d, 0xd4a017, 0.92, 36);
    Panel("UI/speaker_tag", 420, 90, 0x8b5e34, 0xf1c40f, 1, 30);
    Panel("UI/button", 600, 110, 0x2e4a6b, 0xd4a017, 1, 40);
    VideoPanel("UI/video_waiting", false);
    VideoPanel("UI/video_ready", true);
}

}  // namespace artgen
