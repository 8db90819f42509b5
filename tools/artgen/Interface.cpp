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

}  // namespace

void Interface() {
    // Dark frames: the story writes its captions in light grey.
    Panel("UI/dialogue_box", 1000, 460, 0x14213d, 0xd4a017, 0.92, 36);
    Panel("UI/speaker_tag", 420, 90, 0x8b5e34, 0xf1c40f, 1, 30);
    Panel("UI/button", 600, 110, 0x2e4a6b, 0xd4a017, 1, 40);
    // A choice among several (a language, a toggle): the button, and the button lit when chosen.
    Panel("UI/language_off", 600, 90, 0x2e4a6b, 0xd4a017, 1, 36);
    Panel("UI/language_on", 600, 90, 0x8b5e34, 0xf1c40f, 1, 36);
}

}  // namespace artgen
