// The characters (bodies and faces), the outfits and layered figures, and the foregrounds.
#include "Art.h"

#include <utility>

namespace artgen {

namespace {

// A figure of 450 x 900: head centred at (225, 190).
struct Figure {
    // Colours as 0xRRGGBB. The tables below fill them by position, so changing the order here
    // would swap colours there without an error.
    unsigned skin, hair, coat, trim;
    bool cap;  // the harbour master's cap, else loose hair
};

// Paints from back to front: coat, trim and buttons, neck and head, then hair or cap. Each step
// covers part of the one before, so the order matters. The face is left blank for a separate
// picture.
void Body(cairo_t* cr, const Figure& f) {
    Set(cr, f.coat);  // shoulders and coat
    cairo_move_to(cr, 40, 900);
    cairo_curve_to(cr, 40, 480, 110, 380, 225, 380);
    // Mirrors the curve before it around the middle line x = 225: 110 becomes 340 and 40 becomes
    // 410.
    cairo_curve_to(cr, 340, 380, 410, 480, 410, 900);
    cairo_close_path(cr);
    cairo_fill(cr);
    Set(cr, f.trim);
    cairo_set_line_width(cr, 10);
    cairo_move_to(cr, 225, 420);
    cairo_line_to(cr, 225, 900);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        Circle(cr, 250, 480 + i * 90, 9);
        cairo_fill(cr);
    }
    Set(cr, f.skin);  // neck and head
    // Reaches down to 400, past the coat's top edge at 380, so no gap shows between neck and
    // collar.
    cairo_rectangle(cr, 195, 300, 60, 100);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 225, 200);
    // Stretches the circle into a head 210 wide and 252 tall, from y 74 to 326.
    cairo_scale(cr, 1, 1.2);
    Circle(cr, 0, 0, 105);
    // The path keeps its stretched shape after the restore, because cairo does not save or restore
    // the path with the rest of the state.
    cairo_restore(cr);
    cairo_fill(cr);
    Set(cr, f.hair);
    if (f.cap) {
        // Both locks start near y 130, where the brim drawn later (112 to 134) covers their upper
        // ends. The right lock is the left one mirrored around x = 225.
        cairo_move_to(cr, 100, 130);  // hair at the sides, a cap with a peak
        cairo_curve_to(cr, 80, 200, 100, 260, 125, 280);
        cairo_line_to(cr, 130, 140);
        cairo_fill(cr);
        cairo_move_to(cr, 350, 130);
        cairo_curve_to(cr, 370, 200, 350, 260, 325, 280);
        cairo_line_to(cr, 320, 140);
        cairo_fill(cr);
        Set(cr, 0x1f3a5f);
        cairo_move_to(cr, 110, 120);
        cairo_curve_to(cr, 120, 40, 330, 40, 340, 120);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_rectangle(cr, 95, 112, 260, 22);
        cairo_fill(cr);
        Set(cr, 0xf1c40f);
        Circle(cr, 225, 88, 12);
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, 115, 200);
        cairo_curve_to(cr, 90, 40, 360, 40, 335, 200);
        // Returns along the hairline, so the fill covers only the band between the two curves and
        // leaves the face free.
        cairo_curve_to(cr, 320, 130, 200, 110, 115, 200);
        cairo_fill(cr);
    }
}

enum class Mood { Neutral, Smile, Worried };

// Draws features only, with no skin behind them, on a canvas of the same size as the body. Laid
// over a body at the same origin, the eyes fall 40 to either side of the head's middle.
void Face(cairo_t* cr, Mood mood) {
    Set(cr, 0xffffff);
    Circle(cr, 185, 200, 18);
    Circle(cr, 265, 200, 18);
    cairo_fill(cr);
    Set(cr, 0x2d2d2d);
    Circle(cr, 187, 203, 9);
    Circle(cr, 267, 203, 9);
    cairo_fill(cr);
    cairo_set_line_width(cr, 6);
    Set(cr, 0x3e2723);
    // Worried brows run from 168 at the outer end to 156 at the inner one; the others are nearly
    // level, 170 to 168. Smaller y is higher.
    double brow = mood == Mood::Worried ? 12 : 0;  // eyebrows slant up in the middle
    cairo_move_to(cr, 160, 170 + (mood == Mood::Worried ? -2 : 0));
    cairo_line_to(cr, 205, 168 - brow);
    cairo_move_to(cr, 245, 168 - brow);
    cairo_line_to(cr, 290, 170 + (mood == Mood::Worried ? -2 : 0));
    cairo_stroke(cr);
    Set(cr, 0xa0522d);
    cairo_move_to(cr, 225, 215);
    cairo_line_to(cr, 215, 250);
    cairo_line_to(cr, 230, 252);
    cairo_stroke(cr);
    Set(cr, 0x8e2c2c);
    cairo_set_line_width(cr, 7);
    // Each case only lays the path; the one stroke after the switch draws it. Since y grows
    // downwards, the smile's middle lies below its ends (about 301 against 275) and the worried
    // mouth's above (about 278 against 295).
    switch (mood) {
        case Mood::Neutral:
            cairo_move_to(cr, 195, 285);
            cairo_line_to(cr, 255, 285);
            break;
        case Mood::Smile:
            cairo_move_to(cr, 185, 275);
            cairo_curve_to(cr, 205, 310, 245, 310, 265, 275);
            break;
        case Mood::Worried:
            cairo_move_to(cr, 190, 295);
            cairo_curve_to(cr, 210, 272, 240, 272, 260, 295);
            break;
    }
    cairo_stroke(cr);
    // Mostly transparent, so the skin colour of the body underneath shows through.
    Set(cr, 0xe57373, 0.35);  // cheeks
    Circle(cr, 160, 250, 20);
    Circle(cr, 290, 250, 20);
    cairo_fill(cr);
}

}  // namespace

void Characters() {
    const struct {
        const char* name;
        Figure figure;
    } people[] = {{"maren", {0xe8b996, 0x6d4c41, 0x2e4a6b, 0xd4a017, true}},
                  {"keeper", {0xf1d0b5, 0xc8702a, 0x7a4a2a, 0xe0d6c0, false}}};
    const struct {
        const char* suffix;
        Mood mood;
    } moods[] = {{"neutral", Mood::Neutral}, {"smile", Mood::Smile}, {"worried", Mood::Worried}};
    // One body and three faces per person, eight pictures in all, such as CH/maren_body and
    // CH/maren_smile. Any face fits any body, as both use the same canvas.
    for (const auto& p : people) {
        cairo_surface_t* body = Draw(450, 900, [&](cairo_t* cr) { Body(cr, p.figure); });
        Save(body, std::string("CH/") + p.name + "_body");
        cairo_surface_destroy(body);
        for (const auto& m : moods) {
            cairo_surface_t* face = Draw(450, 900, [&](cairo_t* cr) { Face(cr, m.mood); });
            Save(face, std::string("CH/") + p.name + "_" + m.suffix);
            cairo_surface_destroy(face);
        }
    }
}

// Maren's two outfits, and Tobias drawn as layers over one canvas: a body per outfit, eyes, three
// mouths, clothes, an outline; and the phone that rings on the table.
void OutfitsAndLayers() {
    // Skin and hair repeat the values of "maren" in Characters; change them in both places or her
    // outfits stop matching her other pictures.
    const Figure casual{0xe8b996, 0x6d4c41, 0x8e3b46, 0xf0e0c0, false};
    const Figure work{0xe8b996, 0x6d4c41, 0x37474f, 0xffb300, true};
    for (const auto& [suffix, figure] : {std::pair{"casual", casual}, std::pair{"travail", work}}) {
        // The named capture is needed because lambdas cannot capture a structured binding directly
        // before C++20.
        cairo_surface_t* body = Draw(450, 900, [&f = figure](cairo_t* cr) { Body(cr, f); });
        Save(body, std::string("CH/maren_body_") + suffix);
        cairo_surface_destroy(body);
    }
    const Figure tobiasCasual{0xc68642, 0x212121, 0x2e7d32, 0xa5d6a7, false};
    const Figure tobiasWork{0xc68642, 0x212121, 0x263238, 0xeceff1, false};
    for (const auto& [suffix, figure] :
         {std::pair{"casual", tobiasCasual}, std::pair{"travail", tobiasWork}}) {
        cairo_surface_t* body = Draw(450, 900, [&f = figure](cairo_t* cr) { Body(cr, f); });
        Save(body, std::string("CH/tobias_body_") + suffix);
        cairo_surface_destroy(body);
    }
    // Every layer fills the full 450 x 900 canvas, mostly transparent, so the layers stack at one
    // origin with no offsets to keep.
    auto layer = [](const char* name, const std::function<void(cairo_t*)>& paint) {
        cairo_surface_t* s = Draw(450, 900, paint);
        Save(s, std::string("CH/tobias_") + name);
        cairo_surface_destroy(s);
    };
    layer("eyes_open", [](cairo_t* cr) {
        Set(cr, 0xffffff);
        Circle(cr, 185, 200, 18);
        Circle(cr, 265, 200, 18);
        cairo_fill(cr);
        Set(cr, 0x3e2723);
        Circle(cr, 187, 203, 9);
        Circle(cr, 267, 203, 9);
        cairo_fill(cr);
    });
    // The lids span 167 to 203 and 247 to 283, exactly the width of the open eyes, so swapping the
    // two layers does not shift the look.
    layer("eyes_closed", [](cairo_t* cr) {
        Set(cr, 0x3e2723);
        cairo_set_line_width(cr, 6);
        cairo_move_to(cr, 167, 205);
        cairo_curve_to(cr, 177, 215, 193, 215, 203, 205);
        cairo_move_to(cr, 247, 205);
        cairo_curve_to(cr, 257, 215, 273, 215, 283, 205);
        cairo_stroke(cr);
    });
    const struct {
        const char* name;
        Mood mood;
    } mouths[] = {
        {"mouth_neutral", Mood::Neutral}, {"mouth_smile", Mood::Smile}, {"mouth_worried", Mood::Worried}};
    // These mouths are separate from those in Face, with a thicker line and a wider smile, so a
    // change there does not reach them.
    for (const auto& m : mouths)
        layer(m.name, [&](cairo_t* cr) {
            Set(cr, 0x8e2c2c);
            cairo_set_line_width(cr, 8);
            if (m.mood == Mood::Neutral) {
                cairo_move_to(cr, 195, 285);
                cairo_line_to(cr, 255, 285);
            } else if (m.mood == Mood::Smile) {
                cairo_move_to(cr, 180, 270);
                cairo_curve_to(cr, 205, 320, 245, 320, 270, 270);
            } else {
                cairo_move_to(cr, 190, 300);
                cairo_curve_to(cr, 210, 270, 240, 270, 260, 300);
            }
            cairo_stroke(cr);
        });
    layer("scarf", [](cairo_t* cr) {
        Set(cr, 0xd84315);
        // The knot and the hanging end overlap between y 420 and 430. Both run the same way round,
        // so cairo's default winding rule keeps the overlap filled.
        cairo_rectangle(cr, 150, 380, 150, 50);
        cairo_rectangle(cr, 240, 420, 45, 160);
        cairo_fill(cr);
    });
    layer("badge", [](cairo_t* cr) {
        Set(cr, 0xffd54f);
        Circle(cr, 300, 520, 24);
        cairo_fill(cr);
    });
    layer("collar", [](cairo_t* cr) {
        Set(cr, 0xeceff1);
        cairo_move_to(cr, 170, 390);
        cairo_line_to(cr, 225, 450);
        cairo_line_to(cr, 280, 390);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
    // Uses the hair colour of both Tobias bodies, so it blends with the loose hair already painted
    // on them.
    layer("hair", [](cairo_t* cr) {
        Set(cr, 0x212121);
        cairo_move_to(cr, 115, 190);
        cairo_curve_to(cr, 100, 40, 350, 40, 335, 190);
        cairo_curve_to(cr, 300, 110, 150, 110, 115, 190);
        cairo_fill(cr);
    });
    cairo_surface_t* phone = Draw(450, 900, [](cairo_t* cr) {
        Set(cr, 0x263238);
        cairo_rectangle(cr, 140, 560, 170, 300);
        cairo_fill(cr);
        Set(cr, 0x80deea);
        cairo_rectangle(cr, 155, 580, 140, 230);
        cairo_fill(cr);
        Set(cr, 0xeceff1);
        Circle(cr, 225, 835, 12);
        cairo_fill(cr);
    });
    Save(phone, "CH/telephone");
    cairo_surface_destroy(phone);
}

void Foregrounds() {
    cairo_surface_t* lamp = Draw(260, 420, [](cairo_t* cr) {  // a hanging storm lamp
        Set(cr, 0x2d3436);
        cairo_set_line_width(cr, 6);
        cairo_move_to(cr, 130, 0);
        cairo_line_to(cr, 130, 120);
        cairo_stroke(cr);
        // With y growing downwards, the arc from pi to 2 pi is the upper half: the handle, whose
        // top at 116 meets the cord's end at 120.
        cairo_arc(cr, 130, 150, 34, kPi, 2 * kPi);
        cairo_stroke(cr);
        Set(cr, 0x34495e);
        cairo_rectangle(cr, 70, 150, 120, 24);
        cairo_rectangle(cr, 70, 350, 120, 30);
        cairo_fill(cr);
        cairo_pattern_t* p = cairo_pattern_create_radial(130, 265, 5, 130, 265, 95);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.6, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.6, 0.1, 0.7);
        cairo_set_source(cr, p);
        // The glass fits exactly between the cap's lower edge at 174 and the base's top at 350.
        // Its corners lie just beyond the gradient's radius of 95, where cairo carries on the last
        // colour.
        cairo_rectangle(cr, 82, 174, 96, 176);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        Set(cr, 0x34495e);
        cairo_set_line_width(cr, 8);
        // Drawn after the glass so the bars stand in front of it, at both its edges and its
        // middle.
        for (double x : {82.0, 130.0, 178.0}) {
            cairo_move_to(cr, x, 174);
            cairo_line_to(cr, x, 350);
        }
        cairo_stroke(cr);
    });
    Save(lamp, "FG/lamp");
    cairo_surface_destroy(lamp);
    // The lamp's halo: its own child, which stays lit while the lamp fades.
    cairo_surface_t* halo = Draw(200, 200, [](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_radial(100, 100, 10, 100, 100, 100);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.9, 0.5, 0.55);
        // Transparent at radius 100, which is half the canvas, so painting the whole surface still
        // leaves clear corners and no visible square.
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.8, 0.3, 0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    });
    Save(halo, "FG/lamp_halo");
    cairo_surface_destroy(halo);
    cairo_surface_t* rail = Draw(720, 260, [](cairo_t* cr) {  // the pier's rope railing
        Set(cr, 0x4e342e);
        // Five posts, at 20, 190, 360, 530 and 700; the canvas edge at 720 cuts the last one.
        for (double x = 20; x < 720; x += 170) {
            RoundRect(cr, x, 40, 36, 220, 8);
            cairo_fill(cr);
        }
        Set(cr, 0xc8b48a);
        cairo_set_line_width(cr, 10);
        // Starts at the first post's middle, 20 + 18 = 38, and hangs four spans. The last runs
        // from 548 to 718, the middle of the cut post; a fifth would fail the test with 888.
        for (double x = 38; x + 170 < 760; x += 170) {
            cairo_move_to(cr, x, 80);
            cairo_curve_to(cr, x + 50, 150, x + 120, 150, x + 170, 80);
        }
        cairo_stroke(cr);
    });
    Save(rail, "FG/rail");
    cairo_surface_destroy(rail);
}

}  // namespace artgen
