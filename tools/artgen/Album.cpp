// The album: the gained images and their locked versions, the chapter and side-story cards,
// the tile of an image still to find.
#include "Art.h"

namespace artgen {

// Each table row becomes two pictures, the plain one and its locked twin with "_off" added to the
// name. The lambdas capture nothing, which lets them convert to the plain function pointer in
// Place.
void Gains() {
    const Place gains[] = {
        {"gain_harbour_dawn",
         [](cairo_t* cr) {
             // The 720-wide scene shrinks to 600. The shift that follows counts in scene units, so
             // the square shows scene rows 300 to 1020.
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
             // Origin at the letter's middle, tilted about 7 degrees anticlockwise; the sheet, its
             // lines and the seal are all placed relative to it and tilt together.
             cairo_translate(cr, 300, 330);
             cairo_rotate(cr, -0.12);
             cairo_rectangle(cr, -170, -110, 340, 220);
             cairo_fill(cr);
             Set(cr, 0x8d6e63);
             cairo_set_line_width(cr, 4);
             for (int i = 0; i < 5; ++i) {
                 cairo_move_to(cr, -140, -70 + i * 35);
                 // Odd rows stop at 60 instead of 120, so the five lines of writing end unevenly.
                 cairo_line_to(cr, 120 - (i % 2) * 60, -70 + i * 35);
             }
             cairo_stroke(cr);
             Set(cr, 0xb71c1c);
             Circle(cr, 120, 80, 26);
             cairo_fill(cr);
             // Back to canvas coordinates; the glow and the lantern would otherwise be shifted and
             // tilted with the letter.
             cairo_restore(cr);
             cairo_pattern_t* p =
                 cairo_pattern_create_radial(120, 150, 5, 120, 150, 160);  // the lantern's glow
             cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.9, 0.5, 0.9);
             // Fully transparent at radius 160, the radius of the circle filled with it, so the
             // glow has no hard edge.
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
             // The trunk runs from 300 to 440: the crown, reaching down to 350, hides its top, and
             // its foot stands 20 below the grass line.
             for (double x : {90.0, 510.0}) {  // two apple trees
                 Set(cr, 0x6d4c41);
                 cairo_rectangle(cr, x - 14, 300, 28, 140);
                 cairo_fill(cr);
                 Set(cr, 0x388e3c);
                 Circle(cr, x, 260, 90);
                 cairo_fill(cr);
                 Set(cr, 0xe53935);
                 for (int i = 0; i < 6; ++i) {
                     // The remainders scatter the apples without a random source, so every run
                     // gives the same picture. For i = 3, 111 % 100 = 11 and 69 % 80 = 69 put one
                     // at (x - 39, 289).
                     Circle(cr, x - 50 + (i * 37) % 100, 220 + (i * 23) % 80, 11);
                     cairo_fill(cr);
                 }
             }
             Set(cr, 0x5d4037);  // the gate
             cairo_set_line_width(cr, 12);
             // Six bars, 200 to 400 inclusive; the two rails below stick out 10 on either side.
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
        // Locked returns a new surface and leaves its source alone, so both have to be destroyed
        // on each pass.
        cairo_surface_t* locked = Locked(s);
        Save(locked, std::string("GAIN/") + g.name + "_off");
        cairo_surface_destroy(locked);
        cairo_surface_destroy(s);
    }
}

namespace {

// A scene shrunk into a landscape card with a thin frame: the chapter and side-story tiles.
cairo_surface_t* Card(int w, int h, const std::function<void(cairo_t*)>& scene, double dy) {
    return Draw(w, h, [&](cairo_t* cr) {
        cairo_save(cr);
        const double k = static_cast<double>(w) / 720;
        cairo_scale(cr, k, k);
        cairo_translate(cr, 0, -dy);
        scene(cr);
        // The frame is measured in card pixels, so the scene's scale has to go first.
        cairo_restore(cr);
        Set(cr, 0xd4a017);
        cairo_set_line_width(cr, 6);
        // Inset by half the line width, so the 6-pixel stroke lies wholly inside the card.
        cairo_rectangle(cr, 3, 3, w - 6, h - 6);
        cairo_stroke(cr);
    });
}

}  // namespace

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
    // The padlock has a fixed size in pixels: on this 300-pixel tile its body covers x 70 to 230
    // and y 120 to 250. The base must live until this copy is drawn.
    cairo_surface_t* s = Locked(base);
    Save(s, "UI/album_locked");
    cairo_surface_destroy(s);
    cairo_surface_destroy(base);
}

}  // namespace artgen
