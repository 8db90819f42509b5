// Compositing one full story screen at 720 x 1280 (background, blurred twin, three characters
// of two layers, a foreground, the dialogue box with its text) beside a bare cairo paint of one
// full-screen image. Run by hand: build/release/bench/bench_compositor. Targets: the screen
// within 10x of the single paint and under 16 ms.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/RichText.h"
#include "engine/RunReset.h"
#include "engine/SpriteRenderer.h"
#include "engine/render/Compositor.h"
#include "scenes/Scenes.h"

namespace {

// The benchmark library may call a benchmark function several times while it settles on an
// iteration count, so the build begins with a reset: each call then starts from an empty scene
// instead of adding a second screen to the first.
void BuildScreen() {
    engine::RunReset::ResetAll();
    engine::Device::SetScreenSize(720, 1280);
    engine::Resources::SetContentRoot(std::string(QUENDAL_SOURCE_DIR) + "/content");
    // The Instantiate calls below find their prefabs by name, so registration has to come before
    // them.
    scenes::RegisterAll();
    auto* cameraGo = engine::GameObject::Create("Main Camera");
    cameraGo->tag = "MainCamera";
    cameraGo->AddComponent<engine::Camera>()->orthographicSize = 5;
    engine::Prefab::Instantiate("BG/harbour");
    engine::Prefab::Instantiate("BG_flou/harbour")->GetComponent<engine::SpriteRenderer>()->sortingOrder = 1;
    const char* people[] = {"CH/maren", "CH/keeper", "CH/maren"};
    const char* looks[] = {"maren_smile", "keeper_neutral", "maren_worried"};
    // The characters stand at x = -1.8, 0 and 1.8. The first and third are separate instances of
    // one prefab with different looks switched on.
    for (int i = 0; i < 3; ++i) {
        auto* ch = engine::Prefab::Instantiate(people[i]);
        ch->transform()->localPosition = {-1.8f + 1.8f * i, -2.5f, 0};
        // The look must be a child of that name: the result of Find is used without a null check.
        ch->transform()->Find(looks[i])->gameObject()->SetActive(true);
    }
    engine::Prefab::Instantiate("FG/lamp")->transform()->localPosition = {0, 2.2f, 0};

    auto* canvas = engine::GameObject::Create("Canvas");
    auto* cr = canvas->AddComponent<engine::RectTransform>();
    cr->anchorMin = {0, 0};
    cr->anchorMax = {1, 1};
    cr->sizeDelta = {0, 0};
    canvas->AddComponent<engine::Canvas>();
    auto* box = engine::GameObject::Create("Box", canvas->transform());
    auto* br = box->AddComponent<engine::RectTransform>();
    // Anchors and pivot all sit in the bottom left corner, so position and size are plain offsets:
    // the box runs from 27 to 27 + 666 = 693 across, which leaves 27 on each side of a 720 wide
    // canvas.
    br->anchorMin = br->anchorMax = br->pivot = {0, 0};
    br->anchoredPosition = {27, 27};
    br->sizeDelta = {666, 307};
    box->AddComponent<engine::Image>()->sprite = engine::Resources::LoadSprite("Sprites/UI/dialogue_box");
    auto* label = engine::GameObject::Create("Label", box->transform());
    auto* lr = label->AddComponent<engine::RectTransform>();
    lr->anchorMin = {0, 0};
    lr->anchorMax = {1, 1};
    // With stretched anchors the size is relative to the parent: 666 - 80 = 586 wide and 307 - 70
    // = 237 high.
    lr->sizeDelta = {-80, -70};
    auto* text = label->AddComponent<engine::RichText>();
    text->fontSize = 27;
    text->text =
        "You there, off the ferry. The harbour ledger wants a <b>name</b> before anyone goes ashore.";
}

void BM_StoryScreen(benchmark::State& state) {
    BuildScreen();
    engine::render::Compositor::Render(720, 1280);  // warm: copies of the textures made once
    for (auto _ : state) benchmark::DoNotOptimize(engine::render::Compositor::Render(720, 1280));
    engine::RunReset::ResetAll();
}
BENCHMARK(BM_StoryScreen)->Unit(benchmark::kMillisecond);

void BM_BareCairoPaint(benchmark::State& state) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 720, 1280);
    cairo_t* fill = cairo_create(image);
    cairo_set_source_rgb(fill, 0.3, 0.5, 0.7);
    cairo_paint(fill);
    // Ends the drawing context, not the surface: the painted image stays alive as the source for
    // every pass.
    cairo_destroy(fill);
    for (auto _ : state) {
        cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 720, 1280);
        cairo_t* cr = cairo_create(target);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Cairo requires a flush before a surface's pixels are read directly, and the pointer is
        // valid until the surface is destroyed, so both come before the destroy.
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
        cairo_surface_destroy(target);
    }
    cairo_surface_destroy(image);
}
BENCHMARK(BM_BareCairoPaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
