// Named broadcasts: order, removal as added, dead targets skipped, argument mismatch, scene loads.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/Messenger.h"

namespace {
// OnMessage joins both arguments into one string, so "p" and 2 are noted as "p/2" and a single
// comparison checks the two together.
class Listener : public engine::Behaviour {
public:
    std::vector<std::string> got;
    void OnMessage(std::string id, int32_t story) { got.push_back(id + "/" + std::to_string(story)); }
};
using Handler = engine::Delegate<void(std::string, int32_t)>;
}  // namespace

class MessengerTest : public testsupport::EngineTest {};

TEST_F(MessengerTest, ReachesLiveListenersInOrderAndRemovesAsAdded) {
    auto* a = engine::GameObject::Create("a")->AddComponent<Listener>();
    auto* b = engine::GameObject::Create("b")->AddComponent<Listener>();
    std::vector<std::string> order;
    // The argument types are spelled out because a listener is reached only by a broadcast that
    // names the same ones.
    engine::Messenger::AddListener<std::string, int32_t>("M", Handler::Bind(a, &Listener::OnMessage));
    engine::Messenger::AddListener<std::string, int32_t>(
        "M", Handler([&](std::string, int32_t) { order.push_back("plain"); }));
    engine::Messenger::AddListener<std::string, int32_t>("M", Handler::Bind(b, &Listener::OnMessage));

    engine::Messenger::Broadcast<std::string, int32_t>("M", "p", 2);
    engine::Messenger::Broadcast<std::string, int32_t>("other", "p", 2);  // nobody listens
    EXPECT_EQ(a->got, std::vector<std::string>{"p/2"});
    EXPECT_EQ(b->got, std::vector<std::string>{"p/2"});
    EXPECT_EQ(order.size(), 1u);

    // Binding the same object and method again gives a delegate equal to the one added, so the
    // first need not be kept for removal.
    engine::Messenger::RemoveListener<std::string, int32_t>("M", Handler::Bind(a, &Listener::OnMessage));
    // b is never removed as a listener. It is destroyed at once, so the next broadcast meets a
    // dead target and has to pass over it.
    engine::Object::DestroyImmediate(b->gameObject());
    engine::Messenger::Broadcast<std::string, int32_t>("M", "q", 0);
    EXPECT_EQ(a->got.size(), 1u);
    EXPECT_EQ(order.size(), 2u);
    // Three were added: a was removed and b is dead, which leaves the plain function.
    EXPECT_EQ(engine::Messenger::ListenerCount("M"), 1u);
}

TEST_F(MessengerTest, OtherArgumentsReachNobodyAndSceneLoadsDropListeners) {
    int calls = 0;
    engine::Messenger::AddListener<std::string, int32_t>("M",
                                                         Handler([&](std::string, int32_t) { ++calls; }));
    // The name matches but the listener takes two arguments. The mismatch is logged and the
    // handler is not called.
    engine::Messenger::Broadcast<std::string>("M", "only one argument");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Contains("\"M\" used with arguments other than its listeners'"));

    engine::SceneManager::RegisterScene("Next", [](engine::Scene&) {});
    // The handler belongs to no scene object, yet the load drops it too, so the matching broadcast
    // below finds nobody.
    engine::SceneManager::LoadSceneImmediate("Next");
    engine::Messenger::Broadcast<std::string, int32_t>("M", "p", 1);
    EXPECT_EQ(calls, 0);
}
