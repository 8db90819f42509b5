/*
 * Delivers text messages to the components of a named object, either at once through Send or in a
 * later frame through a queue. Post stamps each message with the current frame; DeliverPosted
 * picks out those from earlier frames and passes them to Send in posting order. The result of such
 * a late Send is dropped.
 */
#include "engine/ObjectMessage.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/RunReset.h"
#include "engine/Time.h"

namespace engine {

namespace {
struct Posted {
    int64_t frame = 0;
    std::string objectName, method, argument;
    std::function<bool()> stillWanted;
};
std::vector<Posted>& Queue() {
    static auto* queue = new std::vector<Posted>();  // never destroyed
    return *queue;
}
}  // namespace

bool ObjectMessage::Send(const std::string& objectName, const std::string& method,
                         const std::string& argument) {
    GameObject* go = GameObject::Find(objectName);
    if (!go) return false;
    detail::FreeHold hold;
    bool answered = false;
    for (Component* c : go->GetComponents<Component>()) {
        auto* receiver = dynamic_cast<MessageReceiver*>(c);
        // Liveness is checked per component, since an earlier receiver may have destroyed a later
        // one; the loop goes on after a match, so several can answer.
        if (receiver && c->IsAlive() && receiver->OnMessage(method, argument)) answered = true;
    }
    return answered;
}

void ObjectMessage::Post(std::string objectName, std::string method, std::string argument,
                         std::function<bool()> stillWanted) {
    Queue().push_back({Time::frameCount, std::move(objectName), std::move(method), std::move(argument),
                       std::move(stillWanted)});
}

void ObjectMessage::DeliverPosted() {
    auto& queue = Queue();
    // Due messages leave the queue before any is sent, as a receiver may Post again and grow it.
    // Such a post carries this frame's number and waits for the next.
    std::vector<Posted> due;
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->frame < Time::frameCount) {
            due.push_back(std::move(*it));
            it = queue.erase(it);
        } else {
            ++it;
        }
    }
    for (const Posted& p : due)
        if (!p.stillWanted || p.stillWanted()) Send(p.objectName, p.method, p.argument);
}

size_t ObjectMessage::Pending() {
    return Queue().size();
}

void ObjectMessage::ResetForTests() {
    Queue().clear();
}

}  // namespace engine

namespace {
const engine::RunReset runReset("engine::ObjectMessage", engine::ResetStage::Engine,
                                &engine::ObjectMessage::ResetForTests);
}  // namespace
