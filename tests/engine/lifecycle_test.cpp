#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/Scheduler.h"

using namespace engine;
using testsupport::Recorder;

class Lifecycle : public testsupport::EngineTest {
protected:
    std::vector<std::string> calls;
    Recorder* Make(const std::string& label, GameObject* go = nullptr) {
        if (!go) go = GameObject::Create(label);
        return go->AddComponent<Recorder>(&calls, label);
    }
};

TEST_F(Lifecycle, AwakeInsideAddComponentStartBeforeFirstFrameThenFramePhases) {
    Make("a");
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Engine::Step();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivation) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    Make("a", go);
    Engine::Step();
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesChildrenAndEndsTheirRoutines) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent->transform());
    Recorder* r = Make("c", child);
    Engine::Step();
    int resumed = 0;
    struct Host {
        static Routine Loop(int* n) {
            for (;;) {
                co_await NextFrame{};
                ++*n;
            }
        }
    };
    r->StartCoroutine(Host::Loop(&resumed));
    Engine::Step();
    EXPECT_EQ(resumed, 1);
    calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    Engine::StepFrames(3);
    EXPECT_EQ(resumed, 1) << "a deactivated object's routines never resume";
    EXPECT_EQ(Scheduler::CountOn(r), 0u);
}

TEST_F(Lifecycle, DestroyedObjectReadsAbsentAtOnceAndGetsNoFurtherCallback) {
    Recorder* r = Make("a");
    Engine::Step();
    Ref<Recorder> ref = r;
    Ref<GameObject> go = r->gameObject();
    calls.clear();
    Object::Destroy(r->gameObject());
    EXPECT_FALSE(ref);
    EXPECT_FALSE(go);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
    Engine::StepFrames(2);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST_F(Lifecycle, DestroyingAParentDestroysChildrenAndDisabledBehaviourStillGetsOnDestroy) {
    GameObject* parent = GameObject::Create("p");
    Recorder* child = Make("c", GameObject::Create("c", parent->transform()));
    child->set_enabled(false);
    calls.clear();
    Ref<Recorder> ref = child;
    Object::Destroy(parent);
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDestroy"}));
}

TEST_F(Lifecycle, DisabledBehaviourGetsNoStartOrUpdateUntilEnabled) {
    Recorder* r = Make("a");
    r->set_enabled(false);
    Engine::StepFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    calls.clear();
    r->set_enabled(true);
    Engine::Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
    struct Spawner : Behaviour {
        std::vector<std::string>* calls;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            GameObject::Create("late")->AddComponent<Recorder>(calls, "late");
        }
    };
    auto* s = GameObject::Create("s")->AddComponent<Spawner>();
    s->calls = &calls;
    Engine::Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    Engine::Step();
    EXPECT_EQ(calls[2], "late.Start");
}

TEST_F(Lifecycle, FindAndTransformPaths) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", a->transform());
    EXPECT_EQ(root->transform()->Find("a/b"), b->transform());
    EXPECT_EQ(GameObject::Find("b"), b);
    a->SetActive(false);
    EXPECT_EQ(GameObject::Find("b"), nullptr) << "Find sees active objects only";
    root->transform()->localPosition = {10, 0, 0};
    root->transform()->localScale = {2, 2, 2};
    a->transform()->localPosition = {1, 0, 0};
    EXPECT_FLOAT_EQ(a->transform()->position().x, 12);
}
