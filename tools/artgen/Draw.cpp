// Shared drawing helpers: surfaces, colours, shapes and the PNG writer.
#include "Art.h"

#include <cstdio>
#include <cstdlib>

namespace fs = std::filesystem;

namespace artgen {

namespace {

struct Rgb {
    double r, g, b;
};
Rgb Hex(unsigned v) {
    // Each channel becomes 0 to 1, as cairo expects: 0xd4a017 gives about 0.83, 0.63 and 0.09.
    // Bits above the lowest 24 are ignored.
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

// Set it before the first Save; while empty, pictures land relative to the working directory.
fs::path g_out;

}  // namespace

void SetOutputFolder(const fs::path& folder) {
    g_out = folder;
}

void Set(cairo_t* cr, unsigned hex, double a) {
    Rgb c = Hex(hex);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

void Save(cairo_surface_t* s, const std::string& name) {
    // The name may hold folders, such as "UI/pin"; they are created on the way.
    fs::path path = g_out / (name + ".png");
    fs::create_directories(path.parent_path());
    if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "artgen: could not write %s\n", path.c_str());
        std::exit(1);
    }
}

// The surface starts fully transparent and belongs to the caller, who must destroy it. paint runs
// before the return, so lambdas may capture locals by reference.
cairo_surface_t* Draw(int w, int h, const std::function<void(cairo_t*)>& paint) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    paint(cr);
    cairo_destroy(cr);
    return s;
}

void Gradient(cairo_t* cr, double x0, double y0, double x1, double y1, unsigned top, unsigned bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    Rgb a = Hex(top), b = Hex(bottom);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    // The context keeps its own reference, so the gradient stays the source after this.
    cairo_pattern_destroy(p);
}

void Circle(cairo_t* cr, double x, double y, double r) {
    // Without this, cairo would join the previous point to the circle with a line; it lets several
    // circles share one fill.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Four corner arcs, clockwise from the top right; cairo_arc adds the straight sides between
    // them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

cairo_surface_t* Locked(cairo_surface_t* src) {
    int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    return Draw(w, h, [&](cairo_t* cr) {
        cairo_set_source_surface(cr, src, 0, 0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        // Takes the saturation of the grey source, which is zero, and keeps the picture's own
        // lightness.
        cairo_set_operator(cr, CAIRO_OPERATOR_HSL_SATURATION);
        cairo_paint(cr);
        // Back to normal painting, or the dark veil and the padlock would only alter saturation.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
        cairo_paint(cr);
        Set(cr, 0xecf0f1);
        cairo_set_line_width(cr, 18);
        cairo_arc(cr, w / 2.0, h / 2.0 - 30, 50, kPi, 2 * kPi);
        cairo_stroke(cr);
        RoundRect(cr, w / 2.0 - 80, h / 2.0 - 30, 160, 130, 16);
        cairo_fill(cr);
    });
}

}  // namespace artgen
