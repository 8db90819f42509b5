// The home title's banner, one per language the game ships (content/Localization/<code>.txt):
// a ribbon behind the game's name, the story's title in that language along its foot.
#include <pango/pangocairo.h>

#include "Art.h"

namespace artgen {

namespace {

// The story's title as CREDIT_EPISODE names it in each language, after its episode number.
struct Title {
    const char* code;
    const char* text;
};
constexpr Title kTitles[] = {
    {"de", "Der Leuchtturm"}, {"en", "The Lighthouse"}, {"es", "El faro"}, {"fr", "Le Phare"},
    {"it", "Il faro"},        {"pl", "Latarnia"},       {"pt", "O farol"}, {"ru", "Маяк"}};

constexpr int kWidth = 660, kHeight = 110;

// `text` centred on the line at `y`, in the font the game draws its texts with.
void Caption(cairo_t* cr, const char* text, double y, int size) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "DejaVu Sans");
    pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text, -1);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    cairo_move_to(cr, (kWidth - w) / 2.0, y - h / 2.0);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

}  // namespace

void TitleBanners() {
    for (const Title& t : kTitles) {
        cairo_surface_t* s = Draw(kWidth, kHeight, [&](cairo_t* cr) {
            RoundRect(cr, 4, 4, kWidth - 8, kHeight - 8, 24);
            Gradient(cr, 0, 0, 0, kHeight, 0x1f3a5f, 0x0d1b2a);
            cairo_fill_preserve(cr);
            Set(cr, 0xd4a017);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            // A gold rule each side of the story's title.
            cairo_set_line_width(cr, 2);
            for (double x : {40.0, kWidth - 40.0}) {
                cairo_move_to(cr, x, 94);
                cairo_line_to(cr, x + (x < kWidth / 2.0 ? 140 : -140), 94);
            }
            cairo_stroke(cr);
            Set(cr, 0xf1c40f);
            Caption(cr, t.text, 94, 16);
        });
        Save(s, std::string("UI/title_") + t.code);
        cairo_surface_destroy(s);
    }
}

}  // namespace artgen
