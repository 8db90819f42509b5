/*
 * Keeps credentials in engine::ProtectedStorage under two rules of its own: saving an empty value
 * removes the key, and removing an absent key succeeds.
 */
#include "platform/credentials/CredentialStore.h"

#include "engine/ProtectedStorage.h"

namespace platform {

bool CredentialStore::Save(std::string_view key, std::optional<std::string> value) {
    if (!value || value->empty()) return Remove(key);
    return engine::ProtectedStorage::Set(key, *value);
}

std::optional<std::string> CredentialStore::Load(std::string_view key) {
    return engine::ProtectedStorage::Get(key);
}

bool CredentialStore::Remove(std::string_view key) {
    // Without this check the result would depend on how Delete treats a missing key.
    if (!engine::ProtectedStorage::Get(key)) return true;
    return engine::ProtectedStorage::Delete(key);
}

bool CredentialStore::Has(std::string_view key) {
    return engine::ProtectedStorage::Get(key).has_value();
}

}  // namespace platform
