// Named messages to scene objects, and the offsets of a UI rectangle.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectMessage.h"
#include "engine/RectTransform.h"

using engine::Engine;
using engine::GameObject;
using engine::ObjectMessage;

namespace {
// OnMessage answers only "Hear". Its false for another method comes back as the result of Send, so
// the sender can tell that nobody took the message.
struct Receiver : engine::Behaviour, engine::MessageReceiver {
    bool OnMessage(const std::string& method, const std::string& argument) override {
        if (method != "Hear") return false;
        heard.push_back(argument);
        return true;
    }
    std::vector<std::string> heard;
};

struct Poster : engine::Behaviour {
    // Posts in the first Update only, so one message is in flight however many frames are stepped.
    void Update() override {
        if (!posted) ObjectMessage::Post("Ear", "Hear", "from update");
        posted = true;
    }
    bool posted = false;
};
}  // namespace

class ObjectMessageTest : public testsupport::EngineTest {};

TEST_F(ObjectMessageTest, SentNowOrPostedForTheNextFrameToTheObjectByName) {
    auto* ear = GameObject::Create("Ear")->AddComponent<Receiver>();
    EXPECT_TRUE(ObjectMessage::Send("Ear", "Hear", "now"));
    EXPECT_FALSE(ObjectMessage::Send("Ear", "Other", "x")) << "a method nobody answers";
    EXPECT_FALSE(ObjectMessage::Send("Nobody", "Hear", "x"));
    GameObject::Create("Mouth")->AddComponent<Poster>();
    // The first step runs the poster's Update, which queues the message; the second step delivers
    // it.
    Engine::Step();
    EXPECT_EQ(ear->heard, std::vector<std::string>{"now"}) << "posted in a frame: not in that frame";
    Engine::Step();
    EXPECT_EQ(ear->heard, (std::vector<std::string>{"now", "from update"}));
}

TEST_F(ObjectMessageTest, PostedMessagesForAGoneObjectOrAGoneSenderAreDropped) {
    auto* go = GameObject::Create("Ear");
    auto* ear = go->AddComponent<Receiver>();
    bool senderAlive = false;
    // The last argument is asked whether the sender still lives. It says no, so this message is
    // dropped, while the next one, posted without such a check, arrives.
    ObjectMessage::Post("Ear", "Hear", "sender gone", [&] { return senderAlive; });
    ObjectMessage::Post("Ear", "Hear", "kept");
    Engine::Step();
    EXPECT_EQ(ear->heard, std::vector<std::string>{"kept"});
    ObjectMessage::Post("Ear", "Hear", "late");
    // The message was posted while the object existed. Once the object is gone it must leave the
    // queue undelivered, not wait for another object called "Ear".
    engine::Object::Destroy(go);
    Engine::Step();
    EXPECT_EQ(ObjectMessage::Pending(), 0u);
}

TEST_F(ObjectMessageTest, SettingAnOffsetMovesThatCornerAlone) {
    auto* rect = GameObject::Create("Box")->AddComponent<engine::RectTransform>();
    // Anchors at 0 and 1 stretch the box over the whole 1080 by 1920 area, so the offsets alone
    // decide its size. The off-centre pivot shows up a setter that moves the box without allowing
    // for it.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.25f, 0.75f};
    rect->sizeDelta = {0, 0};
    rect->SetOffsetMin({100, 60});
    // Set after the other corner: both are read back below, so a change here that disturbed
    // offsetMin would be seen.
    rect->SetOffsetMax({-30, -20});
    EXPECT_EQ(rect->offsetMin(), (engine::Vector2{100, 60}));
    EXPECT_EQ(rect->offsetMax(), (engine::Vector2{-30, -20}));
    // 100 in from one side and 30 from the other leave 950 of 1080; likewise 60 and 20 leave 1840
    // of 1920.
    EXPECT_EQ(rect->rect().width, 1080 - 130);
    EXPECT_EQ(rect->rect().height, 1920 - 80);
}
