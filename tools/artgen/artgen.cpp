// Draws the sample story's placeholder art with cairo and writes it as PNG files:
//   artgen OUT_DIR
// Backgrounds (720 x 1280, with their blurred twins), characters (a body and three faces
// each), foregrounds, the gained images with their locked versions, and the interface frames.
// Plain shapes and gradients: each picture only has to be recognisable in a snapshot.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Output root, set once by main before any drawing starts; Save reads it for every file.
fs::path g_out;

// Channels from 0 to 1, the range cairo takes.
struct Rgb {
    double r, g, b;
};
// Splits a 0xRRGGBB number into its channels; bits above the lowest 24 are ignored. 0xd4a017 gives
// 212/255, 160/255 and 23/255, about 0.83, 0.63 and 0.09.
Rgb Hex(unsigned v) {
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}
// Replaces the context's current source, including any gradient, and stays in force until the next
// change. Drawing code therefore calls it before each fill or stroke that needs another colour.
void Set(cairo_t* cr, unsigned hex, double a = 1) {
    Rgb c = Hex(hex);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// `name` may hold a folder: "BG/harbour" becomes BG/harbour.png under the output root. The surface
// stays the caller's to destroy.
void Save(cairo_surface_t* s, const std::string& name) {
    fs::path path = g_out / (name + ".png");
    // Cairo doesn't create folders, so they must exist before the write; for folders already there
    // this does nothing.
    fs::create_directories(path.parent_path());
    if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "artgen: could not write %s\n", path.c_str());
        // A failed write ends the whole run with status 1, leaving the files written so far in
        // place.
        std::exit(1);
    }
}

// Runs `paint` on a new canvas and hands the surface to the caller, who must destroy it. The
// canvas starts fully transparent, which the character layers and foregrounds rely on. `paint` has
// finished by the time this returns, so lambdas may capture locals by reference.
cairo_surface_t* Draw(int w, int h, const std::function<void(cairo_t*)>& paint) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    // Every picture starts with round joins and caps, so open strokes extend half their width past
    // their end points.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    paint(cr);
    cairo_destroy(cr);
    return s;
}

// A blurred twin: shrunk to an eighth and drawn back up with smooth filtering, twice.
cairo_surface_t* Blurred(cairo_surface_t* src) {
    int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    cairo_surface_t* current = src;
    // Balances the destroy at the end of the first pass, which would otherwise free the caller's
    // surface.
    cairo_surface_reference(current);
    for (int pass = 0; pass < 2; ++pass) {
        // Rounded down: a 720 x 1280 picture becomes 72 x 128, and a side under 10 pixels would
        // become 0, which the scales below can't handle.
        int sw = w / 10, sh = h / 10;
        cairo_surface_t* small = Draw(sw, sh, [&](cairo_t* cr) {
            cairo_scale(cr, static_cast<double>(sw) / w, static_cast<double>(sh) / h);
            cairo_set_source_surface(cr, current, 0, 0);
            // The filter belongs to the pattern created by the line above, so it can't be set
            // earlier.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
            cairo_paint(cr);
        });
        // The detail lost in the small copy doesn't come back; smooth interpolation between its
        // few pixels is what gives the blur. The second pass softens the result further.
        cairo_surface_t* big = Draw(w, h, [&](cairo_t* cr) {
            cairo_scale(cr, static_cast<double>(w) / sw, static_cast<double>(h) / sh);
            cairo_set_source_surface(cr, small, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
            // Repeats the border pixels outwards, which keeps the picture opaque up to its edges.
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_paint(cr);
        });
        cairo_surface_destroy(small);
        cairo_surface_destroy(current);
        current = big;
    }
    // A new surface, independent of `src`, which the caller destroys.
    return current;
}

// Only sets the source; the caller still has to paint or fill. The two colours sit at the end
// points, in the coordinates in force at the call, and continue unchanged beyond them.
void Gradient(cairo_t* cr, double x0, double y0, double x1, double y1, unsigned top, unsigned bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    Rgb a = Hex(top), b = Hex(bottom);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so ours can go at once.
    cairo_pattern_destroy(p);
}

// Adds to the path without drawing it. Starting a new sub-path prevents a line from the current
// point to the arc, so several circles can be collected and filled together.
void Circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

// Needs `r` to be at most half of the shorter side, or the corner arcs would cross.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    // Four quarter turns, clockwise from the top right. cairo_arc draws a line from the current
    // point to its own start, which yields the straight sides; closing the path adds the top one.
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// The callers pass the bottom of the canvas as `bottom`; the last row is the last one strictly
// above it.
void Waves(cairo_t* cr, double top, double bottom, unsigned color, double alpha) {
    Set(cr, color, alpha);
    cairo_set_line_width(cr, 4);
    for (double y = top; y < bottom; y += 38)
        for (double x = std::fmod(y * 1.7, 90) - 90; x < 720; x += 90) {
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 15, y - 10, x + 30, y - 10, x + 45, y);
            cairo_stroke(cr);
        }
}

// A lighthouse with its foot at (x, y), `h` tall; `lit` draws the beam.
void Lighthouse(cairo_t* cr, double x, double y, double h, bool lit) {
    // Width at the foot and at the top: for h = 380 about 84 and 49.
    double w0 = h * 0.22, w1 = h * 0.13;
    cairo_move_to(cr, x - w0 / 2, y);
    cairo_line_to(cr, x - w1 / 2, y - h * 0.8);
    cairo_line_to(cr, x + w1 / 2, y - h * 0.8);
    cairo_line_to(cr, x + w0 / 2, y);
    cairo_close_path(cr);
    Set(cr, 0xf2efe6);
    // Keeps the outline in the path, since cairo_fill would clear it and leave nothing to clip
    // with.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    Set(cr, 0xc0392b);
    for (int band = 0; band < 3; ++band)
        cairo_rectangle(cr, x - w0, y - h * (0.15 + band * 0.25), w0 * 2, h * 0.11);
    cairo_fill(cr);
    // Lifts the clip before the gallery, which is wider than the tower's top.
    cairo_restore(cr);
    Set(cr, 0x2c3e50);
    cairo_rectangle(cr, x - w1 * 0.7, y - h * 0.84, w1 * 1.4, h * 0.05);
    cairo_fill(cr);
    Set(cr, lit ? 0xffe9a0 : 0x7f8c8d);
    cairo_rectangle(cr, x - w1 * 0.45, y - h * 0.95, w1 * 0.9, h * 0.11);
    cairo_fill(cr);
    Set(cr, 0x2c3e50);
    cairo_move_to(cr, x - w1 * 0.6, y - h * 0.95);
    cairo_line_to(cr, x, y - h * 1.03);
    cairo_line_to(cr, x + w1 * 0.6, y - h * 0.95);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (lit) {
        // The light starts in the lamp, at 0.9 h, and the triangle's tip is at the same point.
        // With h = 380 it fades out after 608 units.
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

// `s` scales the shape around the deck's middle and `hull` colours only the hull; mast and sail
// have fixed colours.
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

// Every scene draws in fixed 720 x 1280 coordinates and paints the whole canvas first. Gains and
// Card reuse scenes by changing the context's transform, so a scene must not reset it.
void Harbour(cairo_t* cr) {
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
    // The outline isn't closed by hand: filling closes an open path.
    cairo_fill(cr);
    Lighthouse(cr, 150, 600, 190, false);
    Gradient(cr, 0, 640, 0, 1280, 0x3d6d8f, 0x16324a);  // sea
    cairo_rectangle(cr, 0, 640, 720, 640);
    cairo_fill(cr);
    Waves(cr, 680, 1280, 0xa7d3e8, 0.35);
    Set(cr, 0x6d4c33);  // the pier
    cairo_rectangle(cr, 380, 760, 340, 40);
    cairo_fill(cr);
    for (double x = 400; x < 720; x += 70) {
        cairo_rectangle(cr, x, 800, 16, 140);
        cairo_fill(cr);
    }
    Boat(cr, 250, 820, 1.2, 0x8e2f2f);
    // At scale 0.8 the hull runs from y = 740 to 764, just over the top of the pier's deck at 760.
    Boat(cr, 560, 740, 0.8, 0x2f6e8e);
    Set(cr, 0x3b2a1e);  // bollards and a rope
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
        // 137 and 71 are stepped and wrapped, so the dots look scattered but are identical in
        // every run.
        double x = std::fmod(i * 137.0, 720), y = std::fmod(i * 71.0, 560);
        Circle(cr, x, y, (i % 3) + 1);
        cairo_fill(cr);
    }
    Set(cr, 0xf4f1de);
    // Drawn after the stars, so none shines through the disc.
    Circle(cr, 580, 170, 50);
    cairo_fill(cr);
    Set(cr, 0x243b2a);  // the hill
    cairo_move_to(cr, 0, 900);
    cairo_curve_to(cr, 200, 640, 420, 560, 720, 600);
    cairo_line_to(cr, 720, 1280);
    cairo_line_to(cr, 0, 1280);
    cairo_fill(cr);
    Lighthouse(cr, 560, 610, 380, true);
    Set(cr, 0xb59b6d);  // the winding path
    cairo_set_line_width(cr, 46);
    cairo_move_to(cr, 120, 1280);
    cairo_curve_to(cr, 420, 1080, 140, 900, 520, 640);
    cairo_stroke(cr);
    Set(cr, 0x1a2e1f);
    for (int i = 0; i < 7; ++i) {  // grass tufts
        // Tufts alternate between y = 1000 and 1120, 100 apart, and lie over the path where they
        // meet it.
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
        cairo_rectangle(cr, 30 + i * 172, 160, 150, 620);
        cairo_fill(cr);
    }
    Set(cr, 0x2d3142);
    cairo_set_line_width(cr, 14);
    for (int i = 0; i <= 4; ++i) {
        // Posts stand at x = 22, 194, 366, 538 and 710, one on each side of every pane.
        cairo_move_to(cr, 22 + i * 172, 140);
        cairo_line_to(cr, 22 + i * 172, 800);
        cairo_stroke(cr);
    }
    // The great lens in the middle.
    cairo_pattern_t* p = cairo_pattern_create_radial(360, 520, 10, 360, 520, 230);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.97, 0.8, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.8, 0.4, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.7, 0.2, 0);
    cairo_set_source(cr, p);
    Circle(cr, 360, 520, 230);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Set(cr, 0xc9a227);
    cairo_set_line_width(cr, 8);
    for (int i = 0; i < 5; ++i) {
        // Ring i has its corner at (270 + 6i, 380 + 18i) and loses 12i and 36i in size, so all
        // five share one centre.
        RoundRect(cr, 270 + i * 6, 380 + i * 18, 180 - i * 12, 280 - i * 36, 40);
        cairo_stroke(cr);
    }
    Set(cr, 0x5c4033);  // floor and the brass stand
    cairo_rectangle(cr, 0, 820, 720, 460);
    cairo_fill(cr);
    Set(cr, 0xb08d57);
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
        // The divisions happen on integers before the conversion to double, so i / 3 is a whole
        // row number: 0, 1 or 2.
        double x = 40 + (i % 3) * 220, y = 120 + (i / 3) * 230;
        // i % 3 is also the column, so each column has its own paper shade.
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
    // The inner radius of 2 gives the flame's bright point; the alpha falls from 0.9 to 0 at the
    // circle's edge.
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
        // With radius 110 and a step of 100 neighbouring circles merge into one bank, its heights
        // cycling through 120, 160 and 200.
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
    Lighthouse(cr, 170, 690, 360, true);
    Gradient(cr, 0, 740, 0, 1280, 0x23445c, 0x0b1620);
    // Starts 20 above the rock's base line at 760, so the rock seems to rise from the water.
    cairo_rectangle(cr, 0, 740, 720, 540);
    cairo_fill(cr);
    Waves(cr, 770, 1280, 0xdfe6e9, 0.5);
    Boat(cr, 560, 860, 0.7, 0x6d4c41);  // a fishing boat still out
}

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
        double top = 640 + i * 150;
        cairo_move_to(cr, 0, top + 40);
        // Rolling edge: 40 lower on the left than on the right, with a dip and a rise from the two
        // control points.
        cairo_curve_to(cr, 240, top - 30, 480, top + 60, 720, top);
        cairo_line_to(cr, 720, 1280);
        cairo_line_to(cr, 0, 1280);
        cairo_fill(cr);
    }
    Set(cr, 0xffffff, 0.85);  // clouds
    for (int i = 0; i < 3; ++i) {
        Circle(cr, 120 + i * 40, 260, 45);
        // Both rows of circles join one path, which the single fill after the loop paints evenly
        // despite the overlaps.
        Circle(cr, 360 + i * 45, 380, 38);
    }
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
    // Covers the log lines behind it; the bars then take the same brown as those lines.
    cairo_rectangle(cr, 250, 200, 220, 260);
    cairo_fill(cr);
    Set(cr, 0x5c3a21);
    cairo_rectangle(cr, 354, 200, 12, 260);
    cairo_rectangle(cr, 250, 324, 220, 12);
    cairo_fill(cr);
    Set(cr, 0x6f4e37);  // table and floor
    cairo_rectangle(cr, 0, 900, 720, 380);
    cairo_fill(cr);
    Set(cr, 0x3e2723);
    cairo_rectangle(cr, 180, 760, 360, 40);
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
            // The shift of 75 on odd rows sets each joint above the middle of a block. Blocks may
            // start or end outside the canvas, where they are simply cut.
            double x = col * 150 + (row % 2) * 75 - 40, y = row * 80;
            RoundRect(cr, x, y, 140, 70, 8);
            cairo_fill(cr);
        }
    }
    cairo_pattern_t* glow = cairo_pattern_create_radial(360, 520, 10, 360, 520, 300);  // a bare bulb
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.9, 0.6, 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.9, 0.6, 0);
    cairo_set_source(cr, glow);
    // The glow is laid over the stones and under the stairs, which stay dark.
    Circle(cr, 360, 520, 300);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    Set(cr, 0x1b1b1b);  // the stairs down
    for (int i = 0; i < 6; ++i) {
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
        // x + 20 is the middle of the 40 wide trunk, so crown and trunk share an axis.
        Circle(cr, x + 20, 380 + (i % 3) * 60, 120);
        cairo_fill(cr);
        Set(cr, trunks[i % 3]);
        cairo_rectangle(cr, x, 420 + (i % 3) * 60, 40, 900);
        cairo_fill(cr);
    }
    Set(cr, 0x95d5b2, 0.7);  // sunbeams through the leaves
    for (int i = 0; i < 4; ++i) {
        // A beam narrows from 60 wide at the top to 40 at the bottom and leans left, its left edge
        // moving from 100 to 20.
        cairo_move_to(cr, 100 + i * 160, 0);
        cairo_line_to(cr, 160 + i * 160, 0);
        cairo_line_to(cr, 60 + i * 160, 1280);
        cairo_line_to(cr, 20 + i * 160, 1280);
        cairo_fill(cr);
    }
}

// A file stem and the function that paints it. A plain function pointer accepts named scenes as
// well as lambdas without captures, which Gains uses.
struct Place {
    const char* name;
    void (*paint)(cairo_t*);
};

void Backgrounds() {
    const Place places[] = {{"harbour", Harbour},
                            {"path", Path},
                            {"lantern_room", LanternRoom},
                            {"keeper_room", KeeperRoom},
                            {"storm", Storm},
                            {"champs_jour", FieldsByDay},
                            {"cabane_int_jour", CabinInsideByDay},
                            {"asile_soussol", CellarBelow},
                            {"foret_jour", WoodByDay}};
    // Nine scenes give eighteen files. A new scene needs only a painter and a row in the table.
    for (const Place& p : places) {
        cairo_surface_t* s = Draw(720, 1280, p.paint);
        Save(s, std::string("BG/") + p.name);
        cairo_surface_t* b = Blurred(s);
        Save(b, std::string("BG_flou/") + p.name);
        cairo_surface_destroy(b);
        cairo_surface_destroy(s);
    }
}

// A figure of 450 x 900: head centred at (225, 190).
struct Figure {
    // 0xRRGGBB colours. `coat` and `trim` dress the torso; `skin` is used for neck and head.
    unsigned skin, hair, coat, trim;
    bool cap;  // the harbour master's cap, else loose hair
};

// Draws a person without features; Face supplies those on a separate canvas of the same size. The
// two therefore share coordinates, and moving the head here means moving the eyes, brows and mouth
// there.
void Body(cairo_t* cr, const Figure& f) {
    Set(cr, f.coat);  // shoulders and coat
    cairo_move_to(cr, 40, 900);
    cairo_curve_to(cr, 40, 480, 110, 380, 225, 380);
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
    // The neck overlaps both the coat's top at 380 and the head, so no seam shows.
    cairo_rectangle(cr, 195, 300, 60, 100);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 225, 200);
    // Turns the circle of radius 105 into an oval 252 tall, from y = 74 to 326.
    cairo_scale(cr, 1, 1.2);
    Circle(cr, 0, 0, 105);
    // Restoring before the fill is harmless, because cairo stored the path's points already
    // transformed, and it keeps the stretch out of everything drawn later.
    cairo_restore(cr);
    cairo_fill(cr);
    Set(cr, f.hair);
    if (f.cap) {
        cairo_move_to(cr, 100, 130);  // hair at the sides, a cap with a peak
        cairo_curve_to(cr, 80, 200, 100, 260, 125, 280);
        cairo_line_to(cr, 130, 140);
        cairo_fill(cr);
        cairo_move_to(cr, 350, 130);
        cairo_curve_to(cr, 370, 200, 350, 260, 325, 280);
        cairo_line_to(cr, 320, 140);
        cairo_fill(cr);
        // The cap's colours are fixed and don't come from the figure. It is drawn after the side
        // hair and its band hides the upper ends of that hair.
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
        // A crescent: the outer curve passes over the head at y = 80 and the inner one comes back
        // at 140, leaving the forehead free below it.
        cairo_move_to(cr, 115, 200);
        cairo_curve_to(cr, 90, 40, 360, 40, 335, 200);
        cairo_curve_to(cr, 320, 130, 200, 110, 115, 200);
        cairo_fill(cr);
    }
}

enum class Mood { Neutral, Smile, Worried };

// Draws only features on a transparent canvas, to be laid over a body. The mood changes the brows
// and the mouth; eyes, nose and cheeks are the same in all three.
void Face(cairo_t* cr, Mood mood) {
    Set(cr, 0xffffff);
    Circle(cr, 185, 200, 18);
    Circle(cr, 265, 200, 18);
    cairo_fill(cr);
    Set(cr, 0x2d2d2d);
    // The pupils sit 2 right and 3 below the eye centres, which sets the direction of the gaze.
    Circle(cr, 187, 203, 9);
    Circle(cr, 267, 203, 9);
    cairo_fill(cr);
    cairo_set_line_width(cr, 6);
    Set(cr, 0x3e2723);
    // y grows downwards, so subtracting lifts the inner ends: worried brows run from 168 outside
    // to 156 inside, the others from 170 to 168.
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
    // The cases only lay down the path; the stroke after the switch draws it. A smile's control
    // points are lower on the canvas than its ends, so the middle sags to about 301; the worried
    // mouth arches up to about 278.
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
    Set(cr, 0xe57373, 0.35);  // cheeks
    Circle(cr, 160, 250, 20);
    Circle(cr, 290, 250, 20);
    cairo_fill(cr);
}

// Writes one body and three faces per person, eight files. The faces don't depend on the figure,
// so they are the same for both people apart from the name.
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
    const Figure casual{0xe8b996, 0x6d4c41, 0x8e3b46, 0xf0e0c0, false};
    const Figure work{0xe8b996, 0x6d4c41, 0x37474f, 0xffb300, true};
    // std::pair's deduction turns the two literals into const char*, so both elements have one
    // type although the strings differ in length; the braced list needs that.
    for (const auto& [suffix, figure] : {std::pair{"casual", casual}, std::pair{"travail", work}}) {
        cairo_surface_t* body = Draw(450, 900, [&](cairo_t* cr) { Body(cr, figure); });
        Save(body, std::string("CH/maren_body_") + suffix);
        cairo_surface_destroy(body);
    }
    // Both of Tobias's figures share skin and hair and have no cap, so the separate layers fit
    // either body.
    const Figure tobiasCasual{0xc68642, 0x212121, 0x2e7d32, 0xa5d6a7, false};
    const Figure tobiasWork{0xc68642, 0x212121, 0x263238, 0xeceff1, false};
    for (const auto& [suffix, figure] :
         {std::pair{"casual", tobiasCasual}, std::pair{"travail", tobiasWork}}) {
        cairo_surface_t* body = Draw(450, 900, [&](cairo_t* cr) { Body(cr, figure); });
        Save(body, std::string("CH/tobias_body_") + suffix);
        cairo_surface_destroy(body);
    }
    // One canvas and one file per layer, with the prefix added here. All have the body's 450 x 900
    // size, so layers stack without offsets.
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
    layer("eyes_closed", [](cairo_t* cr) {
        Set(cr, 0x3e2723);
        cairo_set_line_width(cr, 6);
        // Each lid spans its eye's full width, 185 - 18 to 185 + 18, so the closed eyes replace
        // the open ones in place.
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
    for (const auto& m : mouths)
        layer(m.name, [&](cairo_t* cr) {
            Set(cr, 0x8e2c2c);
            cairo_set_line_width(cr, 8);
            // Moods other than Neutral and Smile take the last branch. The curves are deeper than
            // those in Face and the line is one unit thicker.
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
        // The hanging end starts 10 above the lower edge of the neck band, so the two pieces join.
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
    layer("hair", [](cairo_t* cr) {
        // The same colour as the hair in both Tobias figures, so the layer blends with the hair
        // already on the body.
        Set(cr, 0x212121);
        cairo_move_to(cr, 115, 190);
        cairo_curve_to(cr, 100, 40, 350, 40, 335, 190);
        cairo_curve_to(cr, 300, 110, 150, 110, 115, 190);
        cairo_fill(cr);
    });
    // Not made through `layer`, because that would put the Tobias prefix on its file name.
    cairo_surface_t* phone = Draw(450, 900, [](cairo_t* cr) {
        Set(cr, 0x263238);
        cairo_rectangle(cr, 140, 560, 170, 300);
        cairo_fill(cr);
        Set(cr, 0x80deea);
        cairo_rectangle(cr, 155, 580, 140, 230);
        cairo_fill(cr);
        Set(cr, 0xeceff1);
        // Centred under the screen, halfway between its lower edge at 810 and the phone's at 860.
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
        // With y pointing down, the angles from pi to 2 pi trace the upper half of the circle,
        // here the lamp's handle.
        cairo_arc(cr, 130, 150, 34, kPi, 2 * kPi);
        cairo_stroke(cr);
        Set(cr, 0x34495e);
        cairo_rectangle(cr, 70, 150, 120, 24);
        cairo_rectangle(cr, 70, 350, 120, 30);
        cairo_fill(cr);
        cairo_pattern_t* p = cairo_pattern_create_radial(130, 265, 5, 130, 265, 95);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.6, 1);
        // The outer stop keeps 0.7 alpha, so the glass is tinted up to its corners, unlike the
        // glows that fade out.
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.6, 0.1, 0.7);
        cairo_set_source(cr, p);
        // Fits exactly between the lid's lower edge at 174 and the base at 350; the bars below
        // mark its two sides and middle.
        cairo_rectangle(cr, 82, 174, 96, 176);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        Set(cr, 0x34495e);
        cairo_set_line_width(cr, 8);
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
        // The radius is half the canvas, so the light has faded out where it touches the edges and
        // the corners stay transparent. Painting the whole canvas therefore shows no square.
        cairo_pattern_t* p = cairo_pattern_create_radial(100, 100, 10, 100, 100, 100);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.9, 0.5, 0.55);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.8, 0.3, 0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    });
    Save(halo, "FG/lamp_halo");
    cairo_surface_destroy(halo);
    cairo_surface_t* rail = Draw(720, 260, [](cairo_t* cr) {  // the pier's rope railing
        Set(cr, 0x4e342e);
        for (double x = 20; x < 720; x += 170) {
            RoundRect(cr, x, 40, 36, 220, 8);
            cairo_fill(cr);
        }
        Set(cr, 0xc8b48a);
        cairo_set_line_width(cr, 10);
        // Starts at the first post's centre, 20 + 18, and uses the posts' spacing. Four spans fit,
        // the last from 548 to 718, the centre of the last post; the limit of 760 is what lets
        // that span in. Each rope sags from 80 to about 132.
        for (double x = 38; x + 170 < 760; x += 170) {
            cairo_move_to(cr, x, 80);
            cairo_curve_to(cr, x + 50, 150, x + 120, 150, x + 170, 80);
        }
        cairo_stroke(cr);
    });
    Save(rail, "FG/rail");
    cairo_surface_destroy(rail);
}

// A greyed, darkened copy with a padlock: the album's locked picture.
cairo_surface_t* Locked(cairo_surface_t* src) {
    // The source is only read and stays with the caller; the result is a new surface of the same
    // size.
    int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    return Draw(w, h, [&](cairo_t* cr) {
        cairo_set_source_surface(cr, src, 0, 0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        // This operator takes the saturation from the source and keeps the picture's hue and
        // brightness. Any grey has zero saturation, so the picture loses its colour without
        // changing its brightness.
        cairo_set_operator(cr, CAIRO_OPERATOR_HSL_SATURATION);
        cairo_paint(cr);
        // Back to normal blending, or the black veil and the padlock would also act on saturation
        // only.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
        cairo_paint(cr);
        // The padlock follows the darkening so that it stays bright. Its size is fixed: 160 x 130
        // with a shackle of radius 50, on a 600 card as on a 300 tile.
        Set(cr, 0xecf0f1);
        cairo_set_line_width(cr, 18);
        cairo_arc(cr, w / 2.0, h / 2.0 - 30, 50, kPi, 2 * kPi);
        cairo_stroke(cr);
        RoundRect(cr, w / 2.0 - 80, h / 2.0 - 30, 160, 130, 16);
        cairo_fill(cr);
    });
}

void Gains() {
    const Place gains[] = {
        {"gain_harbour_dawn",
         [](cairo_t* cr) {
             // Scale first, then shift, so the 300 counts in scene units: the square shows the
             // harbour's full width and its rows from 300 to 1020.
             cairo_scale(cr, 600.0 / 720, 600.0 / 720);
             cairo_translate(cr, 0, -300);
             Harbour(cr);
         }},
        {"gain_lantern_letter",
         [](cairo_t* cr) {
             Gradient(cr, 0, 0, 0, 600, 0x3e2c23, 0x1e1510);
             cairo_paint(cr);
             Set(cr, 0xf3e5c0);  // a letter, folded, with a red seal
             cairo_save(cr);
             cairo_translate(cr, 300, 330);
             // About 7 degrees anticlockwise around the letter's centre. The sheet, its lines and
             // the seal are drawn in this turned frame, and the restore returns to canvas
             // coordinates for the lantern.
             cairo_rotate(cr, -0.12);
             cairo_rectangle(cr, -170, -110, 340, 220);
             cairo_fill(cr);
             Set(cr, 0x8d6e63);
             cairo_set_line_width(cr, 4);
             for (int i = 0; i < 5; ++i) {
                 cairo_move_to(cr, -140, -70 + i * 35);
                 // Odd lines end at 60 and even ones at 120, for a ragged right margin.
                 cairo_line_to(cr, 120 - (i % 2) * 60, -70 + i * 35);
             }
             cairo_stroke(cr);
             Set(cr, 0xb71c1c);
             Circle(cr, 120, 80, 26);
             cairo_fill(cr);
             cairo_restore(cr);
             cairo_pattern_t* p =
                 cairo_pattern_create_radial(120, 150, 5, 120, 150, 160);  // the lantern's glow
             cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.9, 0.5, 0.9);
             cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.5, 0);
             cairo_set_source(cr, p);
             Circle(cr, 120, 150, 160);
             cairo_fill(cr);
             cairo_pattern_destroy(p);
             Set(cr, 0x263238);
             cairo_rectangle(cr, 95, 110, 50, 90);
             cairo_set_line_width(cr, 6);
             cairo_stroke(cr);
         }},
        {"gain_orchard_gate",
         [](cairo_t* cr) {
             Gradient(cr, 0, 0, 0, 600, 0x9ad0ec, 0xe8f5e9);
             cairo_paint(cr);
             Set(cr, 0x7cb342);
             cairo_rectangle(cr, 0, 420, 600, 180);
             cairo_fill(cr);
             for (double x : {90.0, 510.0}) {  // two apple trees
                 Set(cr, 0x6d4c41);
                 cairo_rectangle(cr, x - 14, 300, 28, 140);
                 cairo_fill(cr);
                 Set(cr, 0x388e3c);
                 Circle(cr, x, 260, 90);
                 cairo_fill(cr);
                 Set(cr, 0xe53935);
                 for (int i = 0; i < 6; ++i) {
                     // Remainders spread six apples with offsets 0, 37, 74, 11, 48 and 85 across;
                     // with the offsets down, all of them fall inside the crown.
                     Circle(cr, x - 50 + (i * 37) % 100, 220 + (i * 23) % 80, 11);
                     cairo_fill(cr);
                 }
             }
             Set(cr, 0x5d4037);  // the gate
             cairo_set_line_width(cr, 12);
             // Six bars, both ends included; whole numbers are exact in a double, so the last step
             // reaches 400 precisely.
             for (double x = 200; x <= 400; x += 40) {
                 cairo_move_to(cr, x, 470);
                 cairo_line_to(cr, x, 300);
             }
             cairo_move_to(cr, 190, 330);
             cairo_line_to(cr, 410, 330);
             cairo_move_to(cr, 190, 440);
             cairo_line_to(cr, 410, 440);
             cairo_stroke(cr);
         }},
    };
    for (const Place& g : gains) {
        cairo_surface_t* s = Draw(600, 600, g.paint);
        Save(s, std::string("GAIN/") + g.name);
        // The locked version is drawn from the finished picture and stored beside it with the
        // suffix "_off".
        cairo_surface_t* locked = Locked(s);
        Save(locked, std::string("GAIN/") + g.name + "_off");
        cairo_surface_destroy(locked);
        cairo_surface_destroy(s);
    }
}

// A scene shrunk into a landscape card with a thin frame: the chapter and side-story tiles.
cairo_surface_t* Card(int w, int h, const std::function<void(cairo_t*)>& scene, double dy) {
    return Draw(w, h, [&](cairo_t* cr) {
        cairo_save(cr);
        // One factor for both directions keeps the scene's proportions; the surplus height falls
        // outside the card.
        const double k = static_cast<double>(w) / 720;
        cairo_scale(cr, k, k);
        cairo_translate(cr, 0, -dy);
        scene(cr);
        // The frame is measured in card pixels, so the scene's scale and shift must be gone first.
        cairo_restore(cr);
        Set(cr, 0xd4a017);
        cairo_set_line_width(cr, 6);
        // Inset by half of the line width, so the whole stroke stays on the card.
        cairo_rectangle(cr, 3, 3, w - 6, h - 6);
        cairo_stroke(cr);
    });
}

void Chapters() {
    // The chapter table names both template forms: "BG..." pictures on the template itself,
    // others on its first child.
    const struct {
        const char* name;
        void (*scene)(cairo_t*);
        double dy;
    } chapters[] = {
        {"BG_chapitre_1", Harbour, 300}, {"BG_chapitre_2", Path, 350}, {"chapitre_3", LanternRoom, 250}};
    for (const auto& c : chapters) {
        cairo_surface_t* s = Card(400, 260, c.scene, c.dy);
        Save(s, std::string("CHAPTERS/") + c.name);
        cairo_surface_destroy(s);
    }
    const struct {
        int index;
        void (*scene)(cairo_t*);
        double dy;
    } stories[] = {{1, Harbour, 500}, {2, KeeperRoom, 300}, {3, Storm, 400}};
    for (const auto& st : stories) {
        cairo_surface_t* s = Card(400, 260, st.scene, st.dy);
        // The index becomes part of the file name, ss_1 to ss_3.
        Save(s, "SideStory/ss_" + std::to_string(st.index));
        cairo_surface_destroy(s);
    }
}

// The album's tile of an image still to find: a dark card with a padlock.
void AlbumLocked() {
    cairo_surface_t* base = Draw(300, 300, [](cairo_t* cr) {
        Gradient(cr, 0, 0, 0, 300, 0x34495e, 0x1c2833);
        cairo_paint(cr);
    });
    // Locked turns the bluish gradient grey, darkens it and adds the padlock; it reads `base`,
    // which therefore has to live until this call is done.
    cairo_surface_t* s = Locked(base);
    Save(s, "UI/album_locked");
    cairo_surface_destroy(s);
    cairo_surface_destroy(base);
}

// A rounded panel of the size it is shown at, with a border.
void Panel(const std::string& name, int w, int h, unsigned fill, unsigned border, double alpha,
           double radius) {
    cairo_surface_t* s = Draw(w, h, [&](cairo_t* cr) {
        // The inset of 4 leaves room for the outer half of the 6 wide border, with one pixel to
        // spare. `radius` must not exceed half of the inner height: the button has 102 inside, so
        // its 40 fits.
        RoundRect(cr, 4, 4, w - 8, h - 8, radius);
        Set(cr, fill, alpha);
        // The path is kept so that the border follows the same outline. `alpha` affects only the
        // fill; the border is opaque.
        cairo_fill_preserve(cr);
        Set(cr, border);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    });
    Save(s, name);
    cairo_surface_destroy(s);
}

void Interface() {
    // Dark frames: the story writes its captions in light grey.
    Panel("UI/dialogue_box", 1000, 460, 0x14213d, 0xd4a017, 0.92, 36);
    Panel("UI/speaker_tag", 420, 90, 0x8b5e34, 0xf1c40f, 1, 30);
    Panel("UI/button", 600, 110, 0x2e4a6b, 0xd4a017, 1, 40);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen OUT_DIR\n");
        return 2;
    }
    // Has to come before the calls below, since Save builds each path from it. Those calls share
    // nothing else and could run in any order.
    g_out = argv[1];
    Backgrounds();
    Characters();
    OutfitsAndLayers();
    Foregrounds();
    Gains();
    Chapters();
    AlbumLocked();
    Interface();
    return 0;
}
