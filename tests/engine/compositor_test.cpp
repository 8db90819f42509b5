// The compositor read back pixel by pixel: a 100 x 200 screen seen by a camera of size 1, so a
// world unit is 100 pixels and the world origin is the screen's centre (50, 100).
#include <gtest/gtest.h>

#include <filesystem>

#include "EngineTest.h"
#include "TempDir.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "engine/ScreenCapture.h"
#include "engine/SortingLayer.h"
#include "engine/SpriteRenderer.h"
#include "engine/render/Compositor.h"

using namespace engine;

namespace {

// The same blue twice: as floats for the camera, as bytes for comparing pixels read back.
const Color kSky{0, 0, 1, 1};
const Color32 kSky32{0, 0, 255, 255};

// With 100 pixels per unit, the scale of the test screen, a sprite of w x h texels covers w x h
// screen pixels, centred on its object.
std::shared_ptr<Sprite> Solid(int w, int h, Color32 c, float ppu = 100) {
    auto t = std::make_shared<Texture2D>(w, h);
    t->SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, c));
    return Sprite::Create(t, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5f, 0.5f}, ppu);
}

class Compositor : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Device::SetScreenSize(100, 200);
        auto* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        camera = go->AddComponent<Camera>();
        camera->orthographicSize = 1;
        camera->backgroundColor = kSky;
    }
    void TearDown() override {
        // The hidden test, the layers and the screen are global, so they are put back here for the
        // tests that follow, before the base fixture ends.
        render::Compositor::SetHiddenTest(nullptr);
        SortingLayer::ResetForTests();
        Device::ResetForTests();
        EngineTest::TearDown();
    }
    SpriteRenderer* Place(const std::string& name, std::shared_ptr<Sprite> sprite, Vector3 at,
                          int order = 0) {
        auto* go = GameObject::Create(name);
        go->transform()->localPosition = at;
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = std::move(sprite);
        r->sortingOrder = order;
        return r;
    }
    // Pixel at (x, y) from the screen's lower left.
    static Color32 At(int x, int y) {
        // Each call draws the whole screen anew, so it sees whatever the test changed just before.
        // Tests that read many pixels keep one picture instead.
        auto picture = render::Compositor::Render();
        return picture->GetPixel32(x, y);
    }
    Camera* camera = nullptr;
};

}  // namespace

TEST_F(Compositor, ASpriteShowsWhereTheCameraSeesIt) {
    // x = 50 + 0.2 x 100 = 70 and y = 100 - 0.5 x 100 = 50. Twenty pixels each way, it covers 60
    // to 79 across and 40 to 59 up.
    Place("red", Solid(20, 20, {255, 0, 0, 255}), {0.2f, -0.5f, 0});  // centre at pixel (70, 50)
    auto picture = render::Compositor::Render();
    ASSERT_EQ(picture->width(), 100);
    ASSERT_EQ(picture->height(), 200);
    EXPECT_EQ(picture->GetPixel32(70, 50), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(picture->GetPixel32(61, 41), (Color32{255, 0, 0, 255})) << "inside its corner";
    EXPECT_EQ(picture->GetPixel32(58, 50), kSky32) << "just outside its left edge";
    EXPECT_EQ(picture->GetPixel32(50, 100), kSky32);

    // The camera moved right and zoomed out to twice the view: the sprite lies left and halves.
    camera->transform()->localPosition = {0.2f, 0, 0};
    camera->orthographicSize = 2;  // 50 pixels a unit
    picture = render::Compositor::Render();
    // The camera stands at the sprite's own x, so it shows at 50; its height is 100 - 0.5 x 50 =
    // 75. It is 10 pixels tall now, from 70 to 80, and 83 lies outside.
    EXPECT_EQ(picture->GetPixel32(50, 75), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(picture->GetPixel32(50, 83), kSky32) << "5 pixels above its centre is its edge";
    EXPECT_EQ(picture->GetPixel32(70, 50), kSky32);

    // A half-size picture of the same screen.
    auto small = render::Compositor::Render(50, 100);
    // Half of (50, 75), the half pixel dropped: (25, 37).
    EXPECT_EQ(small->GetPixel32(25, 37), (Color32{255, 0, 0, 255}));
}

TEST_F(Compositor, TintAlphaAndMaterialColourMultiply) {
    SpriteRenderer* r = Place("white", Solid(40, 40, {255, 255, 255, 255}), {0, 0, 0});
    r->color = {1, 0.5f, 0, 1};
    Color32 p = At(50, 100);
    EXPECT_EQ(p.r, 255);
    EXPECT_NEAR(p.g, 128, 1);
    EXPECT_EQ(p.b, 0);

    r->color = {1, 1, 1, 0.25f};  // a quarter of white over blue
    // Red is 0.25 x 255 = 64. Blue gets a quarter from the white and three quarters from the sky,
    // so it stays at 255.
    p = At(50, 100);
    EXPECT_NEAR(p.r, 64, 1);
    EXPECT_NEAR(p.b, 255, 1);

    r->color = Color::white();
    r->sharedMaterial = std::make_shared<Material>();
    r->sharedMaterial->color = {0, 1, 0, 1};
    EXPECT_EQ(At(50, 100), (Color32{0, 255, 0, 255}));

    // A shader is registered as a function of the material that gives back a function of the
    // colour. Here it ignores the material and turns white to black, leaving alpha as it was.
    Shader::Register("Test/Invert", [](const Material&) {
        return [](Color c) { return Color{1 - c.r, 1 - c.g, 1 - c.b, c.a}; };
    });
    r->sharedMaterial = std::make_shared<Material>(Shader::Find("Test/Invert"));
    EXPECT_EQ(At(50, 100), (Color32{0, 0, 0, 255})) << "the shader's colour transform runs";
    EXPECT_EQ(Shader::Find("Test/Missing"), nullptr);
}

// A graded picture is kept between draws: it must follow every change of what it was made from.
TEST_F(Compositor, AGradedPictureFollowsItsMaterialTintAndShader) {
    Shader::Register("Test/Red", [](const Material& m) {
        // The values are read once, when the material is turned into a colour function, and copied
        // into it. A function kept after the material changes would go on with the old values,
        // which is what the steps below look for.
        const float red = m.GetFloat("_Red");
        const Color blue = m.GetColor("_Blue");
        return [red, blue](Color c) { return Color{red, c.g, blue.b, c.a}; };
    });
    auto sprite = Solid(20, 20, {255, 255, 255, 255});
    SpriteRenderer* left = Place("left", sprite, {-0.2f, 0, 0});   // centre at pixel (30, 100)
    SpriteRenderer* right = Place("right", sprite, {0.2f, 0, 0});  // (70, 100), the same texture
    auto graded = std::make_shared<Material>(Shader::Find("Test/Red"));
    graded->SetFloat("_Red", 1);
    graded->SetColor("_Blue", {0, 0, 1, 1});
    left->sharedMaterial = graded;
    // A copy, so the changes made to graded below cannot reach the right sprite. Both share one
    // texture: a kept picture found by texture alone would show the same colour on both.
    right->sharedMaterial = std::make_shared<Material>(*graded);
    right->sharedMaterial->SetFloat("_Red", 0);

    auto picture = render::Compositor::Render();
    EXPECT_EQ(picture->GetPixel32(30, 100), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(picture->GetPixel32(70, 100), (Color32{0, 255, 255, 255})) << "its own material";

    graded->SetFloat("_Red", 0.5f);
    EXPECT_NEAR(At(30, 100).r, 128, 1) << "a float changed";
    graded->SetColor("_Blue", {0, 0, 0, 1});
    EXPECT_EQ(At(30, 100).b, 0) << "a colour changed";
    left->color = {1, 0, 1, 1};
    EXPECT_EQ(At(30, 100).g, 0) << "the tint changed";
    graded->color = {1, 1, 0, 1};
    left->color = Color::white();
    EXPECT_EQ(At(30, 100), (Color32{128, 255, 0, 255})) << "the material's main colour";
    graded->shader = Shader::Find("Sprites/Default");
    // _Red no longer has a say, so red is back at 255; the material's main colour still takes out
    // the blue.
    EXPECT_EQ(At(30, 100), (Color32{255, 255, 0, 255})) << "no transform any more";
    // The new function changes nothing. Were the one kept from the first registration still used,
    // red would come out at 128, from _Red at 0.5.
    Shader::Register("Test/Red", [](const Material&) { return [](Color c) { return c; }; });
    graded->shader = Shader::Find("Test/Red");
    EXPECT_EQ(At(30, 100), (Color32{255, 255, 0, 255})) << "a shader registered again under the name";
    // The right sprite's material still holds the shader found before the second registration, and
    // its own _Red of 0.
    EXPECT_EQ(At(70, 100), (Color32{0, 255, 255, 255}));
}

TEST_F(Compositor, LayerThenOrderThenHierarchyDecideWhatShowsOnTop) {
    // Layers are named from back to front.
    SortingLayer::SetLayers({"BG", "Default", "FG"});
    SpriteRenderer* a = Place("a", Solid(40, 40, {255, 0, 0, 255}), {0, 0, 0});
    SpriteRenderer* b = Place("b", Solid(40, 40, {0, 255, 0, 255}), {0, 0, 0});
    EXPECT_EQ(At(50, 100), (Color32{0, 255, 0, 255})) << "same order: the later object";
    a->sortingOrder = 1;
    EXPECT_EQ(At(50, 100), (Color32{255, 0, 0, 255})) << "the higher order";
    b->sortingLayerName = "FG";
    EXPECT_EQ(At(50, 100), (Color32{0, 255, 0, 255})) << "a later layer beats any order";
    b->sortingLayerName = "BG";
    // b lies in the backmost layer, so a shows only if an unknown name sorts in front of BG.
    a->sortingLayerName = "Unknown";  // sorts as Default
    EXPECT_EQ(At(50, 100), (Color32{255, 0, 0, 255}));
    a->set_enabled(false);
    EXPECT_EQ(At(50, 100), (Color32{0, 255, 0, 255})) << "a disabled renderer draws nothing";
}

TEST_F(Compositor, FlipsMirrorAndAZeroScaleDrawsNothing) {
    auto t = std::make_shared<Texture2D>(2, 1);
    t->SetPixel(0, 0, {1, 0, 0, 1});
    t->SetPixel(1, 0, {0, 1, 0, 1});
    // Two texels at 2 pixels per unit make 1 unit by 0.5, that is 100 x 50 screen pixels: red on
    // the left half, green on the right.
    SpriteRenderer* r =
        Place("pair", Sprite::Create(t, {0, 0, 2, 1}, {0.5f, 0.5f}, 2), {0, 0, 0});  // 100 x 50 px
    EXPECT_EQ(At(20, 100), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(80, 100), (Color32{0, 255, 0, 255}));
    r->flipX = true;
    EXPECT_EQ(At(20, 100), (Color32{0, 255, 0, 255}));
    r->flipX = false;
    r->transform()->localScale = {-1, 1, 1};
    EXPECT_EQ(At(20, 100), (Color32{0, 255, 0, 255})) << "a negative scale mirrors too";
    // The size stays positive although the scale is negative.
    EXPECT_EQ(r->bounds().size, (Vector3{1, 0.5f, 0}));
    // A zero scale flattens the sprite to no width, and its transform cannot be inverted. The
    // renderer has to leave it out and carry on with the next one.
    r->transform()->localScale = {0, 1, 1};
    EXPECT_EQ(At(50, 100), kSky32);
    Place("after", Solid(10, 10, {255, 255, 0, 255}), {0, 0, 0});
    EXPECT_EQ(At(50, 100), (Color32{255, 255, 0, 255})) << "the frame goes on after a singular one";
}

TEST_F(Compositor, CanvasesDrawOverTheWorldWithGroupAlphaAndText) {
    Place("red", Solid(100, 200, {255, 0, 0, 255}), {0, 0, 0});
    auto* canvasGo = GameObject::Create("Canvas");
    // Anchors from 0 to 1 with no extra size stretch the canvas over the whole screen.
    canvasGo->AddComponent<RectTransform>()->anchorMin = {0, 0};
    canvasGo->GetComponent<RectTransform>()->anchorMax = {1, 1};
    canvasGo->GetComponent<RectTransform>()->sizeDelta = {0, 0};
    canvasGo->AddComponent<Canvas>();
    auto* panel = GameObject::Create("Panel", canvasGo->transform());
    auto* rect = panel->AddComponent<RectTransform>();
    // With anchors and pivot all in the lower-left corner, the size is in pixels from the screen's
    // corner: 50 x 100 of 100 x 200.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->sizeDelta = {50, 100};  // the lower-left quarter
    auto* image = panel->AddComponent<Image>();
    image->color = {0, 1, 0, 1};
    EXPECT_EQ(At(10, 10), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(90, 190), (Color32{255, 0, 0, 255}));

    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // Half green over the red sprite gives about 128 of each.
    Color32 half = At(10, 10);
    EXPECT_NEAR(half.r, 128, 1);
    EXPECT_NEAR(half.g, 127, 1);

    // The alpha goes back to 1 so the fill is read in pure colours. Half of 50 pixels is 25: x =
    // 10 is inside, x = 40 outside.
    panel->GetComponent<CanvasGroup>()->alpha = 1;
    image->type = ImageType::Filled;
    image->fillAmount = 0.5f;
    EXPECT_EQ(At(10, 10), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(40, 10), (Color32{255, 0, 0, 255})) << "filled to half its width";
    // Green left by the panel would count below as pixels drawn outside the label.
    image->set_enabled(false);

    auto* labelGo = GameObject::Create("Label", canvasGo->transform());
    auto* labelRect = labelGo->AddComponent<RectTransform>();
    labelRect->anchorMin = labelRect->anchorMax = labelRect->pivot = {0, 0};
    labelRect->anchoredPosition = {10, 120};
    labelRect->sizeDelta = {80, 40};
    auto* label = labelGo->AddComponent<RichText>();
    label->text = "<b>Жж</b> <color=#000000>Łł</color>";
    label->fontSize = 20;
    label->color = {1, 1, 1, 1};
    auto picture = render::Compositor::Render();
    // Red (255, 0, 0) passes neither test below: its green is too low for white and its red too
    // high for black. So bare background inside the label is not counted as ink.
    int white = 0, black = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 100; ++x) {
            Color32 p = picture->GetPixel32(x, y);
            bool inside = x >= 10 && x < 90 && y >= 120 && y < 160;
            if (!inside) {
                outside += p != Color32{255, 0, 0, 255};
            } else if (p.r > 200 && p.g > 200 && p.b > 200) {
                ++white;
            } else if (p.r < 60 && p.g < 60 && p.b < 60) {
                ++black;
            }
        }
    EXPECT_GT(white, 20) << "Cyrillic glyphs drawn in white";
    EXPECT_GT(black, 20) << "Polish glyphs drawn in the tag's black";
    EXPECT_EQ(outside, 0) << "nothing outside the label's rectangle";
}

// A control that takes no input draws its picture in its greyed tint; taking input again, as it is.
TEST_F(Compositor, AControlOutOfUseIsDrawnGreyed) {
    auto* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<RectTransform>()->anchorMin = {0, 0};
    canvasGo->GetComponent<RectTransform>()->anchorMax = {1, 1};
    canvasGo->GetComponent<RectTransform>()->sizeDelta = {0, 0};
    canvasGo->AddComponent<Canvas>();
    auto* go = GameObject::Create("Card", canvasGo->transform());
    auto* rect = go->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->sizeDelta = {50, 100};
    go->AddComponent<Image>()->color = {0, 1, 0, 1};
    auto* button = go->AddComponent<Button>();
    EXPECT_EQ(At(10, 10), (Color32{0, 255, 0, 255})) << "in use";
    button->interactable = false;
    const Color32 greyed = At(10, 10);
    // Half of 0.78 green over the camera's blue.
    EXPECT_NEAR(greyed.g, 99, 2);
    EXPECT_NEAR(greyed.b, 128, 2);
    go->AddComponent<CanvasGroup>()->interactable = false;
    // The group is already off when the button comes back on, so the grey can now come from the
    // group alone.
    button->interactable = true;
    EXPECT_EQ(At(10, 10), greyed) << "a group that refuses input greys it too";
    go->GetComponent<CanvasGroup>()->interactable = true;
    EXPECT_EQ(At(10, 10), (Color32{0, 255, 0, 255}));
}

// A native view the device shows over the game is drawn over every canvas, in its rectangle.
TEST_F(Compositor, ANativeViewIsDrawnOverTheGame) {
    auto* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<RectTransform>()->anchorMin = {0, 0};
    canvasGo->GetComponent<RectTransform>()->anchorMax = {1, 1};
    canvasGo->GetComponent<RectTransform>()->sizeDelta = {0, 0};
    // A high order, so the view's place on top cannot be owed to a low canvas.
    canvasGo->AddComponent<Canvas>()->sortingOrder = 100;
    canvasGo->AddComponent<Image>()->color = {1, 0, 0, 1};
    render::Compositor::SetNativeLayer([] {
        render::Compositor::NativeView view;
        view.rect = {0, 100, 100, 100};  // the upper half
        view.background = {0, 1, 0, 1};
        view.lines.push_back({"Hello", 20, {0, 0, 0, 1}, true});
        return std::vector<render::Compositor::NativeView>{view};
    });
    auto picture = render::Compositor::Render();
    // TearDown does not clear this hook, so the test does it itself, before its checks.
    render::Compositor::SetNativeLayer(nullptr);
    EXPECT_EQ(picture->GetPixel32(50, 50), (Color32{255, 0, 0, 255})) << "the game beneath it";
    EXPECT_EQ(picture->GetPixel32(95, 105), (Color32{0, 255, 0, 255})) << "the view's page";
    // The page is pure green at 255 and the line black, so a green value under 100 is text.
    int ink = 0;
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 100; ++x) ink += picture->GetPixel32(x, y).g < 100;
    EXPECT_GT(ink, 10) << "its line written on it";
}

TEST_F(Compositor, HiddenObjectsAndTheirChildrenAreSkipped) {
    SpriteRenderer* r = Place("hidden", Solid(40, 40, {255, 0, 0, 255}), {0, 0, 0});
    render::Compositor::SetHiddenTest([](const GameObject& go) { return go.name() == "hidden"; });
    EXPECT_EQ(At(50, 100), kSky32);
    // Made inactive before the hidden test is taken away, so the sprite now has a different reason
    // not to show.
    r->gameObject()->SetActive(false);
    render::Compositor::SetHiddenTest(nullptr);
    EXPECT_EQ(At(50, 100), kSky32) << "inactive objects never draw";
}

namespace {
// Turns its sprite green in LateUpdate, after the Update in which the capture was asked.
class Recolor : public Behaviour {
public:
    SpriteRenderer* renderer = nullptr;
    std::filesystem::path path;
    void Update() override {
        // An empty path asks for nothing, so the component takes no picture until the test sets
        // one.
        if (!path.empty()) ScreenCapture::CaptureScreenshot(path);
    }
    void LateUpdate() override { renderer->color = {0, 1, 0, 1}; }
};
}  // namespace

TEST_F(Compositor, CaptureIsTheFinishedFrameWrittenAtItsEnd) {
    testsupport::TempDir dir;
    SpriteRenderer* r = Place("white", Solid(40, 40, {255, 255, 255, 255}), {0, 0, 0});
    auto* recolor = r->gameObject()->AddComponent<Recolor>();
    recolor->renderer = r;
    recolor->path = dir / "shot.png";
    // One frame does it all: Update asks, LateUpdate turns the sprite green, and the file is
    // written at the end. White in the picture would mean it was taken too early.
    Engine::Step();
    std::string bytes = testsupport::TempDir::ReadFile(dir / "shot.png");
    auto shot = Texture2D::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 100);
    EXPECT_EQ(shot->GetPixel32(50, 100), (Color32{0, 255, 0, 255})) << "drawn after LateUpdate";
    EXPECT_FALSE(ScreenCapture::HasPending());
    // This form gives the picture at once, without a frame. The corner is sky, as the sprite
    // covers only 30 to 69 by 80 to 119.
    EXPECT_EQ(ScreenCapture::CaptureScreenshotAsTexture()->GetPixel32(0, 0), kSky32);
}

// An auto-sizing label shrinks to the largest size that fits its box without breaking a word,
// no further than its floor; a plain label keeps its size and is measured at it.
TEST_F(Compositor, AutoSizingTextShrinksToFitItsBoxDownToItsFloor) {
    auto* go = GameObject::Create("Label");
    go->AddComponent<RectTransform>();
    auto* label = go->AddComponent<RichText>();
    label->fontSize = 40;
    label->text = "Boutique";
    const double roomy = 400, narrow = 120, height = 60;
    // A box width of 0 sets no limit, so this is the word's full width on one line.
    const float wide = static_cast<float>(render::Compositor::MeasureText(*label, 0).width);
    ASSERT_GT(wide, narrow) << "the word must not fit the narrow box at its own size";

    EXPECT_EQ(render::Compositor::DrawnFontSize(*label, narrow, height), 40) << "off: its own size";
    // A size kept at 40 leaves no choice but to break the single word.
    EXPECT_TRUE(render::Compositor::MeasureText(*label, narrow, height).wordBroken);

    label->enableAutoSizing = true;
    label->fontSizeMin = 10;
    EXPECT_EQ(render::Compositor::DrawnFontSize(*label, roomy, height), 40) << "it fits: no shrink";
    const float shrunk = render::Compositor::DrawnFontSize(*label, narrow, height);
    EXPECT_LT(shrunk, 40);
    EXPECT_FALSE(render::Compositor::MeasureText(*label, narrow, height).wordBroken);
    // Without this a layout that placed nothing would pass the width check below.
    EXPECT_GT(render::Compositor::MeasureText(*label, narrow, height).width, 0);
    EXPECT_LE(render::Compositor::MeasureText(*label, narrow, height).width, narrow);

    label->fontSizeMin = 36;  // the floor holds even when the text does not fit at it
    EXPECT_EQ(render::Compositor::DrawnFontSize(*label, narrow, height), 36);
}
