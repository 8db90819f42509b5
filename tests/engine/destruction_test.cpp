// Destruction inside a frame: three behaviours a, b, c (creation order) share a frame and b
// destroys one of them from a hook or a routine. Every other behaviour keeps its calls, the
// destroyed one gets OnDisable/OnDestroy at once and nothing after, and no memory is freed
// before the frame ends (the sanitize build turns a freed-under-the-walk object into a fault).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/Scheduler.h"

using namespace engine;
using testsupport::Recorder;
using Calls = std::vector<std::string>;

namespace {
// The place from which b acts. For OnDisable, a's Update has to disable b first.
enum class Hook { Start, Update, OnDisable, Routine };
// Which behaviour is destroyed, seen from b in creation order: a, b or c.
enum class Victim { Previous, Self, Next };

// Records its hooks and can run one action from a chosen hook. It also counts frees, so a test can
// tell an object that is destroyed from one whose memory is gone.
struct Actor : Recorder {
    using Recorder::Recorder;
    // Has to be set before the object is freed, because the destructor writes through it without a
    // check.
    int* freed = nullptr;             // objects freed so far
    int* freedWhileActing = nullptr;  // objects freed inside an action: always 0
    Hook hook = Hook::Update;
    std::function<void()> action;  // runs once, in `hook`

    ~Actor() override { ++*freed; }
    // Does nothing unless called from the chosen hook with an action still pending. The action is
    // moved to a local and the member cleared before it runs, so a nested call returns at once and
    // the callable does not depend on the member while it executes.
    void Act(Hook in) {
        if (in != hook || !action) return;
        auto run = std::move(action);
        action = nullptr;
        int before = *freed;
        run();
        // Reads this object after the destruction: it must still be in memory.
        *freedWhileActing += *freed - before;
    }
    // The hook is noted before the action runs, so b.Start comes ahead of whatever the destruction
    // records. Update and OnDisable keep the same order.
    void Start() override {
        Recorder::Start();
        Act(Hook::Start);
    }
    void Update() override {
        Recorder::Update();
        Act(Hook::Update);
    }
    void OnDisable() override {
        Recorder::OnDisable();
        Act(Hook::OnDisable);
    }
    // Waits before its first note, so starting the routine records nothing. It has no exit of its
    // own and falls silent only when its owner is destroyed.
    engine::Routine Loop() {
        for (;;) {
            co_await NextFrame{};
            Note("Routine");
            Act(Hook::Routine);
        }
    }
};

struct Case {
    const char* name;
    Hook hook;
    Victim victim;
    // Compared entry by entry, so an extra, missing or reordered call fails the case.
    Calls frame;  // the frame in which b acts
};

// b acts in the first frame for Start, in the second otherwise (all three started then).
const Case kCases[] = {
    {"StartDestroysPrevious",
     Hook::Start,
     Victim::Previous,
     {"a.Start", "b.Start", "a.OnDisable", "a.OnDestroy", "c.Start", "b.Update", "c.Update", "b.LateUpdate",
      "c.LateUpdate"}},
    {"StartDestroysSelf",
     Hook::Start,
     Victim::Self,
     {"a.Start", "b.Start", "b.OnDisable", "b.OnDestroy", "c.Start", "a.Update", "c.Update", "a.LateUpdate",
      "c.LateUpdate"}},
    {"StartDestroysNext",
     Hook::Start,
     Victim::Next,
     {"a.Start", "b.Start", "c.OnDisable", "c.OnDestroy", "a.Update", "b.Update", "a.LateUpdate",
      "b.LateUpdate"}},
    {"UpdateDestroysPrevious",
     Hook::Update,
     Victim::Previous,
     {"a.Update", "b.Update", "a.OnDisable", "a.OnDestroy", "c.Update", "b.LateUpdate", "c.LateUpdate"}},
    {"UpdateDestroysSelf",
     Hook::Update,
     Victim::Self,
     {"a.Update", "b.Update", "b.OnDisable", "b.OnDestroy", "c.Update", "a.LateUpdate", "c.LateUpdate"}},
    {"UpdateDestroysNext",
     Hook::Update,
     Victim::Next,
     {"a.Update", "b.Update", "c.OnDisable", "c.OnDestroy", "a.LateUpdate", "b.LateUpdate"}},
    // a's Update disables b; b's OnDisable destroys, with a's Update still on the stack.
    {"OnDisableDestroysPrevious",
     Hook::OnDisable,
     Victim::Previous,
     {"a.Update", "b.OnDisable", "a.OnDisable", "a.OnDestroy", "c.Update", "c.LateUpdate"}},
    {"OnDisableDestroysSelf",
     Hook::OnDisable,
     Victim::Self,
     {"a.Update", "b.OnDisable", "b.OnDestroy", "c.Update", "a.LateUpdate", "c.LateUpdate"}},
    {"OnDisableDestroysNext",
     Hook::OnDisable,
     Victim::Next,
     {"a.Update", "b.OnDisable", "c.OnDisable", "c.OnDestroy", "a.LateUpdate"}},
    {"RoutineDestroysPrevious",
     Hook::Routine,
     Victim::Previous,
     {"a.Update", "b.Update", "c.Update", "a.Routine", "b.Routine", "a.OnDisable", "a.OnDestroy", "c.Routine",
      "b.LateUpdate", "c.LateUpdate"}},
    {"RoutineDestroysSelf",
     Hook::Routine,
     Victim::Self,
     {"a.Update", "b.Update", "c.Update", "a.Routine", "b.Routine", "b.OnDisable", "b.OnDestroy", "c.Routine",
      "a.LateUpdate", "c.LateUpdate"}},
    {"RoutineDestroysNext",
     Hook::Routine,
     Victim::Next,
     {"a.Update", "b.Update", "c.Update", "a.Routine", "b.Routine", "c.OnDisable", "c.OnDestroy",
      "a.LateUpdate", "b.LateUpdate"}},
};

// The index is the creation order and also the victim's number: 0 is a, 1 is b, 2 is c.
const char* kLabels[] = {"a", "b", "c"};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Failures then show the case name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}
}  // namespace

// Each case runs twice, the bool choosing DestroyImmediate over Destroy. Both share one expected
// frame, since inside a frame the two must behave alike.
class DestroyDuringFrame : public testsupport::EngineTest,
                           public ::testing::WithParamInterface<std::tuple<Case, bool>> {
protected:
    // Members: the engine frees the survivors at tear-down, after the test body.
    Calls calls;
    int freed = 0;
    int freedWhileActing = 0;
};

TEST_P(DestroyDuringFrame, OthersKeepTheirCallsAndMemoryGoesAtTheEndOfTheFrame) {
    const auto& [c, immediate] = GetParam();
    Actor* actors[3] = {};
    for (int i = 0; i < 3; ++i) {
        actors[i] = GameObject::Create(kLabels[i])->AddComponent<Actor>(&calls, kLabels[i]);
        actors[i]->freed = &freed;
        actors[i]->freedWhileActing = &freedWhileActing;
    }
    // With b at index 1, Previous gives 0, Self gives 1 and Next gives 2.
    const int victim = c.victim == Victim::Previous ? 0 : c.victim == Victim::Self ? 1 : 2;
    // A Ref turns false once its object is destroyed, so it can be tested afterwards where a raw
    // pointer could not.
    Ref<GameObject> victimObject = actors[victim]->gameObject();
    Actor* b = actors[1];
    // Uses up the Start calls, so the measured frame begins with Update. The Start cases skip this
    // and are measured in their very first frame.
    if (c.hook != Hook::Start) Engine::Step();
    // All three get a routine although only b acts, to show that a and c keep theirs when b
    // destroys something.
    if (c.hook == Hook::Routine)
        for (Actor* actor : actors) actor->StartCoroutine(actor->Loop());
    b->hook = c.hook;
    b->action = [victimObject, immediate] {
        if (immediate)
            Object::DestroyImmediate(victimObject.get());
        else
            Object::Destroy(victimObject.get());
    };
    // b's OnDisable needs a trigger, so a disables b from its own Update. When a is the victim, it
    // is therefore destroyed while its Update is still running.
    if (c.hook == Hook::OnDisable) {
        actors[0]->hook = Hook::Update;
        actors[0]->action = [b] { b->set_enabled(false); };
    }
    // Drops what setup recorded, leaving only the calls of the measured frame.
    calls.clear();

    Engine::Step();
    EXPECT_EQ(calls, c.frame);
    EXPECT_FALSE(victimObject);
    // The victim has had its OnDestroy by then, yet its destructor may not run until the action
    // has returned.
    EXPECT_EQ(freedWhileActing, 0) << "nothing is freed under the walk or a running member";
    EXPECT_EQ(freed, 1) << "freed once the frame is over";
    // Three were created and one destroyed; the victim must have left both the behaviour list and
    // the scene.
    EXPECT_EQ(Engine::Behaviours().size(), 2u);
    EXPECT_EQ(SceneManager::GetActiveScene()->objects().size(), 2u);

    // The survivors go on as before; the destroyed one is silent.
    calls.clear();
    Engine::Step();
    Calls next;
    // In these cases a switched b off, so b stays silent even where it survives.
    const bool bDisabled = c.hook == Hook::OnDisable;
    // A frame runs one phase for all behaviours before the next begins. After UpdateDestroysSelf
    // this builds a.Update, c.Update, a.LateUpdate, c.LateUpdate.
    for (std::string phase : {"Update", "Routine", "LateUpdate"}) {
        if (phase == "Routine" && c.hook != Hook::Routine) continue;
        for (int i = 0; i < 3; ++i)
            if (i != victim && !(i == 1 && bDisabled)) next.push_back(std::string(kLabels[i]) + "." + phase);
    }
    EXPECT_EQ(calls, next);
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyDuringFrame,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& p) {
                             // Twelve cases times two modes give 24 tests. The suffix keeps the
                             // names unique, as in StartDestroysSelf and
                             // StartDestroysSelfImmediately.
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) ? "Immediately" : "");
                         });

namespace {
// Counts its own frees; records what it sees of its tree when destroyed.
struct Node : Recorder {
    using Recorder::Recorder;
    // May stay null, in which case the destructor counts nothing.
    int* freed = nullptr;
    ~Node() override {
        if (freed) ++*freed;
    }
    // Notes the tree as it stands at that moment. The parent counts only while alive, so a root
    // reports none, and the child count shows whether children have already been detached.
    void OnDestroy() override {
        Transform* parent = transform()->parent();
        Note("OnDestroy parent=" + std::string(parent && parent->IsAlive() ? "alive" : "none") +
             " children=" + std::to_string(transform()->childCount()));
    }
};
}  // namespace

// Calls and the free counter are members, so they outlive the test body and can still be written
// when the engine frees the remaining nodes at tear-down.
class DestroyTree : public testsupport::EngineTest {
protected:
    Calls calls;
    int freed = 0;
    // Creates an object and its Node under the same label. Without a parent the object is a root.
    Node* Make(const std::string& label, GameObject* parent = nullptr) {
        auto* go = GameObject::Create(label, parent ? parent->transform() : nullptr);
        auto* node = go->AddComponent<Node>(&calls, label);
        node->freed = &freed;
        return node;
    }
};

// For p over c over g, the deepest goes first: g gets both hooks, then c, then p. Each sees a
// living parent, and each has lost its own child by the time its OnDestroy runs, so every count is
// 0.
TEST_F(DestroyTree, ChildrenGoFirstAndTheParentSeesThemGone) {
    Node* parent = Make("p");
    Node* child = Make("c", parent->gameObject());
    Make("g", child->gameObject());
    calls.clear();
    Object::Destroy(parent->gameObject());
    EXPECT_EQ(calls, (Calls{"g.OnDisable", "g.OnDestroy parent=alive children=0", "c.OnDisable",
                            "c.OnDestroy parent=alive children=0", "p.OnDisable",
                            "p.OnDestroy parent=none children=0"}));
    EXPECT_EQ(freed, 0) << "Destroy frees at the end of the frame";
    Engine::Step();
    EXPECT_EQ(freed, 3);
}

TEST_F(DestroyTree, OutsideAFrameDestroyImmediateFreesOnlyItsOwnSubtree) {
    Node* earlier = Make("earlier");
    Node* target = Make("t");
    Make("child", target->gameObject());
    Node* sibling = Make("sibling");
    // Destroyed but not yet freed, so the immediate destruction that follows has something waiting
    // that it must leave alone.
    Object::Destroy(earlier->gameObject());
    Object::DestroyImmediate(target->gameObject());
    EXPECT_EQ(freed, 2) << "the target and its child, not what Destroy left for the frame's end";
    // Of four nodes two are freed. The two still listed are sibling and earlier, which is
    // destroyed but stays in the list until the frame ends.
    EXPECT_EQ(Engine::Behaviours().size(), 2u);
    Engine::Step();
    EXPECT_EQ(freed, 3);
    EXPECT_TRUE(sibling->IsAlive());

    // A component alone: its object stays, with its other components.
    auto* second = sibling->gameObject()->AddComponent<Node>(&calls, "second");
    second->freed = &freed;
    // Outside a frame the component's memory goes at once, taking the count from 3 to 4.
    Object::DestroyImmediate(second);
    EXPECT_EQ(freed, 4);
    EXPECT_EQ(sibling->gameObject()->GetComponents<Node>(), (std::vector<Node*>{sibling}));
}

// DestroyImmediate normally frees at once outside a frame. Here the object's own Awake is still on
// the stack, so its memory has to wait for the end of the next frame.
TEST_F(DestroyTree, AnObjectDestroyedInsideItsOwnAwakeStaysInMemoryUntilTheFrameEnds) {
    struct SelfDestroying : Behaviour {
        int* freed = nullptr;
        ~SelfDestroying() override { ++*freed; }
        void Awake() override { Object::DestroyImmediate(gameObject()); }
    };
    auto* go = GameObject::Create("doomed");
    // Holds Awake back until the object is activated, which leaves time to set the counter that
    // the destructor writes through.
    go->SetActive(false);
    auto* b = go->AddComponent<SelfDestroying>();
    b->freed = &freed;
    go->SetActive(true);  // Awake runs inside SetActive, which must not touch freed memory
    EXPECT_FALSE(b->IsAlive());
    EXPECT_EQ(freed, 0);
    Engine::Step();
    EXPECT_EQ(freed, 1);
}

TEST_F(DestroyTree, AChildDestroyingItsParentFromOnDestroyRunsEachHookOnce) {
    // Starts a second destruction, upwards to the parent, while its own is still under way.
    struct Vengeful : Node {
        using Node::Node;
        void OnDestroy() override {
            Node::OnDestroy();
            // Relies on the child still being linked to its parent during OnDestroy.
            Object::DestroyImmediate(transform()->parent()->gameObject());
        }
    };
    Node* parent = Make("p");
    // Built by hand because Make adds a plain Node, so the counter has to be set here too.
    auto* child = GameObject::Create("c", parent->transform())->AddComponent<Vengeful>(&calls, "c");
    child->freed = &freed;
    calls.clear();
    Object::DestroyImmediate(child->gameObject());
    // p reports children=1 because c is still attached, in the middle of its own OnDestroy. The
    // parent's teardown reaches c again but must not repeat its hooks.
    EXPECT_EQ(calls, (Calls{"c.OnDisable", "c.OnDestroy parent=alive children=0", "p.OnDisable",
                            "p.OnDestroy parent=none children=1"}));
    EXPECT_FALSE(parent->IsAlive());
    Engine::Step();
    EXPECT_EQ(freed, 2);
}

namespace {
enum class SpawnIn { Start, Update, Routine, LateUpdate };
// Creates one recording object, once, from the chosen phase of a frame.
struct Spawner : Behaviour {
    SpawnIn when = SpawnIn::Update;
    Calls* calls = nullptr;
    // Update and LateUpdate come round every frame; without this flag each would create another
    // object.
    bool spawned = false;
    void Spawn(SpawnIn in) {
        if (in != when || spawned) return;
        spawned = true;
        GameObject::Create("new")->AddComponent<Recorder>(calls, "new");
    }
    void Start() override {
        Spawn(SpawnIn::Start);
        StartCoroutine(Once());
    }
    void Update() override { Spawn(SpawnIn::Update); }
    void LateUpdate() override { Spawn(SpawnIn::LateUpdate); }
    // Resumes only in the frame after Start, which is why the Routine row names frame 2 while the
    // others name frame 1.
    engine::Routine Once() {
        co_await NextFrame{};
        Spawn(SpawnIn::Routine);
    }
};
}  // namespace

class SpawnDuringFrame : public testsupport::EngineTest {};

TEST_F(SpawnDuringFrame, AnObjectCreatedDuringTheWalkStartsBeforeItsFirstUpdate) {
    struct Row {
        SpawnIn when;
        int frame;    // the frame in which the spawner creates it
        Calls calls;  // the new behaviour's, up to the end of the frame after that one
    };
    // Made in Update, the new object misses that frame's calls and gets Start, Update and
    // LateUpdate in the next, so each appears once. Made in a Start, it joins the running frame
    // and has two rounds of updates by the end.
    const Row rows[] = {
        // Made in a Start: it starts in the same pass and updates in the same frame.
        {SpawnIn::Start,
         1,
         {"new.Awake", "new.OnEnable", "new.Start", "new.Update", "new.LateUpdate", "new.Update",
          "new.LateUpdate"}},
        {SpawnIn::Update, 1, {"new.Awake", "new.OnEnable", "new.Start", "new.Update", "new.LateUpdate"}},
        {SpawnIn::Routine, 2, {"new.Awake", "new.OnEnable", "new.Start", "new.Update", "new.LateUpdate"}},
        {SpawnIn::LateUpdate, 1, {"new.Awake", "new.OnEnable", "new.Start", "new.Update", "new.LateUpdate"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.when));
        // Clears the previous row's objects, and the frames counted below begin anew with this
        // row's spawner.
        Engine::Reset();
        Calls calls;
        auto* spawner = GameObject::Create("spawner")->AddComponent<Spawner>();
        spawner->when = row.when;
        spawner->calls = &calls;
        // Runs one frame beyond the creating one: two frames for most rows, three for Routine.
        Engine::StepFrames(row.frame + 1);
        EXPECT_EQ(calls, row.calls);
        Engine::Reset();  // before `calls` goes
    }
}

TEST_F(DestroyTree, AChildMadeByAnOnDestroyGoesWithItsParent) {
    // Adds a child to an object that is already being destroyed, after its existing children have
    // been dealt with.
    struct Breeder : Behaviour {
        Ref<GameObject>* made = nullptr;
        void OnDestroy() override { *made = GameObject::Create("late child", transform()); }
    };
    Ref<GameObject> made;
    auto* go = GameObject::Create("p");
    go->AddComponent<Breeder>()->made = &made;
    Object::Destroy(go);
    // Checked before any frame runs: the late child must be destroyed within the same Destroy
    // call.
    EXPECT_FALSE(made) << "it would otherwise outlive its parent's memory";
    Engine::Step();
    EXPECT_TRUE(SceneManager::GetActiveScene()->objects().empty());
}

TEST_F(DestroyTree, AComponentAddedWhileItsObjectIsDestroyedGoesWithIt) {
    // Adds a component to its object while that object's components are being destroyed.
    struct Adder : Behaviour {
        Calls* calls = nullptr;
        Ref<Recorder>* added = nullptr;
        void OnDestroy() override { *added = gameObject()->AddComponent<Recorder>(calls, "added"); }
    };
    Ref<Recorder> added;
    auto* go = GameObject::Create("p");
    auto* adder = go->AddComponent<Adder>();
    adder->calls = &calls;
    adder->added = &added;
    Object::Destroy(go);
    EXPECT_FALSE(added) << "it would otherwise outlive its object's memory";
    // The late component is woken and enabled, then disabled and destroyed in the same call. No
    // Start appears, as no frame has run in between.
    EXPECT_EQ(calls, (Calls{"added.Awake", "added.OnEnable", "added.OnDisable", "added.OnDestroy"}));
    // Lets the end-of-frame frees happen; afterwards neither the object nor the late component may
    // still be listed.
    Engine::StepFrames(2);
    EXPECT_TRUE(SceneManager::GetActiveScene()->objects().empty());
    EXPECT_TRUE(Engine::Behaviours().empty());
}
