// Foreground layers made from their templates, and sorting layers put on object trees.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "engine/ParticleSystem.h"
#include "engine/Prefab.h"
#include "engine/SpriteRenderer.h"
#include "stage/Calque.h"
#include "stage/LayerSorting.h"
#include "stage/SpriteController.h"

namespace {

// A template at (5, 6, z) whose top renderer is on `layer` (none: no renderer), with a child
// renderer at order 7.
void RegisterLayer(const std::string& path, const char* layer, float z = 0) {
    // The path is copied into the lambda but layer stays a bare pointer, so its text must outlive
    // the registration; the callers pass string literals or null.
    engine::Prefab::Register(path, [path, layer, z](engine::Transform* parent) {
        auto* go = engine::GameObject::Create(path, parent);
        // The 5 and 6 are there to be thrown away: placing takes x and y from the slot, and a
        // leftover would show up in the position.
        go->transform()->localPosition = {5, 6, z};
        // A null layer makes a top without a renderer, while an empty string makes a renderer
        // whose layer name is empty. The tests use both.
        if (layer) go->AddComponent<engine::SpriteRenderer>()->sortingLayerName = layer;
        engine::GameObject::Create("lid", go->transform())
            ->AddComponent<engine::SpriteRenderer>()
            ->sortingOrder = 7;
        return go;
    });
}

// Registers the "empty" template that a missing layer falls back to, and a root away from the
// origin so that world and local positions can't be mistaken for each other.
class CalqueTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Prefab::Register(
            "empty", [](engine::Transform* parent) { return engine::GameObject::Create("empty", parent); });
        root = engine::GameObject::Create("Foregrounds");
        root->transform()->set_position({1, 2, 3});
    }
    engine::GameObject* root = nullptr;
};

}  // namespace

// A layer name other than Default in the template wins; Default, an empty name or no renderer
// gives way to the layer passed in.
TEST_F(CalqueTest, TheLayerComesFromTheTemplateOrTheDefault) {
    struct Case {
        const char* path;
        const char* templateLayer;
        const char* layer;
        int topOrder;
    };
    // The order passed is 2 throughout. FG/piano_keys ends at 2002, so its path adds 2000 to the
    // top renderer, though its template is like the door's.
    const Case cases[] = {
        {"FG/lamp", "FG_FX", "FG_FX", 2},
        {"FG/door", "Default", "FG", 2},
        {"FG/rug", "", "FG", 2},
        {"FG/piano_keys", "Default", "FG", 2002},
    };
    for (const Case& c : cases) {
        RegisterLayer(c.path, c.templateLayer);
        engine::GameObject* layer = Calque::AddCalque(root->transform(), c.path, "FG", 0, 0, 2);
        ASSERT_TRUE(layer) << c.path;
        // The top object's renderer comes first and the child's second, which the indexes below
        // rely on.
        auto renderers = layer->GetComponentsInChildren<engine::SpriteRenderer>();
        ASSERT_EQ(renderers.size(), 2u);
        EXPECT_EQ(renderers[0]->sortingLayerName, c.layer) << c.path;
        EXPECT_EQ(renderers[0]->sortingOrder, c.topOrder) << c.path;
        EXPECT_EQ(renderers[1]->sortingLayerName, c.layer) << c.path;
        EXPECT_EQ(renderers[1]->sortingOrder, 7) << "children keep their own order";
        EXPECT_EQ(layer->GetComponents<SpriteController>().size(), 1u);
    }
    RegisterLayer("FG/frame", nullptr);
    engine::GameObject* frame = Calque::AddCalque(root->transform(), "FG/frame", "FG", 0, 0, 1);
    EXPECT_EQ(frame->GetComponentInChildren<engine::SpriteRenderer>()->sortingLayerName, "FG")
        << "no renderer on top: the default";
}

// World position is root plus slot offset: 1 + 0.5 and 2 - 1. Depth adds 60 for the slot argument
// of 3 and the template's own 4, so z is 64 under the root and 67 in the world.
TEST_F(CalqueTest, PlacesByTheRootAndTheSlotKeepingOnlyTheTemplatesDepth) {
    RegisterLayer("FG/shelf", "Default", 4);
    engine::GameObject* layer = Calque::AddCalque(root->transform(), "FG/shelf", "FG", 0.5f, -1, 3);
    EXPECT_EQ(layer->transform()->parent(), root->transform());
    EXPECT_EQ(layer->transform()->position(), (engine::Vector3{1.5f, 1, 3 + 60 + 4}));
    EXPECT_EQ(layer->transform()->localPosition, (engine::Vector3{0.5f, -1, 64}));
}

// Even the fallback is placed under the root and given a SpriteController, so callers get a usable
// object for a path that has no template.
TEST_F(CalqueTest, AMissingTemplateFallsBackToEmptyAndIsReported) {
    engine::GameObject* missing = Calque::AddCalque(root->transform(), "FG/nowhere", "FG", 0, 0, 1);
    EXPECT_EQ(missing->name(), "empty");
    EXPECT_EQ(missing->transform()->parent(), root->transform());
    ASSERT_NE(missing->GetComponent<SpriteController>(), nullptr);
    EXPECT_TRUE(log.Contains("FG/nowhere doesn't exist - Fallback Empty"));
    // "CH" as a substring: a chair is reported as a character too.
    Calque::AddCalque(root->transform(), "FG/CHAIR", "FG", 0, 0, 2);
    const auto& reports = *RuntimeMissingAssetsStacktrace::Instance()->MissingAssets();
    // FG/nowhere is reported once, as a background. FG/CHAIR is reported twice, first as a
    // character and then as a background, which makes three.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].type, MissingAssetType::BACKGROUND);
    EXPECT_EQ(reports[1].type, MissingAssetType::CHARACTER);
    EXPECT_EQ(reports[1].assetName, "FG/CHAIR");
    EXPECT_EQ(reports[2].type, MissingAssetType::BACKGROUND);
    EXPECT_EQ(reports[2].assetName, "FG/CHAIR");
}

using LayerSortingTest = CalqueTest;

// ChangeLayersRecursively starts below the object it is given; ChangeLayer also sets that object's
// own layer, and gives it the order.
TEST_F(LayerSortingTest, PutsTheLayerOnTheWholeTreeAndTheOrderOnTheTopOnly) {
    auto* top = engine::GameObject::Create("top");
    auto* own = top->AddComponent<engine::SpriteRenderer>();
    auto* plain = engine::GameObject::Create("plain", top->transform());  // no renderer: walked through
    auto* leaf =
        engine::GameObject::Create("leaf", plain->transform())->AddComponent<engine::SpriteRenderer>();
    leaf->sortingOrder = 4;
    // An inactive child with a particle renderer: neither being switched off nor being another
    // kind of renderer may exclude it from the walk.
    auto* hidden = engine::GameObject::Create("hidden", top->transform());
    hidden->SetActive(false);
    auto* dots = hidden->AddComponent<engine::ParticleSystemRenderer>();

    // The first call leaves the top on Default, so the second has to reach it by itself and also
    // overwrite the CH_FX just put on the children.
    LayerSorting::ChangeLayersRecursively(top->transform(), LayerSorting::LayerChFx);
    EXPECT_EQ(own->sortingLayerName, "Default") << "the object itself is not a child";
    EXPECT_EQ(leaf->sortingLayerName, "CH_FX");
    EXPECT_EQ(dots->sortingLayerName, "CH_FX");

    LayerSorting::ChangeLayer(top, LayerSorting::LayerFg, 3);
    EXPECT_EQ(own->sortingLayerName, "FG");
    EXPECT_EQ(own->sortingOrder, 3);
    EXPECT_EQ(leaf->sortingLayerName, "FG");
    // Children keep their own order, or the parts of one layer would lose their stacking among
    // themselves.
    EXPECT_EQ(leaf->sortingOrder, 4);
    EXPECT_EQ(dots->sortingLayerName, "FG");
}
