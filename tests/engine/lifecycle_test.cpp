/*
 * Pins the order in which the engine calls behaviours as objects are created, switched, moved and
 * destroyed. Recorder components append "label.Callback" to the fixture's shared list, and the
 * tests compare that list after direct calls and after Engine::Step, which runs one frame: pending
 * Starts, then Updates, then LateUpdates. Activation and destruction call back at once, inside the
 * call that causes them, while Start waits for a frame. Tests therefore often step once to get
 * Start out of the way and clear the list before the part they examine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "EngineTest.h"
#include "engine/Scheduler.h"

using namespace engine;
using testsupport::Recorder;

class Lifecycle : public testsupport::EngineTest {
protected:
    // Recorders hold the address of this list and write to it even while being destroyed, so they
    // must be gone before it is.
    std::vector<std::string> calls;
    // Without an object, a new active one named after the label is created; with one, the
    // component joins it and the label only marks its entries.
    Recorder* Make(const std::string& label, GameObject* go = nullptr) {
        if (!go) go = GameObject::Create(label);
        return go->AddComponent<Recorder>(&calls, label);
    }
};

// The first check comes before any Step: Awake and OnEnable have to be done by the time
// AddComponent returns.
TEST_F(Lifecycle, AwakeInsideAddComponentStartBeforeFirstFrameThenFramePhases) {
    Make("a");
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Engine::Step();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivation) {
    GameObject* go = GameObject::Create("a");
    // Switched off before the component is added, so AddComponent triggers no callback;
    // SetActive(true) later runs Awake and OnEnable itself, without a Step.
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
        // The counter goes in as a pointer, which is copied into the coroutine's frame; the
        // counter itself must outlive the routine.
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
    // Had the routine only been paused, these three frames would have raised the count to 4.
    Engine::StepFrames(3);
    EXPECT_EQ(resumed, 1) << "a deactivated object's routines never resume";
    EXPECT_EQ(Scheduler::CountOn(r), 0u);
}

TEST_F(Lifecycle, DestroyedObjectReadsAbsentAtOnceAndGetsNoFurtherCallback) {
    Recorder* r = Make("a");
    Engine::Step();
    // A Ref reads as empty once its object is destroyed; the raw pointer r does not, so it must
    // not be used after Destroy.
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
    // This already triggers OnDisable, which the clear below drops; destroying the parent must
    // then give OnDestroy alone, with no second OnDisable.
    child->set_enabled(false);
    calls.clear();
    Ref<Recorder> ref = child;
    Object::Destroy(parent);
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDestroy"}));
}

TEST_F(Lifecycle, DisabledBehaviourGetsNoStartOrUpdateUntilEnabled) {
    Recorder* r = Make("a");
    // Disabled before the first frame, so Start is still owed; it comes in the first frame after
    // enabling, ahead of Update.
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
        // Without this flag the second Step would spawn another object.
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            GameObject::Create("late")->AddComponent<Recorder>(calls, "late");
        }
    };
    auto* s = GameObject::Create("s")->AddComponent<Spawner>();
    // Setting the pointer after AddComponent is early enough, because it is first used in Update,
    // during the Step below.
    s->calls = &calls;
    Engine::Step();
    // The new object wakes inside AddComponent but gets no Start, Update or LateUpdate in the
    // frame that made it.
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
    // b itself stays switched on; its inactive parent is enough to hide it from Find.
    a->SetActive(false);
    EXPECT_EQ(GameObject::Find("b"), nullptr) << "Find sees active objects only";
    root->transform()->localPosition = {10, 0, 0};
    root->transform()->localScale = {2, 2, 2};
    a->transform()->localPosition = {1, 0, 0};
    // The parent's scale applies to the child's offset: 10 + 2 * 1 = 12.
    EXPECT_FLOAT_EQ(a->transform()->position().x, 12);
}

namespace {
// Runs one action on others from its Update, once.
struct Meddler : Recorder {
    using Recorder::Recorder;
    std::function<void()> action;
    void Update() override {
        Recorder::Update();
        // The action is taken out before it runs, so it runs once. Recorder::Update has logged by
        // then, which puts "m.Update" ahead of whatever the action causes.
        if (auto run = std::exchange(action, nullptr)) run();
    }
};
// Has no Update of its own, to show that a behaviour with only LateUpdate still gets its turn.
struct LateOnly : Behaviour {
    std::vector<std::string>* calls = nullptr;
    void LateUpdate() override { calls->push_back("late.LateUpdate"); }
};
}  // namespace

TEST_F(Lifecycle, ChangesMadeInAnUpdateApplyToTheRestOfThatWalk) {
    // e (enabled later) comes before the meddler in creation order, the others after it.
    Recorder* e = Make("e");
    auto* m = GameObject::Create("m")->AddComponent<Meddler>(&calls, "m");
    Recorder* b = Make("b");
    Recorder* c = Make("c");
    Recorder* d = Make("d");
    GameObject* fParent = GameObject::Create("fp");
    Make("f", GameObject::Create("f", fParent->transform()));
    GameObject::Create("late")->AddComponent<LateOnly>()->calls = &calls;
    // Uses up every Start, so the lists below hold none even for the behaviours enabled again.
    Engine::Step();
    e->set_enabled(false);
    c->set_enabled(false);
    m->action = [&] {
        e->set_enabled(true);  // already passed: its Update comes next frame
        b->set_enabled(false);
        c->set_enabled(true);
        Object::Destroy(d->gameObject());
        fParent->SetActive(false);
    };
    calls.clear();
    Engine::Step();
    // The action's callbacks appear at once, in the order of its statements. The Update walk then
    // goes on after m and finds only c still enabled; the LateUpdate walk starts from the front,
    // so e is back in it.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"m.Update", "e.OnEnable", "b.OnDisable", "c.OnEnable", "d.OnDisable",
                                        "d.OnDestroy", "f.OnDisable", "c.Update", "e.LateUpdate",
                                        "m.LateUpdate", "c.LateUpdate", "late.LateUpdate"}));
    calls.clear();
    fParent->SetActive(true);
    Engine::Step();
    // f takes its old place in creation order, before "late", instead of joining at the end.
    EXPECT_EQ(calls, (std::vector<std::string>{"f.OnEnable", "e.Update", "m.Update", "c.Update", "f.Update",
                                               "e.LateUpdate", "m.LateUpdate", "c.LateUpdate", "f.LateUpdate",
                                               "late.LateUpdate"}));
}

TEST_F(Lifecycle, ActiveInHierarchyFollowsEveryAncestorThroughMovesAndSwitches) {
    // root > mid > leaf; `other` is a second root. Each row: what is done, then whether the
    // leaf reads active and updates.
    struct Row {
        const char* what;
        std::function<void(GameObject* root, GameObject* mid, GameObject* other)> act;
        bool active;
    };
    // The leaf is active only while it and all its current ancestors are switched on; moving mid
    // swaps root's switch for that of the new parent, or for none at the top level.
    const Row rows[] = {
        {"untouched", [](auto*, auto*, auto*) {}, true},
        {"root off", [](auto* root, auto*, auto*) { root->SetActive(false); }, false},
        {"mid off", [](auto*, auto* mid, auto*) { mid->SetActive(false); }, false},
        {"root off, mid moved to an active root",
         [](auto* root, auto* mid, auto* other) {
             root->SetActive(false);
             mid->transform()->SetParent(other->transform());
         },
         true},
        {"mid moved under an inactive root",
         [](auto*, auto* mid, auto* other) {
             other->SetActive(false);
             mid->transform()->SetParent(other->transform());
         },
         false},
        {"mid off under an inactive root, root back on",
         [](auto* root, auto* mid, auto*) {
             root->SetActive(false);
             mid->SetActive(false);
             root->SetActive(true);
         },
         false},
        {"root off and on, mid detached to the top",
         [](auto* root, auto* mid, auto*) {
             root->SetActive(false);
             mid->transform()->SetParent(nullptr);
             root->SetActive(true);
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Objects of the previous row would otherwise still be stepped and add their own
        // "leaf.Update" entries.
        Engine::Reset();
        calls.clear();
        GameObject* root = GameObject::Create("root");
        GameObject* mid = GameObject::Create("mid", root->transform());
        GameObject* leaf = GameObject::Create("leaf", mid->transform());
        GameObject* other = GameObject::Create("other");
        Make("leaf", leaf);
        Engine::Step();
        row.act(root, mid, other);
        // Drops the OnEnable and OnDisable entries of the action, leaving those of the one frame
        // being judged.
        calls.clear();
        Engine::Step();
        EXPECT_EQ(leaf->activeInHierarchy(), row.active);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "leaf.Update"), row.active ? 1 : 0);
        Engine::Reset();  // before `calls` goes
    }
}

TEST_F(Lifecycle, AStartThatActivatesAnotherStartsItInTheSamePassOnlyIfItComesLater) {
    struct Activator : Recorder {
        using Recorder::Recorder;
        // Objects to switch on from within Start, while the engine is still going through the
        // pending Starts.
        std::vector<GameObject*> wake;
        void Start() override {
            Recorder::Start();
            for (GameObject* go : wake) go->SetActive(true);
        }
    };
    GameObject* earlier = GameObject::Create("earlier");
    Make("earlier", earlier);
    // It was active when the component was added, so Awake and OnEnable have already run and only
    // Start is pending; waking it again gives just OnEnable.
    earlier->SetActive(false);
    auto* a = GameObject::Create("a")->AddComponent<Activator>(&calls, "a");
    GameObject* later = GameObject::Create("later");
    Make("later", later);
    later->SetActive(false);
    a->wake = {earlier, later};
    calls.clear();
    Engine::Step();
    // The pass goes earlier, a, later. When a wakes both, "later" is still ahead and starts in
    // this pass.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"a.Start", "earlier.OnEnable", "later.OnEnable", "later.Start",
                                        "a.Update", "later.Update", "a.LateUpdate", "later.LateUpdate"}))
        << "the earlier one was passed: no Start, hence no Update, until the next frame";
    calls.clear();
    Engine::Step();
    // The owed Start runs before any Update of the next frame, hence index 0.
    EXPECT_EQ(calls[0], "earlier.Start");
}
