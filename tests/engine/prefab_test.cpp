/*
 * Checks object templates registered under a path, and the copying of live objects. A registered
 * function builds the tree; Load keeps the built template outside the scene and returns the same
 * pointer until the engine is reset or the path is registered again, while Instantiate makes live
 * objects. Recorder components note their hooks into a list owned by the fixture, so an empty list
 * shows that nothing woke. The last test copies a live tree and compares it with its original,
 * field by field.
 */
#include "engine/Prefab.h"

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/SpriteRenderer.h"

using namespace engine;
using testsupport::Recorder;

class Templates : public testsupport::EngineTest {
protected:
    // Recorders hold a pointer to this list and write their hooks into it.
    std::vector<std::string> calls;
    // Counts runs of the registered function, which tells a template kept from one built again.
    int built = 0;
    // Shared with the built tree, so the tests can compare pointers to see that the very same
    // sprite arrived.
    std::shared_ptr<Sprite> sprite = std::make_shared<Sprite>(Sprite{"pearl", {}});

    void SetUp() override {
        EngineTest::SetUp();
        // The tree has two levels, with the recorder on the root and the sprite on the child, so
        // both hooks and nested components can be checked.
        Prefab::Register("GAIN/pearl", [this](Transform* parent) {
            ++built;
            auto* go = GameObject::Create("pearl", parent);
            go->AddComponent<Recorder>(&calls, "pearl");
            GameObject::Create("Image", go->transform())->AddComponent<SpriteRenderer>()->sprite = sprite;
            return go;
        });
    }
};

TEST_F(Templates, LoadReadsTheTemplateOnceWithoutPlacingAnythingInTheScene) {
    const GameObject* loaded = Prefab::Load("GAIN/pearl");
    ASSERT_NE(loaded, nullptr);
    auto* image = loaded->transform()->GetChild(0)->gameObject()->GetComponent<SpriteRenderer>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, sprite);
    EXPECT_EQ(Prefab::Load("GAIN/pearl"), loaded);
    EXPECT_EQ(built, 1);

    // Gives the template frames in which its hooks would run if it were part of the scene.
    Engine::StepFrames(2);
    EXPECT_TRUE(calls.empty()) << "a template's behaviours never wake";
    EXPECT_TRUE(SceneManager::GetActiveScene()->objects().empty());
    EXPECT_EQ(GameObject::Find("pearl"), nullptr);
    EXPECT_TRUE(GameObject::FindObjectsOfType<SpriteRenderer>(true).empty());

    // A copy is a separate, live object.
    GameObject* copy = Prefab::Instantiate("GAIN/pearl");
    EXPECT_NE(copy, loaded);
    // The copy wakes within the call, with no step in between. These two entries are also the only
    // ones, so loading had noted nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"pearl.Awake", "pearl.OnEnable"}));
    EXPECT_EQ(Prefab::Load("GAIN/pearl"), loaded);
}

TEST_F(Templates, ARegisteredAgainOrResetTemplateIsReadAfresh) {
    EXPECT_EQ(Prefab::Load("GAIN/none"), nullptr);
    ASSERT_NE(Prefab::Load("GAIN/pearl"), nullptr);
    // The reset discards the loaded template but not the registration: the next Load succeeds
    // without registering again and raises the count to 2.
    Engine::Reset();
    ASSERT_NE(Prefab::Load("GAIN/pearl"), nullptr);
    EXPECT_EQ(built, 2) << "the scenes' reset took the loaded template with it";

    auto other = std::make_shared<Sprite>(Sprite{"shell", {}});
    // Registered over a path whose template is already loaded. The old template must be dropped as
    // well, or Load would still return "pearl".
    Prefab::Register("GAIN/pearl", [other](Transform* parent) {
        auto* go = GameObject::Create("shell", parent);
        go->AddComponent<SpriteRenderer>()->sprite = other;
        return go;
    });
    const GameObject* loaded = Prefab::Load("GAIN/pearl");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name(), "shell");
    EXPECT_EQ(loaded->GetComponent<SpriteRenderer>()->sprite, other);

    // A function may fail to build anything; Load then returns null, as it does for an unknown
    // path.
    Prefab::Register("GAIN/broken", [](Transform*) { return nullptr; });
    EXPECT_EQ(Prefab::Load("GAIN/broken"), nullptr);
}

class Instantiate : public testsupport::EngineTest {
protected:
    std::vector<std::string> calls;  // outlives the objects, which note their hooks into it
};

TEST_F(Instantiate, CopiesTheTreeWithItsSettingsAndLeavesOffWhatCannotBeCopied) {
    auto* original = GameObject::Create("tile");
    // The values set from here on are deliberately particular, so that a field the copy leaves out
    // shows up in the comparisons below.
    original->tag = "Strip";
    original->transform()->localPosition = {1, 2, 3};
    original->transform()->localScale = {-2, 1, 1};
    auto* renderer = original->AddComponent<SpriteRenderer>();
    renderer->sprite = std::make_shared<Sprite>(Sprite{"tile", {}});
    renderer->color = {1, 0.5f, 0.25f, 0.5f};
    renderer->sortingLayerName = "BG";
    renderer->sortingOrder = 4;
    renderer->flipY = true;
    renderer->set_enabled(false);
    original->AddComponent<Recorder>(&calls, "tile");
    auto* hidden = GameObject::Create("hidden", original->transform());
    hidden->SetActive(false);
    hidden->transform()->localPosition = {0, 5, 0};
    // A third level, under an inactive object, checks that copying goes all the way down and does
    // not skip hidden branches.
    GameObject::Create("leaf", hidden->transform())->AddComponent<SpriteRenderer>()->sortingOrder = 9;
    // Adding the recorder to the live original has already noted its hooks. They are cleared so
    // that the later check speaks of the copy alone.
    calls.clear();

    // Made under its own original: the copy must not copy itself again.
    GameObject* copy = GameObject::Instantiate(*original, original->transform());
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->name(), "tile");
    EXPECT_EQ(copy->tag, "Strip");
    EXPECT_EQ(copy->transform()->parent(), original->transform());
    EXPECT_EQ(copy->transform()->localPosition, (Vector3{1, 2, 3}));
    EXPECT_EQ(copy->transform()->localScale, (Vector3{-2, 1, 1}));
    auto* r = copy->GetComponent<SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sprite, renderer->sprite) << "the sprite is shared, not duplicated";
    EXPECT_EQ(r->color, renderer->color);
    EXPECT_EQ(r->sortingLayerName, "BG");
    EXPECT_EQ(r->sortingOrder, 4);
    EXPECT_TRUE(r->flipY);
    EXPECT_FALSE(r->enabled());
    EXPECT_EQ(copy->GetComponent<Recorder>(), nullptr) << "a kind that cannot copy itself is left off";
    EXPECT_TRUE(calls.empty());
    // The copy is placed under the original, so taking the children after placing it would include
    // the copy itself and give two.
    ASSERT_EQ(copy->transform()->childCount(), 1) << "the original's children only";
    GameObject* hiddenCopy = copy->transform()->GetChild(0)->gameObject();
    EXPECT_FALSE(hiddenCopy->activeSelf());
    EXPECT_EQ(hiddenCopy->transform()->localPosition, (Vector3{0, 5, 0}));
    ASSERT_EQ(hiddenCopy->transform()->childCount(), 1);
    EXPECT_EQ(
        hiddenCopy->transform()->GetChild(0)->gameObject()->GetComponent<SpriteRenderer>()->sortingOrder, 9);
    EXPECT_TRUE(copy->activeSelf());
    // The hidden child and the copy make two.
    EXPECT_EQ(original->transform()->childCount(), 2) << "the original keeps its own tree";
}
