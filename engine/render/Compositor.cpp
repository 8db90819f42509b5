/*
 * Turns the loaded scenes into one picture. Render walks the active objects once, collecting
 * sprites, particle systems and canvases, then sorts them and paints the world, the canvases and
 * the native views in that order with cairo, before copying the pixels into a new texture. The
 * world is drawn in output pixels, the UI in screen pixels scaled to the output. Converted
 * textures stay attached to their Texture2D until its version changes, with one tinted and one
 * graded variant. Text passes through LayOut both when measured and when drawn, so both wrap by
 * the same rules.
 */
#include "engine/render/Compositor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/ParticleSystem.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "engine/RichText.h"
#include "engine/RunReset.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/Selectable.h"
#include "engine/SortingLayer.h"
#include "engine/SpriteRenderer.h"
#include "engine/render/ParticleDots.h"
#include "engine/render/RichTextMarkup.h"

namespace engine::render {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A local static is built at first use, so a setter called while other files' statics are still
// being set up finds it ready. Empty means there are no native views.
Compositor::NativeLayer& Native() {
    static Compositor::NativeLayer layer;
    return layer;
}

Compositor::HiddenTest& Hidden() {
    static Compositor::HiddenTest test;
    return test;
}

// Tells a walk to stop at this object. Its own activeSelf is enough, because Walk and DrawUi
// return at a skipped parent and so do not reach its children. Without a test set, nothing is
// hidden.
bool Skipped(const GameObject* go) {
    if (!go->IsAlive() || !go->activeSelf()) return true;
    const auto& test = Hidden();
    return test && test(*go);
}

// What a graded variant was made from: a shader's transform reads only the material's
// properties, so the same shader, tint and properties give the same pixels.
struct Grading {
    // Sharing ownership keeps the shader's address from being reused by another one, so comparing
    // pointers in Matches cannot mix up two shaders.
    std::shared_ptr<Shader> shader;
    Color tint;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Color, std::less<>> colors;
    // The comparison is exact and covers the whole property maps, so changing a single float on
    // the material leads to a new graded copy.
    bool Matches(const Material& material, Color withTint) const {
        return shader == material.shader && tint == withTint && floats == material.floats() &&
               colors == material.colors();
    }
};

// Cairo's own copy of a texture (premultiplied, top row first), with a tinted variant kept for
// the last tint asked and a graded one for the last grading, so a grey non-speaking character
// or a background under a mood is not recomputed every picture.
struct TextureCopy {
    // The three surfaces are owned here. Both variants stay null until PaintSprite first needs
    // them, and `tint` means nothing while `tinted` is null.
    cairo_surface_t* base = nullptr;
    cairo_surface_t* tinted = nullptr;
    Color tint;
    cairo_surface_t* graded = nullptr;
    Grading grading;
    ~TextureCopy() {
        for (cairo_surface_t* surface : {base, tinted, graded})
            if (surface) cairo_surface_destroy(surface);
    }
};

// Adding 127 before the division rounds to the nearest value: 200 at alpha 128 is 25600 / 255,
// about 100.4, and gives 100. Alpha 255 returns the colour unchanged.
uint8_t Premultiply(uint8_t c, uint8_t a) {
    return static_cast<uint8_t>((c * a + 127) / 255);
}

cairo_surface_t* MakeSurface(const Texture2D& texture) {
    const int w = texture.width(), h = texture.height();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const auto& pixels = texture.GetPixels32();
    for (int y = 0; y < h; ++y) {
        // The texture's rows run from the bottom up and cairo's from the top down, so source row 0
        // lands in row h - 1. The stride is in bytes, hence the cast only after the offset.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(h - 1 - y) * stride);
        const Color32* src = &pixels[static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x) {
            const Color32& p = src[x];
            row[x] = (uint32_t{p.a} << 24) | (uint32_t{Premultiply(p.r, p.a)} << 16) |
                     (uint32_t{Premultiply(p.g, p.a)} << 8) | Premultiply(p.b, p.a);
        }
    }
    // Cairo must be told that the pixels were written directly, or it may go on using what it
    // cached of the surface before.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// A changed texture version replaces the whole copy, so its tinted and graded variants go with the
// outdated base. The reference belongs to the texture and holds only until the copy is replaced.
TextureCopy& CopyOf(const Texture2D& texture) {
    if (!texture.renderCopy || texture.renderCopyVersion != texture.version()) {
        auto copy = std::make_shared<TextureCopy>();
        copy->base = MakeSurface(texture);
        texture.renderCopy = copy;
        texture.renderCopyVersion = texture.version();
    }
    return *static_cast<TextureCopy*>(texture.renderCopy.get());
}

// A copy of `base` with each colour changed: multiplied by the tint, then the shader's
// transform when it has one (on straight colours).
cairo_surface_t* Recolor(cairo_surface_t* base, Color tint, const Material* material) {
    const int w = cairo_image_surface_get_width(base), h = cairo_image_surface_get_height(base);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(out);
    const int stride = cairo_image_surface_get_stride(base);
    const unsigned char* src = cairo_image_surface_get_data(base);
    unsigned char* dst = cairo_image_surface_get_data(out);
    Shader::PixelTransform transform;
    if (material && material->shader && material->shader->colorTransform)
        transform = material->shader->colorTransform(*material);
    auto recolored = [&](uint32_t p) -> uint32_t {
        const float a = (p >> 24) / 255.0f;
        if (a <= 0) return 0;
        // Stored colours are premultiplied, so they are divided by alpha first. Red 100 at alpha
        // 128 is 0.78 straight; a tint of 0.5 makes it 0.39, and multiplying by alpha again stores
        // 50. Alpha 0 has returned already, which avoids a division by zero.
        Color c{((p >> 16) & 0xff) / 255.0f / a, ((p >> 8) & 0xff) / 255.0f / a, (p & 0xff) / 255.0f / a, a};
        c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a};
        if (transform) c = transform(c);
        auto byte = [](float v) {
            return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        const float ca = std::clamp(c.a, 0.0f, 1.0f);
        return (byte(ca) << 24) | (byte(c.r * ca) << 16) | (byte(c.g * ca) << 8) | byte(c.b * ca);
    };
    // A pixel's new value depends on its old one alone, and pictures repeat their colours: the
    // values met last, one per slot, spare most pixels the work. Slots start as transparent
    // black, which stays transparent black.
    struct Known {
        uint32_t from = 0, to = 0;
    };
    std::vector<Known> known(4096);
    for (int y = 0; y < h; ++y) {
        auto* s = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * stride);
        auto* d = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = s[x];
            // The top 12 bits of the product pick one of the 4096 slots. Two colours may share a
            // slot, but the full value is compared, so a clash only costs a recomputation and
            // cannot give a wrong colour.
            Known& slot = known[(p * 0x9E3779B1u) >> 20];
            if (slot.from != p) slot = {p, recolored(p)};
            d[x] = slot.to;
        }
    }
    cairo_surface_mark_dirty(out);
    return out;
}

// Paints the sprite's rectangle with the current transform in the sprite's pixels: origin at
// the rectangle's top-left corner, y down. `color` tints it (its alpha multiplies `alpha`).
void PaintSprite(cairo_t* cr, const Sprite& sprite, Color color, const Material* material, double alpha) {
    TextureCopy& copy = CopyOf(*sprite.texture);
    Color tint{color.r, color.g, color.b, 1};
    if (material)
        tint = {tint.r * material->color.r, tint.g * material->color.g, tint.b * material->color.b, 1};
    // Alpha stays out of the tint and is applied when painting, so fading a sprite in or out keeps
    // using the same recoloured copy.
    alpha *= color.a * (material ? material->color.a : 1.0f);
    if (!(alpha > 0)) return;
    cairo_surface_t* source = copy.base;
    if (material && material->shader && material->shader->colorTransform) {
        // Only the last variant is kept, so a texture drawn with two different gradings in one
        // picture is recoloured at each switch between them.
        if (!copy.graded || !copy.grading.Matches(*material, tint)) {
            if (copy.graded) cairo_surface_destroy(copy.graded);
            copy.graded = Recolor(copy.base, tint, material);
            copy.grading = {material->shader, tint, material->floats(), material->colors()};
        }
        source = copy.graded;
    } else if (tint != Color::white()) {
        if (!copy.tinted || copy.tint != tint) {
            if (copy.tinted) cairo_surface_destroy(copy.tinted);
            copy.tinted = Recolor(copy.base, tint, nullptr);
            copy.tint = tint;
        }
        source = copy.tinted;
    }
    const double textureHeight = sprite.texture->height();
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, sprite.rect.width, sprite.rect.height);
    cairo_clip(cr);
    // Moves the sprite's part of the texture to the origin, turning its bottom-up y around. In a
    // texture 100 high, a rect at y 20 with height 30 starts 50 rows below the top, so the offset
    // is -50.
    cairo_set_source_surface(cr, source, -sprite.rect.x,
                             -(textureHeight - sprite.rect.y - sprite.rect.height));
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    // Bilinear filtering reads past the last pixel at the texture's border; padding repeats that
    // pixel there, where transparent black would leave a faint edge.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    if (alpha >= 1)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

bool Drawable(const Sprite* sprite) {
    // The minimum rect size also protects DrawImage, which divides by the sprite's width and
    // height.
    return sprite && sprite->texture && sprite->texture->width() > 0 && sprite->texture->height() > 0 &&
           sprite->rect.width >= 1 && sprite->rect.height >= 1;
}

// Depth first over the loaded scenes' active objects, in hierarchy order.
template <class F>
void Walk(GameObject* go, F& visit) {
    // Returning before the visit leaves out the whole subtree. Parents are visited before their
    // children, which gives them the lower index in Render.
    if (Skipped(go)) return;
    visit(go);
    for (Transform* child : go->transform()->children()) Walk(child->gameObject(), visit);
}

template <class F>
void WalkScenes(F&& visit) {
    for (Scene* scene : SceneManager::LoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects()) Walk(root, visit);
}

struct Renderer {
    SpriteRenderer* renderer;  // null for a particle system's dots
    int layer;
    size_t index;
    const ParticleSystem* particles = nullptr;
    const ParticleSystemRenderer* particleRenderer = nullptr;
    // An entry has either `renderer` or both particle pointers set, so exactly one of the two
    // sorting orders can be read.
    int order() const { return renderer ? renderer->sortingOrder : particleRenderer->sortingOrder; }
};

struct Frame {
    cairo_t* cr;
    double outWidth, outHeight;
    double screenWidth, screenHeight;
};

void DrawWorld(const Frame& f, std::vector<Renderer>& renderers) {
    Camera* camera = Camera::main();
    // Written as a negation so that a NaN size is turned away along with zero and negative ones;
    // the size is a divisor further down.
    if (!camera || !(camera->orthographicSize > 0)) return;
    cairo_t* cr = f.cr;
    const Rect vp = camera->rect;
    const double vx = std::clamp<double>(vp.x, 0, 1) * f.outWidth,
                 vw = std::clamp<double>(vp.width, 0, 1) * f.outWidth;
    const double vyBottom = std::clamp<double>(vp.y, 0, 1) * f.outHeight;
    const double vh = std::clamp<double>(vp.height, 0, 1) * f.outHeight;
    if (vw <= 0 || vh <= 0) return;
    // The viewport is measured from the bottom and cairo from the top. With an output 1000 high, y
    // 0.2 and height 0.7 give a bottom of 200, a height of 700 and a top of 100.
    const double vyTop = f.outHeight - vyBottom - vh;
    cairo_save(cr);
    cairo_rectangle(cr, vx, vyTop, vw, vh);
    cairo_clip(cr);
    const Color bg = camera->backgroundColor;
    cairo_set_source_rgb(cr, bg.r, bg.g, bg.b);  // the screen is opaque whatever the clear alpha
    cairo_paint(cr);

    // Layer decides first, then sorting order, then position in the hierarchy. Renderers on one
    // object share an index, and the stable sort leaves them in component order.
    std::stable_sort(renderers.begin(), renderers.end(), [](const Renderer& a, const Renderer& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order() != b.order()) return a.order() < b.order();
        return a.index < b.index;
    });
    // The orthographic size is half the visible height: a viewport 1080 pixels high with size 5
    // gives 108 pixels per unit. Width follows from the same factor, so a wider viewport shows
    // more of the world.
    const double k = vh / (2.0 * camera->orthographicSize);  // output pixels per world unit
    const Vector3 eye = camera->position();
    const double cx = vx + vw / 2, cy = vyTop + vh / 2;
    for (const Renderer& entry : renderers) {
        if (entry.particles) {
            DrawParticleDots(cr, *entry.particles, *entry.particleRenderer, {cx, cy, eye.x, eye.y, k});
            continue;
        }
        SpriteRenderer* r = entry.renderer;
        const Sprite& sprite = *r->sprite;
        Transform* t = r->transform();
        const Vector3 p = t->position(), scale = t->lossyScale();
        // A zero or non-finite scale gives a matrix cairo cannot invert. That puts the context
        // into an error state which would silence the drawing that follows too.
        if (scale.x == 0 || scale.y == 0 || !std::isfinite(scale.x) || !std::isfinite(scale.y)) continue;
        if (!(sprite.pixelsPerUnit > 0)) continue;
        cairo_save(cr);
        // Cairo applies the transform added last to the points first, so these steps read
        // backwards: sprite pixels are flipped, moved to the pivot, turned into units, scaled,
        // rotated and only then placed relative to the camera.
        cairo_translate(cr, cx + (p.x - eye.x) * k, cy - (p.y - eye.y) * k);
        cairo_scale(cr, k, -k);  // world units, y up
        if (float z = t->localEulerAngles.z; z != 0) cairo_rotate(cr, z * kPi / 180.0);
        cairo_scale(cr, scale.x * (r->flipX ? -1.0 : 1.0), scale.y * (r->flipY ? -1.0 : 1.0));
        cairo_scale(cr, 1.0 / sprite.pixelsPerUnit, 1.0 / sprite.pixelsPerUnit);
        // The pivot counts from the sprite's lower left. For a sprite of 100 by 200 with pivot
        // (50, 0), the top-left corner lies at (-50, 200), still with y up.
        const Vector2 pivot = sprite.pivotPixels();
        cairo_translate(cr, -pivot.x, sprite.rect.height - pivot.y);
        cairo_scale(cr, 1, -1);  // the sprite's top-left corner, y down
        PaintSprite(cr, sprite, r->color, r->sharedMaterial.get(), 1.0);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// Screen pixels (origin lower left) to the y-down space the UI is drawn in.
struct Box {
    double x, y, w, h;
};
// On a screen 1080 high, a rect at y 100 with height 200 gets its top edge at 1080 - 100 - 200 =
// 780.
Box Down(const Frame& f, Rect r) {
    return {r.x, f.screenHeight - r.y - r.height, r.width, r.height};
}

// The left-hand alignments have no case of their own and fall to the default, as the top ones do
// in VerticalOf.
PangoAlignment HorizontalOf(TextAlignmentOptions a) {
    switch (a) {
        case TextAlignmentOptions::Top:
        case TextAlignmentOptions::Center:
        case TextAlignmentOptions::Bottom:
            return PANGO_ALIGN_CENTER;
        case TextAlignmentOptions::TopRight:
        case TextAlignmentOptions::Right:
        case TextAlignmentOptions::BottomRight:
            return PANGO_ALIGN_RIGHT;
        default:
            return PANGO_ALIGN_LEFT;
    }
}

// 0 top, 0.5 middle, 1 bottom.
double VerticalOf(TextAlignmentOptions a) {
    switch (a) {
        case TextAlignmentOptions::Left:
        case TextAlignmentOptions::Center:
        case TextAlignmentOptions::Right:
            return 0.5;
        case TextAlignmentOptions::BottomLeft:
        case TextAlignmentOptions::Bottom:
        case TextAlignmentOptions::BottomRight:
            return 1;
        default:
            return 0;
    }
}

// One font map for the run. Fontconfig, pango and cairo keep their caches until the process
// ends; tearing them down at exit races their own worker threads, so the leak checker is told
// about them instead (tests/lsan.supp).
PangoFontMap* FontMap() {
    static PangoFontMap* map = pango_cairo_font_map_new();
    return map;
}

// The label's text laid out as it is drawn: wrapped at `width` (none when 0 or less).
PangoLayout* LayOut(cairo_t* cr, double width, const std::string& text, float fontSize, bool bold,
                    TextAlignmentOptions alignment) {
    PangoContext* context = pango_font_map_create_context(FontMap());
    // A measurement has no cairo context and passes null, which skips this step. The layout
    // returned belongs to the caller, who must release it with g_object_unref.
    if (cr) pango_cairo_update_context(cr, context);
    pango_cairo_context_set_resolution(context, 72);  // a point a pixel
    PangoLayout* layout = pango_layout_new(context);
    g_object_unref(context);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, Compositor::FontFamily);
    // Pango takes sizes as integers in units of 1/PANGO_SCALE. The cap keeps a huge font size from
    // overflowing the cast.
    pango_font_description_set_size(font, static_cast<int>(std::min(fontSize, 4096.0f) * PANGO_SCALE));
    if (bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    if (width > 0) {
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        // Lines break between words where possible and inside a word only when it is wider than
        // the box. Measure looks for that second case.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(layout, HorizontalOf(alignment));

    // Pango needs valid UTF-8, so broken bytes are replaced first. The result is a new string,
    // which both branches below read, so it is freed only after them.
    gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
    std::string markup = ToPangoMarkup(valid, fontSize, 1.0f);
    // The markup is parsed once as a trial, because setting faulty markup would leave the layout
    // without its text. When the trial fails, the text is set plain.
    if (pango_parse_markup(markup.c_str(), -1, 0, nullptr, nullptr, nullptr, nullptr))
        pango_layout_set_markup(layout, markup.c_str(), -1);
    else
        pango_layout_set_text(layout, RichText::VisibleText(valid).c_str(), -1);
    g_free(valid);
    return layout;
}

void DrawText(cairo_t* cr, Box box, const std::string& text, float fontSize, bool bold, Color color,
              TextAlignmentOptions alignment, double alpha) {
    alpha *= color.a;
    if (!(alpha > 0) || text.empty() || box.w <= 0 || box.h <= 0 || !(fontSize > 0)) return;
    PangoLayout* layout = LayOut(cr, box.w, text, fontSize, bold, alignment);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    // Text 40 high in a box of 100 starts 30 lower when centred and 60 lower at the bottom. Text
    // taller than the box starts at its top edge whatever the alignment, and the clip cuts off the
    // rest.
    const double top = box.y + std::max(0.0, box.h - height) * VerticalOf(alignment);
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.w, box.h);
    cairo_clip(cr);
    // Faded text is drawn opaque into a group that is then painted with the alpha, so runs
    // coloured by markup fade with the others and overlapping glyphs do not show through.
    if (alpha < 1) cairo_push_group(cr);
    cairo_set_source_rgb(cr, color.r, color.g, color.b);
    cairo_move_to(cr, box.x, top);
    pango_cairo_show_layout(cr, layout);
    if (alpha < 1) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
    g_object_unref(layout);
}

// Each missing picture is told once a run, by its name (or, without a sprite, the image's
// object): a screen pictured again and again would otherwise repeat it every picture.
std::mutex toldMutex;
std::set<std::string> told;

void ReportMissingArt(const Image& image) {
    const std::string what = image.sprite ? "sprite \"" + image.sprite->name + "\""
                                          : "image \"" + image.gameObject()->name() + "\" without a sprite";
    {
        // The insert both checks and records the name under one lock. The lock ends before the
        // warning is written, so the logger does not run while it is held.
        std::lock_guard lock(toldMutex);
        if (!told.insert(what).second) return;
    }
    Debug::LogWarning("Compositor: no art for " + what + ", not drawn");
}

void DrawImage(cairo_t* cr, const Image& image, Box box, double alpha, Color tint = Color::white()) {
    if (box.w <= 0 || box.h <= 0) return;
    const Sprite* sprite = image.sprite.get();
    // A filled image is cut, not squeezed: the clip below keeps the left part of the box, so 0.25
    // of a box 200 wide shows its first 50. A fill of 0 returns before missing art is reported.
    double fill = image.type == ImageType::Filled ? std::clamp(image.fillAmount, 0.0f, 1.0f) : 1.0;
    if (!(fill > 0)) return;
    if (!Drawable(sprite) && !Compositor::PaintsPanel(image)) {
        ReportMissingArt(image);
        return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.w * fill, box.h);
    cairo_clip(cr);
    const Color c{image.color.r * tint.r, image.color.g * tint.g, image.color.b * tint.b,
                  image.color.a * tint.a};
    if (!Drawable(sprite)) {
        cairo_set_source_rgba(cr, c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0, 1.0));
        cairo_paint(cr);
        cairo_restore(cr);
        return;
    }
    Box d = box;
    if (image.preserveAspect) {
        // The smaller ratio makes the whole sprite fit. A sprite of 50 by 50 in a box of 300 by
        // 100 gets scale 2, becomes 100 by 100 and is centred with 100 free on either side.
        double scale = std::min(box.w / sprite->rect.width, box.h / sprite->rect.height);
        d.w = sprite->rect.width * scale;
        d.h = sprite->rect.height * scale;
        d.x = box.x + (box.w - d.w) / 2;
        d.y = box.y + (box.h - d.h) / 2;
    }
    cairo_translate(cr, d.x, d.y);
    cairo_scale(cr, d.w / sprite->rect.width, d.h / sprite->rect.height);
    PaintSprite(cr, *sprite, c, nullptr, alpha);
    cairo_restore(cr);
}

struct CanvasEntry {
    Canvas* canvas;
    size_t index;
};

// Tells whether a canvas starts its own pass in Render. One below another enabled canvas is drawn
// as part of that canvas's tree, unless it overrides sorting. DrawUi skips by the same rule, and
// the two must agree or a canvas would be drawn twice or not at all.
bool OwnsDrawing(const Canvas* c) {
    if (c->overrideSorting) return true;
    for (Transform* t = c->transform()->parent(); t; t = t->parent())
        if (auto* parent = t->gameObject()->GetComponent<Canvas>(); parent && parent->enabled()) return false;
    return true;
}

// A control tints the image on its own object by its state: greyed out while it takes no input.
Color ControlTint(const GameObject* go) {
    const auto* control = go->GetComponent<Selectable>();
    if (!control || !control->enabled() || control->IsInteractable()) return Color::white();
    const Color d = control->colors.disabledColor;
    const float m = control->colors.colorMultiplier;
    // The multiplier may push a channel past 1, so each is capped: 0.6 with multiplier 2 gives 1.
    // DrawImage multiplies by the result, which makes white the neutral answer.
    return {std::min(1.0f, d.r * m), std::min(1.0f, d.g * m), std::min(1.0f, d.b * m),
            std::min(1.0f, d.a * m)};
}

// Draws an object and then its children over it. Scale and clip are set between save and restore,
// so they carry down the subtree and end with it; an early return after the save has to restore as
// well. An object without a RectTransform draws nothing itself but still passes on to its
// children.
void DrawUi(const Frame& f, GameObject* go, bool isRoot) {
    if (Skipped(go)) return;
    // The root of a pass is exempt, or a canvas that overrides sorting would return here in its
    // own pass too.
    if (!isRoot)
        if (auto* c = go->GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting)
            return;  // its own pass
    cairo_t* cr = f.cr;
    cairo_save(cr);
    auto* rt = go->GetComponent<RectTransform>();
    Box box{};
    if (rt) {
        box = Down(f, RectTransformUtility::PixelRect(*rt));
        Vector3 s = go->transform()->localScale;
        if (s.x == 0 || s.y == 0) {
            cairo_restore(cr);
            return;
        }
        if (s.x != 1 || s.y != 1) {
            // Scaling happens around the pivot, whose y counts from the bottom while the box runs
            // downwards. With a box at 780, height 200 and pivot.y 0.25, the fixed point lies at
            // 780 + 0.75 * 200 = 930.
            double px = box.x + rt->pivot.x * box.w, py = box.y + (1 - rt->pivot.y) * box.h;
            cairo_translate(cr, px, py);
            cairo_scale(cr, s.x, s.y);
            cairo_translate(cr, -px, -py);
        }
        const double alpha = CanvasGroup::GroupAlpha(go);
        // At alpha 0 only the object's own drawing is left out; its children are still visited and
        // ask for their own alpha.
        if (alpha > 0) {
            if (auto* image = go->GetComponent<Image>(); image && image->enabled())
                DrawImage(cr, *image, box, alpha, ControlTint(go));
            // Text comes after the image to lie on top of it. On an object with both an enabled
            // label and an input field, only the label is drawn.
            if (auto* label = go->GetComponent<RichText>(); label && label->enabled())
                DrawText(cr, box, label->text, Compositor::DrawnFontSize(*label, box.w, box.h),
                         label->fontStyle == FontStyles::Bold, label->color, label->alignment, alpha);
            else if (auto* field = go->GetComponent<InputField>(); field && field->enabled())
                DrawText(cr, {box.x + 16, box.y, box.w - 32, box.h}, field->text(), 36, false,
                         Color{0.1f, 0.1f, 0.12f, 1}, TextAlignmentOptions::Left, alpha);
        }
        // The clip is set after the object's own image and text, so it limits the children alone.
        // Without a viewport, the object's own box serves.
        if (auto* scroll = go->GetComponent<ScrollRect>(); scroll && scroll->enabled()) {
            Box clip = scroll->viewport ? Down(f, RectTransformUtility::PixelRect(*scroll->viewport)) : box;
            cairo_rectangle(cr, clip.x, clip.y, clip.w, clip.h);
            cairo_clip(cr);
        }
    }
    for (Transform* child : go->transform()->children()) DrawUi(f, child->gameObject(), false);
    cairo_restore(cr);
}

// The native views over everything the game drew, in screen pixels.
void DrawNative(const Frame& f) {
    if (!Native()) return;
    constexpr double kMargin = 32;
    for (const Compositor::NativeView& view : Native()()) {
        const Box box = Down(f, view.rect);
        if (box.w <= 0 || box.h <= 0) continue;
        cairo_t* cr = f.cr;
        cairo_save(cr);
        cairo_rectangle(cr, box.x, box.y, box.w, box.h);
        cairo_clip(cr);
        cairo_set_source_rgba(cr, view.background.r, view.background.g, view.background.b, 1);
        cairo_paint(cr);
        double top = box.y + kMargin;
        // In a box no wider than both margins this is 0 or less; DrawText then returns without
        // drawing, and only the background shows.
        const double width = box.w - 2 * kMargin;
        for (const Compositor::NativeLine& line : view.lines) {
            // This layout only yields the height, which becomes the box of the DrawText call
            // below. The same width and font are used there, so the line wraps alike and fits its
            // box.
            PangoLayout* layout =
                LayOut(cr, width, line.text, line.size, line.bold, TextAlignmentOptions::TopLeft);
            int w = 0, h = 0;
            pango_layout_get_pixel_size(layout, &w, &h);
            g_object_unref(layout);
            DrawText(cr, {box.x + kMargin, top, width, static_cast<double>(h)}, line.text, line.size,
                     line.bold, line.color, TextAlignmentOptions::TopLeft, 1);
            // The gap grows with the font: a line of size 20 that is 24 high moves the next one
            // down by 36. An empty line draws nothing but still takes up its height.
            top += h + line.size * 0.6;
        }
        cairo_restore(cr);
    }
}

}  // namespace

namespace {
// Lays the text out without drawing it. Empty text or a size that is not above 0 gives an extent
// of zeros, and a width of 0 or less measures unwrapped text, where no word can be broken.
Compositor::TextExtent Measure(const RichText& label, double width, float fontSize) {
    if (label.text.empty() || !(fontSize > 0)) return {};
    PangoLayout* layout =
        LayOut(nullptr, width, label.text, fontSize, label.fontStyle == FontStyles::Bold, label.alignment);
    Compositor::TextExtent extent;
    pango_layout_get_pixel_size(layout, &extent.width, &extent.height);
    // The widest unbreakable run: a word wider than the box is broken inside it.
    if (width > 0) {
        PangoLayoutIter* line = pango_layout_get_iter(layout);
        do {
            PangoLayoutLine* current = pango_layout_iter_get_line_readonly(line);
            const char* whole = pango_layout_get_text(layout);
            // Pango counts in bytes here. A wrap with non-space characters on both sides counts as
            // a broken word, as in "Hel" and "lo"; one after a hyphen counts as well. The last
            // line ends with the text and is left out, and the length check ensures there is a
            // previous character to read.
            const int end = current->start_index + current->length;
            if (current->length > 0 && end < static_cast<int>(std::strlen(whole)) &&
                !g_unichar_isspace(g_utf8_get_char(whole + end)) &&
                !g_unichar_isspace(g_utf8_get_char(g_utf8_prev_char(whole + end))))
                extent.wordBroken = true;
        } while (pango_layout_iter_next_line(line));
        pango_layout_iter_free(line);
    }
    g_object_unref(layout);
    return extent;
}

}  // namespace

Compositor::TextExtent Compositor::MeasureText(const RichText& label, double width, double height) {
    // Without a height there is nothing to shrink into, so the label's full font size is measured.
    return Measure(label, width, height > 0 ? DrawnFontSize(label, width, height) : label.fontSize);
}

float Compositor::DrawnFontSize(const RichText& label, double width, double height) {
    if (!label.enableAutoSizing || label.text.empty() || !(label.fontSize > label.fontSizeMin) ||
        !(width > 0) || !(height > 0))
        return label.fontSize;
    // Whole steps of 2 px: a size that fits is found in a few layouts, and labels sized alike
    // stay alike.
    for (float size = label.fontSize; size > label.fontSizeMin; size -= 2) {
        const TextExtent extent = Measure(label, width, size);
        if (extent.height <= height + 1 && !extent.wordBroken) return size;
    }
    return label.fontSizeMin;
}

bool Compositor::PaintsPanel(const Image& image) {
    // An image without a sprite but with a colour of its own is meant as a flat panel. Plain white
    // without a sprite counts as missing art, which DrawImage reports.
    return !image.sprite && image.color != Color::white();
}

bool Compositor::Paints(const Image& image) {
    // The same choice as in DrawImage, about the art alone: size, fill and alpha are not looked
    // at, so an image that passes may still leave nothing visible.
    return Drawable(image.sprite.get()) || PaintsPanel(image);
}

void Compositor::ForgetToldArt() {
    std::lock_guard lock(toldMutex);
    told.clear();
}

void Compositor::SetNativeLayer(NativeLayer layer) {
    Native() = std::move(layer);
}

void Compositor::SetHiddenTest(HiddenTest test) {
    Hidden() = std::move(test);
}

std::shared_ptr<Texture2D> Compositor::Render(int width, int height) {
    // At least 1 each, because the UI scale further down divides by them.
    const int screenW = std::max(1, Device::Width()), screenH = std::max(1, Device::Height());
    if (width <= 0 || height <= 0) {
        width = screenW;
        height = screenH;
    }
    width = std::min(width, Texture2D::MaxSize);
    height = std::min(height, Texture2D::MaxSize);
    // The target is kept between pictures of one size: a fresh one costs more in page faults
    // than the drawing. Everything is painted over, so no clearing is needed.
    static thread_local std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> kept{
        nullptr, cairo_surface_destroy};
    if (!kept || cairo_image_surface_get_width(kept.get()) != width ||
        cairo_image_surface_get_height(kept.get()) != height)
        kept.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_surface_t* surface = kept.get();
    cairo_t* cr = cairo_create(surface);
    // Black outside the camera's viewport; a viewport covering the screen paints it all.
    Camera* camera = Camera::main();
    const Rect vp = camera ? camera->rect : Rect{};
    // The kept surface still holds the previous picture, so whatever DrawWorld leaves unpainted
    // must be covered. The last test matches its early return, where not even the background is
    // filled.
    if (!camera || vp.x > 0 || vp.y > 0 || vp.x + vp.width < 1 || vp.y + vp.height < 1 ||
        !(camera->orthographicSize > 0)) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    Frame f{cr, static_cast<double>(width), static_cast<double>(height), static_cast<double>(screenW),
            static_cast<double>(screenH)};

    std::vector<Renderer> renderers;
    std::vector<CanvasEntry> canvases;
    size_t index = 0;
    // One walk collects what will be drawn, since sorting needs the full lists. The index counts
    // visited objects, drawn or not, and so records hierarchy order. Sprites are checked with
    // Drawable here, which is why DrawWorld uses them without testing for null.
    WalkScenes([&](GameObject* go) {
        ++index;
        if (!go->activeInHierarchy()) return;
        for (auto* r : go->GetComponents<SpriteRenderer>())
            if (r->enabled() && Drawable(r->sprite.get()))
                renderers.push_back(
                    {r, SortingLayer::GetLayerValueFromName(r->sortingLayerName), index, nullptr, nullptr});
        if (auto* system = go->GetComponent<ParticleSystem>();
            system && system->enabled() && system->particleCount() > 0)
            if (auto* dots = go->GetComponent<ParticleSystemRenderer>(); dots && dots->enabled())
                renderers.push_back({nullptr, SortingLayer::GetLayerValueFromName(dots->sortingLayerName),
                                     index, system, dots});
        if (auto* c = go->GetComponent<Canvas>(); c && c->enabled() && OwnsDrawing(c))
            canvases.push_back({c, index});
    });
    // The world has to come before the canvases to lie beneath them, and before the scale below,
    // because its factor already leads to output pixels.
    DrawWorld(f, renderers);

    // Canvases with equal sorting order stay in hierarchy order, so the later one covers the
    // earlier.
    std::stable_sort(canvases.begin(), canvases.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });
    cairo_save(cr);
    // From here on coordinates are screen pixels: a picture 960 wide of a screen 1920 wide is
    // drawn at 0.5, and text sizes shrink with it.
    cairo_scale(cr, width / f.screenWidth, height / f.screenHeight);
    for (const CanvasEntry& entry : canvases) DrawUi(f, entry.canvas->gameObject(), true);
    DrawNative(f);
    cairo_restore(cr);
    cairo_destroy(cr);

    // Completes pending drawing before the memory is read directly. The pixels are copied out, so
    // the kept surface can be reused for the next picture.
    cairo_surface_flush(surface);
    std::vector<Color32> pixels(static_cast<size_t>(width) * height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The conversion below builds each pixel as one word and copies it as bytes, which fits only a
    // four-byte Color32 on a little-endian machine.
    static_assert(sizeof(Color32) == 4 && std::endian::native == std::endian::little);
    std::vector<uint32_t> line(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(height - 1 - y) * stride);
        // Cairo's 0xAARRGGBB words to bytes R, G, B, A (0xAABBGGRR read as a little-endian
        // word); opaque, as the black fill lies under all.
        for (int x = 0; x < width; ++x) {
            // Red and blue trade places while green stays: 0xFF112233 becomes 0xFF332211, stored
            // as the bytes 11 22 33 FF.
            const uint32_t p = row[x];
            line[static_cast<size_t>(x)] =
                0xff000000u | ((p >> 16) & 0xffu) | (p & 0xff00u) | ((p & 0xffu) << 16);
        }
        std::memcpy(static_cast<void*>(pixels.data() + static_cast<size_t>(y) * width), line.data(),
                    line.size() * 4);
    }
    return std::make_shared<Texture2D>(width, height, std::move(pixels));
}

}  // namespace engine::render

namespace {
// After a reset, no earlier test goes on hiding objects, and missing art is reported afresh.
const engine::RunReset runReset("engine::render::Compositor", engine::ResetStage::Engine, [] {
    engine::render::Compositor::SetHiddenTest(nullptr);
    engine::render::Compositor::ForgetToldArt();
});
}  // namespace
