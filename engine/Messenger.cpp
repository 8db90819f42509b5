/*
 * Holds the one table, keyed by message name, that the header's templates fill and search; an
 * entry's event is type-erased, so ListenerCount calls the counting function stored beside it.
 */
#include "engine/Messenger.h"

#include "engine/Log.h"

namespace engine {

std::map<std::string, Messenger::Entry>& Messenger::Table() {
    static std::map<std::string, Entry> table;
    return table;
}

size_t Messenger::ListenerCount(const std::string& name) {
    auto& table = Table();
    auto it = table.find(name);
    return it == table.end() ? 0 : it->second.count(it->second.event.get());
}

void Messenger::Reset() {
    Table().clear();
}

void Messenger::LogMismatch(const std::string& name) {
    Debug::LogError("Messenger: \"" + name + "\" used with arguments other than its listeners'");
}

}  // namespace engine
