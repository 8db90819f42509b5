/*
 * Loads small named scenes and checks what a load builds, destroys and leaves alone, and which
 * camera counts as the main one. SetUp registers builders for "One" and "Two"; a test then loads
 * them either through a request that the next Engine::Step applies, or at once. Objects marked
 * with DontDestroyOnLoad carry state across a load. The recorders write to the fixture's call
 * list, which shows the order of the callbacks.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/Camera.h"
#include "engine/Scheduler.h"

using namespace engine;
using testsupport::Recorder;

namespace {
struct Looper : Behaviour {
    // Shared by all loopers, so a test sees the sum of their ticks and sets it to 0 before it
    // counts.
    static inline int ticks = 0;
    Routine Loop() {
        for (;;) {
            co_await NextFrame{};
            ++ticks;
        }
    }
};
// Lets the scene builders reach the running test's list. SetUp must point it there before a load
// runs a builder.
std::vector<std::string>* g_calls = nullptr;
}  // namespace

class Scenes : public testsupport::EngineTest {
protected:
    std::vector<std::string> calls;
    void SetUp() override {
        EngineTest::SetUp();
        g_calls = &calls;
        // Registering creates nothing; the body runs at load time. It makes a before b, and the
        // wake order follows from that.
        SceneManager::RegisterScene("One", [](Scene&) {
            auto* go = GameObject::Create("a");
            go->AddComponent<Recorder>(g_calls, "a");
            GameObject::Create("b")->AddComponent<Recorder>(g_calls, "b");
        });
        SceneManager::RegisterScene("Two", [](Scene&) { GameObject::Create("c"); });
    }
};

TEST_F(Scenes, BuildWakesAfterTheWholeSceneExistsInCreationOrder) {
    SceneManager::LoadScene("One");
    EXPECT_TRUE(calls.empty()) << "a load applies at the start of the next frame";
    Engine::Step();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "One");
    // Compares just the first four entries, as the same step may add later callbacks. Awake and
    // OnEnable come as a pair for one object before the next object wakes.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST_F(Scenes, LoadDestroysTheOldSceneExceptKeptObjectsWithTheirRoutines) {
    SceneManager::LoadSceneImmediate("One");
    // A Ref can be tested after its object is destroyed, which a raw pointer does not allow.
    Ref<GameObject> a = GameObject::Find("a");
    GameObject* kept = GameObject::Create("kept");
    GameObject::DontDestroyOnLoad(kept);
    auto* keptLooper = kept->AddComponent<Looper>();
    auto* looper = a->AddComponent<Looper>();
    Looper::ticks = 0;
    looper->StartCoroutine(looper->Loop());
    keptLooper->StartCoroutine(keptLooper->Loop());
    Engine::Step();
    EXPECT_EQ(Looper::ticks, 2);
    auto op = SceneManager::LoadSceneAsync("Two");
    EXPECT_FALSE(op->IsDone());
    Engine::Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(a);
    EXPECT_EQ(GameObject::Find("kept"), kept);
    EXPECT_NE(GameObject::Find("c"), nullptr);
    // The step that applied the load may have ticked too, so counting starts afresh. Two frames
    // with one looper give 2; with both still alive they would give 4.
    Looper::ticks = 0;
    Engine::StepFrames(2);
    EXPECT_EQ(Looper::ticks, 2) << "only the kept routine goes on";
    EXPECT_EQ(Scheduler::Count(), 1u);
}

TEST_F(Scenes, RoutineWaitsForAnAsyncLoad) {
    struct Loader : Behaviour {
        bool loaded = false;
        Routine Load() {
            co_await SceneManager::LoadSceneAsync("Two");
            loaded = true;
        }
    };
    auto* go = GameObject::Create("loader");
    // Without this the awaited load would destroy the loader, and its routine with it, before
    // loaded could be set.
    GameObject::DontDestroyOnLoad(go);
    auto* l = go->AddComponent<Loader>();
    l->StartCoroutine(l->Load());
    Engine::Step();
    EXPECT_TRUE(l->loaded);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Two");
}

TEST_F(Scenes, UnknownSceneIsAnErrorAndChangesNothing) {
    SceneManager::LoadSceneImmediate("One");
    SceneManager::LoadScene("Nowhere");
    Engine::Step();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "One");
    EXPECT_TRUE(log.Contains("Nowhere"));
}

// The main camera: the first tagged, active and enabled one of the loaded scenes in their walk
// order, and none once it is switched off, untagged or destroyed.
TEST_F(Scenes, TheMainCameraIsTheFirstLiveTaggedOneInSceneOrder) {
    // Finds the expected camera by a plain walk over the loaded objects, so the test need not fix
    // which of two scenes comes first.
    auto walkFirst = []() -> Camera* {
        for (Camera* camera : GameObject::FindObjectsOfType<Camera>())
            if (camera->isActiveAndEnabled() && camera->gameObject()->tag == "MainCamera") return camera;
        return nullptr;
    };
    SceneManager::LoadSceneImmediate("One");
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject::Create("untagged")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* second = GameObject::Create("second");
    second->tag = "MainCamera";
    auto* later = second->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), later);
    GameObject* kept = GameObject::Create("kept");
    kept->tag = "MainCamera";
    auto* keptCamera = kept->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), later) << "the first made in one scene";
    GameObject::DontDestroyOnLoad(kept);
    EXPECT_EQ(Camera::main(), walkFirst()) << "two scenes: their order decides";
    // With the kept camera off, one candidate is left and the answer no longer depends on scene
    // order.
    keptCamera->set_enabled(false);
    EXPECT_EQ(Camera::main(), later);
    second->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    second->SetActive(true);
    second->tag = "Untagged";
    EXPECT_EQ(Camera::main(), nullptr);
    // The tag is put back so that the destroy alone can explain the null below; the kept camera is
    // still disabled.
    second->tag = "MainCamera";
    Object::Destroy(later);
    EXPECT_EQ(Camera::main(), nullptr) << "destroyed, before it is freed";
    Engine::Step();
    keptCamera->set_enabled(true);
    EXPECT_EQ(Camera::main(), keptCamera);
    SceneManager::LoadSceneImmediate("Two");
    EXPECT_EQ(Camera::main(), keptCamera) << "a kept camera outlives the load";
}
