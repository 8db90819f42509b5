/*
 * Checks that a KorvMonoCollection passes manual start, update and stop calls on to its parts,
 * that KorvCoroutine provides a shared host for routines, and that universe names are looked up
 * exactly. The parts write to one shared list, so the order of calls can be compared. The host
 * tests start small routines and step the engine to see when they run, and what becomes of them
 * when the host's scene is unloaded.
 */
#include <gtest/gtest.h>

#include "GameTest.h"
#include "framework/ConfigSettings.h"
#include "framework/KorvCoroutine.h"
#include "framework/KorvMonoCollection.h"

using namespace engine;

namespace {
// The list belongs to the test and must be set before the first call, since the pointer starts as
// null and is not checked.
struct Manual : KorvMono {
    std::vector<std::string>* calls = nullptr;
    std::string label;
    void ManualStart() override { calls->push_back(label + ".start"); }
    void ManualStop() override { calls->push_back(label + ".stop"); }
    void ManualUpdate() override { calls->push_back(label + ".update"); }
};

struct Counter : Behaviour {
    int ticks = 0;
    Routine Count() {
        // The loop has no end of its own; the routine stops only when its host goes. It counts on
        // a member, so the Counter has to outlive it.
        for (;;) {
            co_await NextFrame{};
            ++ticks;
        }
    }
};

Routine Flag(bool* ran) {
    *ran = true;
    // Makes the function a coroutine although it never waits. The flag is therefore set during
    // Start itself, with no frame stepped.
    co_return;
}
}  // namespace

class Framework : public testsupport::GameTest {};

TEST_F(Framework, CollectionForwardsInOrderAndFillsAnEmptyListFromActiveChildren) {
    std::vector<std::string> calls;
    auto* root = GameObject::Create("root");
    auto make = [&](const std::string& label, GameObject* go) {
        auto* m = go->AddComponent<Manual>();
        m->calls = &calls;
        m->label = label;
        return m;
    };
    make("self", root);
    make("child", GameObject::Create("child", root->transform()));
    auto* hidden = GameObject::Create("hidden", root->transform());
    hidden->SetActive(false);
    make("hidden", hidden);
    // Added last, when the children exist and the hidden one is already inactive. The object's own
    // part comes before those of its children.
    auto* collection = root->AddComponent<KorvMonoCollection>();
    collection->ManualStart();
    collection->ManualUpdate();
    collection->ManualStop();
    EXPECT_EQ(calls, (std::vector<std::string>{"self.start", "child.start", "self.update", "child.update",
                                               "self.stop", "child.stop"}));
}

TEST_F(Framework, EmptyCollectionDoesNothing) {
    auto* collection = GameObject::Create("c")->AddComponent<KorvMonoCollection>();
    EXPECT_TRUE(collection->_monoList.empty());
    // Passes if the call simply returns with nothing to forward to.
    collection->ManualStart();
}

TEST_F(Framework, SharedHostIsCreatedOnDemandAndTheLastWokenWins) {
    bool ran = false;
    KorvCoroutine::Start(Flag(&ran));
    EXPECT_TRUE(ran);
    ASSERT_NE(GameObject::Find("KorvCoroutine"), nullptr);
    auto* second = GameObject::Create("other")->AddComponent<KorvCoroutine>();
    EXPECT_EQ(KorvCoroutine::Instance(), second);
}

TEST_F(Framework, ObjectNamedLikeTheHostWithoutTheComponentDoesNotBlockIt) {
    // A search by name alone would find this object and take it for the host.
    GameObject::Create("KorvCoroutine");
    bool ran = false;
    KorvCoroutine::Start(Flag(&ran));
    EXPECT_TRUE(ran);
    EXPECT_NE(KorvCoroutine::Instance(), nullptr);
}

TEST_F(Framework, SceneChangeEndsTheHostsRoutinesAndANewHostFollows) {
    SceneManager::RegisterScene("A", [](Scene&) {});
    SceneManager::RegisterScene("B", [](Scene&) {});
    SceneManager::LoadSceneImmediate("A");
    auto* counter = GameObject::Create("counter")->AddComponent<Counter>();
    // Keeps the counter alive through the scene change, so a count that stands still can only be
    // due to the host.
    GameObject::DontDestroyOnLoad(counter->gameObject());
    KorvCoroutine::Start(counter->Count());
    Engine::Step();
    EXPECT_EQ(counter->ticks, 1);
    Ref<KorvCoroutine> oldHost = KorvCoroutine::Instance();
    // The load waits for the next frame, and the old host goes with its scene. The count stays at
    // 1 until a new Start creates a host in scene B.
    SceneManager::LoadScene("B");
    Engine::StepFrames(2);
    EXPECT_EQ(counter->ticks, 1) << "routines on the unloaded host never resume";
    EXPECT_FALSE(oldHost);
    KorvCoroutine::Start(counter->Count());
    Engine::Step();
    EXPECT_EQ(counter->ticks, 2);
    EXPECT_EQ(KorvCoroutine::Instance()->gameObject()->scene()->name(), "B");
}

// Case matters, and an unknown name gives an empty result instead of an error. Without an argument
// the lookup uses the app's own name.
TEST_F(Framework, UniverseTableIsAnExactMatch) {
    EXPECT_EQ(KorvMono::GetUniverseName("Quendal"), "QuendalUniverse");
    EXPECT_EQ(KorvMono::GetUniverseName("quendal"), "");
    EXPECT_EQ(KorvMono::GetUniverseName(""), "");
    EXPECT_EQ(KorvMono::GetUniverseName(), "QuendalUniverse");
    EXPECT_EQ(KorvMono::GetAppNamesFromUniverse("QuendalUniverse"), std::vector<std::string>{"Quendal"});
    EXPECT_TRUE(KorvMono::GetAppNamesFromUniverse("Nowhere").empty());
}

TEST_F(Framework, RoutineOnAHostMadeOutsideAFrameResumesOnTime) {
    struct Waiter : Behaviour {
        bool done = false;
        Routine Wait() {
            co_await WaitForSeconds{0.5f};
            done = true;
        }
    };
    auto* waiter = GameObject::Create("waiter")->AddComponent<Waiter>();
    KorvCoroutine::Start(waiter->Wait());
    // Stops just short of the half second; the next 0.1 seconds pass it at 0.55. A wait measured
    // from a wrong start time would fail one of the two checks.
    Engine::StepSeconds(0.45);
    EXPECT_FALSE(waiter->done);
    Engine::StepSeconds(0.1);
    EXPECT_TRUE(waiter->done);
}
