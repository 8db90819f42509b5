// The engine's change count moves with every change to what the scenes hold, and only then, so
// a reader that mirrors the trees can skip its walk while the count stands still.
#include <gtest/gtest.h>

#include <functional>

#include "EngineTest.h"
#include "engine/RichText.h"

using namespace engine;

class ChangeCount : public testsupport::EngineTest {};

TEST_F(ChangeCount, MovesWithEveryChangeToTheTreesAndNotWithValues) {
    struct Tree {
        GameObject* root;
        GameObject* a;
        GameObject* b;
        RichText* label;
    };
    struct Case {
        const char* change;
        std::function<void(Tree&)> apply;
        bool moves;
    };
    // The two cases that must not move the count are a call that changes nothing and a write to a
    // label's plain fields. The reorder case is a real move, since b is created after a and so
    // starts second.
    const Case cases[] = {
        {"create", [](Tree& t) { GameObject::Create("c", t.root->transform()); }, true},
        {"add component", [](Tree& t) { t.a->AddComponent<RichText>(); }, true},
        {"deactivate", [](Tree& t) { t.a->SetActive(false); }, true},
        {"disable", [](Tree& t) { t.label->set_enabled(false); }, true},
        {"reparent", [](Tree& t) { t.b->transform()->SetParent(t.a->transform()); }, true},
        {"reorder", [](Tree& t) { t.b->transform()->SetAsFirstSibling(); }, true},
        {"rename", [](Tree& t) { t.a->set_name("renamed"); }, true},
        {"destroy", [](Tree& t) { Object::Destroy(t.b); }, true},
        {"destroy a component", [](Tree& t) { Object::Destroy(t.label); }, true},
        {"keep across loads", [](Tree& t) { GameObject::DontDestroyOnLoad(t.root); }, true},
        {"activate an active object", [](Tree& t) { t.a->SetActive(true); }, false},
        {"a label's text and colour", [](Tree& t) { t.label->text = "new", t.label->color.a = 0; }, false},
    };
    for (const auto& c : cases) {
        // A new tree for each case, so one case's deactivation or destruction cannot turn the next
        // one's change into an empty one.
        Tree t;
        t.root = GameObject::Create("root");
        t.a = GameObject::Create("a", t.root->transform());
        t.b = GameObject::Create("b", t.root->transform());
        t.label = t.b->AddComponent<RichText>();
        // Read after the tree is built, because the creation itself moves the count.
        const uint64_t before = Object::ChangeCount();
        c.apply(t);
        // Only whether the count differs matters, not by how much: one change may move it several
        // times.
        EXPECT_EQ(Object::ChangeCount() != before, c.moves) << c.change;
        Object::DestroyImmediate(t.root);
    }
    Engine::Step();  // frees what the cases destroyed
    // Read after that step, since the count may move when destroyed objects are freed; three idle
    // frames must then leave it alone.
    const uint64_t before = Object::ChangeCount();
    Engine::StepFrames(3);
    EXPECT_EQ(Object::ChangeCount(), before) << "a frame that changes nothing";
}
