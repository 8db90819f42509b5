#include "engine/Prefab.h"

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/SpriteRenderer.h"

using namespace engine;
using testsupport::Recorder;

class Templates : public testsupport::EngineTest {
protected:
    std::vector<std::string> calls;
    int built = 0;
    std::shared_ptr<Sprite> sprite = std::make_shared<Sprite>(Sprite{"pearl", {}});

    void SetUp() override {
        EngineTest::SetUp();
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

    Engine::StepFrames(2);
    EXPECT_TRUE(calls.empty()) << "a template's behaviours never wake";
    EXPECT_TRUE(SceneManager::GetActiveScene()->objects().empty());
    EXPECT_EQ(GameObject::Find("pearl"), nullptr);
    EXPECT_TRUE(GameObject::FindObjectsOfType<SpriteRenderer>(true).empty());

    // A copy is a separate, live object.
    GameObject* copy = Prefab::Instantiate("GAIN/pearl");
    EXPECT_NE(copy, loaded);
    EXPECT_EQ(calls, (std::vector<std::string>{"pearl.Awake", "pearl.OnEnable"}));
    EXPECT_EQ(Prefab::Load("GAIN/pearl"), loaded);
}

TEST_F(Templates, ARegisteredAgainOrResetTemplateIsReadAfresh) {
    EXPECT_EQ(Prefab::Load("GAIN/none"), nullptr);
    ASSERT_NE(Prefab::Load("GAIN/pearl"), nullptr);
    Engine::Reset();
    ASSERT_NE(Prefab::Load("GAIN/pearl"), nullptr);
    EXPECT_EQ(built, 2) << "the scenes' reset took the loaded template with it";

    auto other = std::make_shared<Sprite>(Sprite{"shell", {}});
    Prefab::Register("GAIN/pearl", [other](Transform* parent) {
        auto* go = GameObject::Create("shell", parent);
        go->AddComponent<SpriteRenderer>()->sprite = other;
        return go;
    });
    const GameObject* loaded = Prefab::Load("GAIN/pearl");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name(), "shell");
    EXPECT_EQ(loaded->GetComponent<SpriteRenderer>()->sprite, other);

    Prefab::Register("GAIN/broken", [](Transform*) { return nullptr; });
    EXPECT_EQ(Prefab::Load("GAIN/broken"), nullptr);
}
