#pragma once
// Named broadcast messages: listeners subscribe to a message name with a handler of a given
// argument list; a broadcast reaches every live handler of that name, in the order they were
// added. A broadcast whose arguments differ from the listeners' is logged and reaches nobody.
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "engine/Delegate.h"

namespace engine {

class Messenger {
public:
    template <class... A>
    static void AddListener(const std::string& name, Delegate<void(A...)> handler) {
        if (auto* event = EventFor<A...>(name, true)) *event += std::move(handler);
    }

    template <class... A>
    static void RemoveListener(const std::string& name, const Delegate<void(A...)>& handler) {
        if (auto* event = EventFor<A...>(name, false)) *event -= handler;
    }

    template <class... A>
    static void Broadcast(const std::string& name, A... args) {
        if (auto* event = EventFor<std::decay_t<A>...>(name, false)) event->Invoke(args...);
    }

    // Live handlers of a name, whatever their argument list.
    static size_t ListenerCount(const std::string& name);

    // Forgets every listener (a new run).
    static void Reset();

private:
    struct Entry {
        std::type_index signature{typeid(void)};
        std::shared_ptr<void> event;
        size_t (*count)(const void*) = nullptr;
    };
    static std::map<std::string, Entry>& Table();
    static void LogMismatch(const std::string& name);

    template <class... A>
    static Event<A...>* EventFor(const std::string& name, bool create) {
        auto& table = Table();
        auto it = table.find(name);
        if (it == table.end()) {
            if (!create) return nullptr;
            Entry entry;
            entry.signature = typeid(Event<A...>);
            entry.event = std::make_shared<Event<A...>>();
            entry.count = [](const void* e) { return static_cast<const Event<A...>*>(e)->Count(); };
            it = table.emplace(name, std::move(entry)).first;
        } else if (it->second.signature != typeid(Event<A...>)) {
            LogMismatch(name);
            return nullptr;
        }
        return static_cast<Event<A...>*>(it->second.event.get());
    }
};

}  // namespace engine
