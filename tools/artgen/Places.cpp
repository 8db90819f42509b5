// The backgrounds: each scene at 720 x 1280 and its blurred twin.
#include "Art.h"

#include <cmath>

namespace artgen {

namespace {

// A blurred twin: shrunk to an eighth and drawn back up with smooth filtering, twice.
cairo_surface_t* Blurred(cairo_surface_t* src) {
    // Both sides must be at least 10 pixels: the integer divisions below would otherwise give an
    // empty small surface and a zero divisor in the enlarging scale. A 720 x 1280 scene goes
    // through 72 x 128 in each pass.
    int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    cairo_surface_t* current = src;
    // The extra reference lets both passes release `current` in the same way. The first pass gives
    // up only this reference, so the caller still owns `src`; the second frees the first pass's
    // enlarged picture.
    cairo_surface_reference(current);
    for (int pass = 0; pass < 2; ++pass) {
        int sw = w / 10, sh = h / 10;
        cairo_surface_t* small = Draw(sw, sh, [&](cairo_t* cr) {
            // The scale has to come before the source, because cairo ties a pattern to the user
            // space in force when it is set.
            cairo_scale(cr, static_cast<double>(sw) / w, static_cast<double>(sh) / h);
            cairo_set_source_surface(cr, current, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
            cairo_paint(cr);
        });
        cairo_surface_t* big = Draw(w, h, [&](cairo_t* cr) {
            cairo_scale(cr, static_cast<double>(w) / sw, static_cast<double>(h) / sh);
            cairo_set_source_surface(cr, small, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
            // Without padding, samples taken past the small picture's edge would be transparent
            // and the blurred border would fade out.
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_paint(cr);
        });
        cairo_surface_destroy(small);
        cairo_surface_destroy(current);
        current = big;
    }
    return current;
}

// Fills the band from `top` to `bottom` with rows of short crests, 38 apart. Each row starts at an
// offset taken from its own y, so the crests don't line up in columns: y = 680 gives fmod(1156,
// 90) - 90 = -14, and y = 718 gives about -39. The start is left of the canvas for any y from 0
// up, so no row begins with a gap.
void Waves(cairo_t* cr, double top, double bottom, unsigned color, double alpha) {
    Set(cr, color, alpha);
    cairo_set_line_width(cr, 4);
    for (double y = top; y < bottom; y += 38)
        for (double x = std::fmod(y * 1.7, 90) - 90; x < 720; x += 90) {
            // Each crest takes 45 of the 90 units of a period, which leaves an equal gap before
            // the next.
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 15, y - 10, x + 30, y - 10, x + 45, y);
            cairo_stroke(cr);
        }
}

// A lighthouse with its foot at (x, y), `h` tall; `lit` draws the beam.
void Lighthouse(cairo_t* cr, double x, double y, double h, bool lit) {
    // All parts are fractions of `h`, so the tower keeps its proportions at any size. The roof's
    // tip is at 1.03 h, slightly above the nominal height.
    double w0 = h * 0.22, w1 = h * 0.13;
    cairo_move_to(cr, x - w0 / 2, y);
    cairo_line_to(cr, x - w1 / 2, y - h * 0.8);
    cairo_line_to(cr, x + w1 / 2, y - h * 0.8);
    cairo_line_to(cr, x + w0 / 2, y);
    cairo_close_path(cr);
    Set(cr, 0xf2efe6);
    // The outline is kept after the fill because it becomes the clip for the red bands.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // The bands are plain rectangles wider than the tower; the clip trims them to its tapering
    // sides. The save and restore around it are needed because a cairo clip can only shrink, and
    // the gallery and roof reach outside the outline.
    cairo_clip(cr);
    Set(cr, 0xc0392b);
    for (int band = 0; band < 3; ++band)
        cairo_rectangle(cr, x - w0, y - h * (0.15 + band * 0.25), w0 * 2, h * 0.11);
    cairo_fill(cr);
    cairo_restore(cr);
    Set(cr, 0x2c3e50);
    cairo_rectangle(cr, x - w1 * 0.7, y - h * 0.84, w1 * 1.4, h * 0.05);
    cairo_fill(cr);
    Set(cr, lit ? 0xffe9a0 : 0x7f8c8d);
    // The lamp spans 0.95 h down to 0.84 h, so it stands exactly on the gallery's upper edge.
    cairo_rectangle(cr, x - w1 * 0.45, y - h * 0.95, w1 * 0.9, h * 0.11);
    cairo_fill(cr);
    Set(cr, 0x2c3e50);
    cairo_move_to(cr, x - w1 * 0.6, y - h * 0.95);
    cairo_line_to(cr, x, y - h * 1.03);
    cairo_line_to(cr, x + w1 * 0.6, y - h * 0.95);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (lit) {
        // The glow fades to nothing at 1.6 h while the beam's far edge is at 1.8 h, so the
        // triangle never shows a hard end. The beam always points left.
        cairo_pattern_t* p = cairo_pattern_create_radial(x, y - h * 0.9, 5, x, y - h * 0.9, h * 1.6);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.7, 0.8);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.95, 0.7, 0);
        cairo_set_source(cr, p);
        cairo_move_to(cr, x, y - h * 0.9);
        cairo_line_to(cr, x - h * 1.8, y - h * 1.25);
        cairo_line_to(cr, x - h * 1.8, y - h * 0.7);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

// (x, y) is the middle of the deck line: the hull hangs 30 * s below it and the mast rises 120 * s
// above it. At s = 1.2 the deck is 192 wide and the mast 144 tall.
void Boat(cairo_t* cr, double x, double y, double s, unsigned hull) {
    Set(cr, hull);
    cairo_move_to(cr, x - 80 * s, y);
    cairo_line_to(cr, x + 80 * s, y);
    cairo_line_to(cr, x + 55 * s, y + 30 * s);
    cairo_line_to(cr, x - 55 * s, y + 30 * s);
    cairo_close_path(cr);
    cairo_fill(cr);
    Set(cr, 0x5d4037);
    cairo_rectangle(cr, x - 3 * s, y - 120 * s, 6 * s, 120 * s);
    cairo_fill(cr);
    Set(cr, 0xf5f0e1);
    cairo_move_to(cr, x + 5 * s, y - 115 * s);
    cairo_line_to(cr, x + 70 * s, y - 15 * s);
    cairo_line_to(cr, x + 5 * s, y - 15 * s);
    cairo_close_path(cr);
    cairo_fill(cr);
}

}  // namespace

// Painted from back to front, each layer hiding the lower part of the one before: the hills cut
// off the sun, and the sea from y = 640 covers the foot of the hills.
void Harbour(cairo_t* cr) {
    // The gradient ends at 620, and below that its last colour simply continues, so the paint
    // still covers the whole canvas.
    Gradient(cr, 0, 0, 0, 620, 0x2b3a67, 0xf6b27a);  // dawn sky
    cairo_paint(cr);
    Set(cr, 0xfff1c1);
    Circle(cr, 500, 600, 70);
    cairo_fill(cr);
    Set(cr, 0x4a5a7a);  // far hills with the lighthouse
    cairo_move_to(cr, 0, 640);
    cairo_curve_to(cr, 150, 560, 300, 600, 420, 610);
    cairo_curve_to(cr, 540, 620, 640, 560, 720, 590);
    cairo_line_to(cr, 720, 660);
    cairo_line_to(cr, 0, 660);
    cairo_fill(cr);
    // The foot at y = 600 lies a few pixels below the hill's crest at x = 150, so the tower looks
    // planted in it.
    Lighthouse(cr, 150, 600, 190, false);
    Gradient(cr, 0, 640, 0, 1280, 0x3d6d8f, 0x16324a);  // sea
    cairo_rectangle(cr, 0, 640, 720, 640);
    cairo_fill(cr);
    Waves(cr, 680, 1280, 0xa7d3e8, 0.35);
    Set(cr, 0x6d4c33);  // the pier
    cairo_rectangle(cr, 380, 760, 340, 40);
    cairo_fill(cr);
    // Five piles, at x = 400 to 680, start at 800, the underside of the deck (760 + 40).
    for (double x = 400; x < 720; x += 70) {
        cairo_rectangle(cr, x, 800, 16, 140);
        cairo_fill(cr);
    }
    // This hull spans x = 154 to 346 and stays clear of the pier, which begins at 380. The second
    // one overlaps the deck and is drawn after it, so it lies in front.
    Boat(cr, 250, 820, 1.2, 0x8e2f2f);
    Boat(cr, 560, 740, 0.8, 0x2f6e8e);
    Set(cr, 0x3b2a1e);  // bollards and a rope
    // The posts end at y = 762, two pixels into the deck, so no gap shows. The third one, at x =
    // 700, is trimmed by the canvas edge.
    for (double x = 420; x < 720; x += 140) {
        cairo_rectangle(cr, x, 730, 22, 32);
        cairo_fill(cr);
    }
}

void Path(cairo_t* cr) {
    Gradient(cr, 0, 0, 0, 900, 0x0d1b2a, 0x36507a);  // night
    cairo_paint(cr);
    Set(cr, 0xffffff, 0.8);
    for (int i = 0; i < 60; ++i) {
        // The stars are scattered by remainders instead of random numbers, so each run gives the
        // same sky: star 6 has x = 822 - 720 = 102. They stay above y = 560, and the radius cycles
        // through 1, 2 and 3.
        double x = std::fmod(i * 137.0, 720), y = std::fmod(i * 71.0, 560);
        Circle(cr, x, y, (i % 3) + 1);
        cairo_fill(cr);
    }
    Set(cr, 0xf4f1de);
    Circle(cr, 580, 170, 50);
    cairo_fill(cr);
    Set(cr, 0x243b2a);  // the hill
    cairo_move_to(cr, 0, 900);
    cairo_curve_to(cr, 200, 640, 420, 560, 720, 600);
    cairo_line_to(cr, 720, 1280);
    cairo_line_to(cr, 0, 1280);
    cairo_fill(cr);
    // The foot at 610 is inside the hill, whose crest passes at about 590 there.
    Lighthouse(cr, 560, 610, 380, true);
    Set(cr, 0xb59b6d);  // the winding path
    cairo_set_line_width(cr, 46);
    cairo_move_to(cr, 120, 1280);
    // The path ends at (520, 640), beside the tower's foot, and is drawn after the tower. Its
    // lower end starts on the canvas edge, so the wide stroke runs out of the picture.
    cairo_curve_to(cr, 420, 1080, 140, 900, 520, 640);
    cairo_stroke(cr);
    Set(cr, 0x1a2e1f);
    for (int i = 0; i < 7; ++i) {  // grass tufts
        double x = 40 + i * 100, y = 1000 + (i % 2) * 120;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 12, y - 40);
        cairo_line_to(cr, x + 24, y);
        cairo_fill(cr);
    }
}

void LanternRoom(cairo_t* cr) {
    Gradient(cr, 0, 0, 0, 1280, 0x1b263b, 0x415a77);
    cairo_paint(cr);
    Set(cr, 0x9fb8cc, 0.45);  // the glass panes
    for (int i = 0; i < 4; ++i) {
        // Panes are 150 wide on a pitch of 172; the posts below use the same pitch, and their 14
        // wide strokes stand in the gaps. Four panes need five posts, hence the `<=` in that loop.
        cairo_rectangle(cr, 30 + i * 172, 160, 150, 620);
        cairo_fill(cr);
    }
    Set(cr, 0x2d3142);
    cairo_set_line_width(cr, 14);
    for (int i = 0; i <= 4; ++i) {
        cairo_move_to(cr, 22 + i * 172, 140);
        cairo_line_to(cr, 22 + i * 172, 800);
        cairo_stroke(cr);
    }
    // The great lens in the middle.
    cairo_pattern_t* p = cairo_pattern_create_radial(360, 520, 10, 360, 520, 230);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.97, 0.8, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.8, 0.4, 0.8);
    // Zero alpha at the same radius as the circle lets the light melt into the panes without a
    // rim.
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.7, 0.2, 0);
    cairo_set_source(cr, p);
    Circle(cr, 360, 520, 230);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Set(cr, 0xc9a227);
    cairo_set_line_width(cr, 8);
    for (int i = 0; i < 5; ++i) {
        // The rings shrink around one centre, (360, 520): each step moves the corner by (6, 18)
        // and takes twice that off the size. The last is 132 x 136, still large enough for corners
        // of radius 40.
        RoundRect(cr, 270 + i * 6, 380 + i * 18, 180 - i * 12, 280 - i * 36, 40);
        cairo_stroke(cr);
    }
    Set(cr, 0x5c4033);  // floor and the brass stand
    cairo_rectangle(cr, 0, 820, 720, 460);
    cairo_fill(cr);
    Set(cr, 0xb08d57);
    // The stand reaches y = 840, past the floor's edge at 820, and stops before the first plank
    // line at 860.
    cairo_rectangle(cr, 320, 680, 80, 160);
    cairo_fill(cr);
    Set(cr, 0x3e2c23);
    for (double y = 860; y < 1280; y += 60) {
        cairo_rectangle(cr, 0, y, 720, 4);
        cairo_fill(cr);
    }
}

void KeeperRoom(cairo_t* cr) {
    Gradient(cr, 0, 0, 0, 1280, 0x5e503f, 0x2b2118);
    cairo_paint(cr);
    // Charts pinned on every wall.
    const unsigned paper[] = {0xe9dcc0, 0xdccfb0, 0xefe3c8};
    for (int i = 0; i < 9; ++i) {
        // Integer division gives the row and the remainder the column: i = 4 is the middle sheet,
        // at (260, 350). With 190 wide sheets the gaps are 30 across and 40 down, and the last row
        // ends at 770, above the desk.
        const int x = 40 + (i % 3) * 220, y = 120 + (i / 3) * 230;
        Set(cr, paper[i % 3]);
        cairo_rectangle(cr, x, y, 190, 190);
        cairo_fill(cr);
        Set(cr, 0x6b8fa3);
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, x + 20, y + 150);
        cairo_curve_to(cr, x + 60, y + 40, x + 120, y + 170, x + 170, y + 50);
        cairo_stroke(cr);
        Set(cr, 0xb03a2e);
        Circle(cr, x + 95 + (i % 2) * 30, y + 95, 7);
        cairo_fill(cr);
    }
    Set(cr, 0x3b2a1e);  // desk with a candle
    cairo_rectangle(cr, 60, 860, 600, 50);
    cairo_fill(cr);
    cairo_rectangle(cr, 90, 910, 30, 370);
    cairo_rectangle(cr, 600, 910, 30, 370);
    cairo_fill(cr);
    Set(cr, 0xf3e9d2);
    cairo_rectangle(cr, 470, 790, 24, 70);
    cairo_fill(cr);
    // Centred over the candle (470 + 12) and 10 above its top. It is drawn last, so it also lights
    // the charts and desk within its radius.
    cairo_pattern_t* glow = cairo_pattern_create_radial(482, 780, 2, 482, 780, 160);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.85, 0.4, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.85, 0.4, 0);
    cairo_set_source(cr, glow);
    Circle(cr, 482, 780, 160);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

void Storm(cairo_t* cr) {
    Gradient(cr, 0, 0, 0, 760, 0x1c1f26, 0x4b5563);
    cairo_paint(cr);
    Set(cr, 0x2a2f3a, 0.9);  // clouds
    for (int i = 0; i < 8; ++i) {
        // The circles overlap, and each is filled on its own at 0.9 alpha, so the overlaps come
        // out denser than the rest.
        Circle(cr, i * 100 + 20, 120 + (i % 3) * 40, 110);
        cairo_fill(cr);
    }
    Set(cr, 0xfff7ae);  // lightning
    cairo_set_line_width(cr, 7);
    cairo_move_to(cr, 470, 160);
    cairo_line_to(cr, 430, 300);
    cairo_line_to(cr, 480, 310);
    cairo_line_to(cr, 420, 470);
    cairo_stroke(cr);
    Set(cr, 0x2d3436);  // the reef rock and the lighthouse on it
    cairo_move_to(cr, 20, 760);
    cairo_curve_to(cr, 80, 640, 260, 640, 320, 760);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The rock's curve peaks at (170, 670), so the foot is on its axis and 20 below the top. The
    // sea comes afterwards, from y = 740, and hides the rock's flat base.
    Lighthouse(cr, 170, 690, 360, true);
    Gradient(cr, 0, 740, 0, 1280, 0x23445c, 0x0b1620);
    cairo_rectangle(cr, 0, 740, 720, 540);
    cairo_fill(cr);
    Waves(cr, 770, 1280, 0xdfe6e9, 0.5);
    Boat(cr, 560, 860, 0.7, 0x6d4c41);  // a fishing boat still out
}

namespace {

// The home banner's pictures: fields, a cabin, a cellar and a wood, by day.
void FieldsByDay(cairo_t* cr) {
    Gradient(cr, 0, 0, 0, 700, 0x8ecae6, 0xe0f4ff);
    cairo_paint(cr);
    Set(cr, 0xfff3b0);
    Circle(cr, 560, 180, 70);
    cairo_fill(cr);
    const unsigned fields[] = {0x9acd32, 0xc9b458, 0x6a994e, 0xd4a373};
    for (int i = 0; i < 4; ++i) {
        Set(cr, fields[i]);
        // Every field reaches down to the canvas bottom and the next one covers its lower part, so
        // the order from far to near matters.
        double top = 640 + i * 150;
        cairo_move_to(cr, 0, top + 40);
        cairo_curve_to(cr, 240, top - 30, 480, top + 60, 720, top);
        cairo_line_to(cr, 720, 1280);
        cairo_line_to(cr, 0, 1280);
        cairo_fill(cr);
    }
    Set(cr, 0xffffff, 0.85);  // clouds
    for (int i = 0; i < 3; ++i) {
        Circle(cr, 120 + i * 40, 260, 45);
        Circle(cr, 360 + i * 45, 380, 38);
    }
    // One fill for all six circles: overlaps within a single path are painted once, so the clouds
    // keep an even transparency.
    cairo_fill(cr);
}

void CabinInsideByDay(cairo_t* cr) {
    Gradient(cr, 0, 0, 0, 1280, 0x8b5e3c, 0x4a2f1b);
    cairo_paint(cr);
    Set(cr, 0x5c3a21);  // log walls
    for (double y = 40; y < 900; y += 70) {
        cairo_rectangle(cr, 0, y, 720, 8);
        cairo_fill(cr);
    }
    Set(cr, 0xbde0fe);  // the window and its daylight
    cairo_rectangle(cr, 250, 200, 220, 260);
    cairo_fill(cr);
    Set(cr, 0x5c3a21);
    // The two bars cross at the window's centre, (360, 330).
    cairo_rectangle(cr, 354, 200, 12, 260);
    cairo_rectangle(cr, 250, 324, 220, 12);
    cairo_fill(cr);
    Set(cr, 0x6f4e37);  // table and floor
    cairo_rectangle(cr, 0, 900, 720, 380);
    cairo_fill(cr);
    Set(cr, 0x3e2723);
    cairo_rectangle(cr, 180, 760, 360, 40);
    // The legs end at y = 960, 60 below the floor's back edge, so the table stands on the floor
    // and not against the wall.
    cairo_rectangle(cr, 210, 800, 24, 160);
    cairo_rectangle(cr, 486, 800, 24, 160);
    cairo_fill(cr);
}

void CellarBelow(cairo_t* cr) {
    Gradient(cr, 0, 0, 0, 1280, 0x2f3e46, 0x0b0f12);
    cairo_paint(cr);
    Set(cr, 0x52616b, 0.6);  // stone blocks
    for (int row = 0; row < 12; ++row) {
        for (int col = 0; col < 5; ++col) {
            // Odd rows move by 75, half the block pitch of 150, as in laid masonry; 10 pixels of
            // background remain as joints.
            double x = col * 150 + (row % 2) * 75 - 40, y = row * 80;
            RoundRect(cr, x, y, 140, 70, 8);
            cairo_fill(cr);
        }
    }
    cairo_pattern_t* glow = cairo_pattern_create_radial(360, 520, 10, 360, 520, 300);  // a bare bulb
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.9, 0.6, 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.9, 0.6, 0);
    cairo_set_source(cr, glow);
    Circle(cr, 360, 520, 300);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    Set(cr, 0x1b1b1b);  // the stairs down
    for (int i = 0; i < 6; ++i) {
        // Each step is 40 further right and 50 higher. At 280 wide, all of them reach the right
        // edge, 720.
        cairo_rectangle(cr, 440 + i * 40, 980 - i * 50, 280, 50);
        cairo_fill(cr);
    }
}

void WoodByDay(cairo_t* cr) {
    Gradient(cr, 0, 0, 0, 1280, 0xb7e4c7, 0x2d6a4f);
    cairo_paint(cr);
    const unsigned trunks[] = {0x5d4037, 0x4e342e, 0x6d4c41};
    for (int i = 0; i < 7; ++i) {
        double x = 30 + i * 105 + (i % 2) * 20;
        Set(cr, 0x1b4332, 0.9);
        Circle(cr, x + 20, 380 + (i % 3) * 60, 120);
        cairo_fill(cr);
        Set(cr, trunks[i % 3]);
        // The trunk starts inside its crown and is drawn over it, and its 900 length passes the
        // canvas bottom from any of the three heights. A later tree may cover part of the one
        // before.
        cairo_rectangle(cr, x, 420 + (i % 3) * 60, 40, 900);
        cairo_fill(cr);
    }
    Set(cr, 0x95d5b2, 0.7);  // sunbeams through the leaves
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, 100 + i * 160, 0);
        cairo_line_to(cr, 160 + i * 160, 0);
        cairo_line_to(cr, 60 + i * 160, 1280);
        cairo_line_to(cr, 20 + i * 160, 1280);
        cairo_fill(cr);
    }
}

}  // namespace

void Backgrounds() {
    // The name serves as the file stem in both folders and so pairs a scene with its twin; two
    // entries with the same name would overwrite each other.
    const Place places[] = {{"harbour", Harbour},
                            {"path", Path},
                            {"lantern_room", LanternRoom},
                            {"keeper_room", KeeperRoom},
                            {"storm", Storm},
                            {"champs_jour", FieldsByDay},
                            {"cabane_int_jour", CabinInsideByDay},
                            {"asile_soussol", CellarBelow},
                            {"foret_jour", WoodByDay}};
    for (const Place& p : places) {
        cairo_surface_t* s = Draw(720, 1280, p.paint);
        Save(s, std::string("BG/") + p.name);
        // The twin is made from the finished surface, so `s` has to stay alive until here.
        cairo_surface_t* b = Blurred(s);
        Save(b, std::string("BG_flou/") + p.name);
        cairo_surface_destroy(b);
        cairo_surface_destroy(s);
    }
}

}  // namespace artgen
