#pragma once
// The device's store of account credentials (access tokens of linked accounts): a file under
// the data folder that only its owner may read, written atomically. Values never reach a log
// line or the plain settings file; failures name the key only.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class CredentialStore {
public:
    // An empty or absent value removes the key. False when the store cannot be written.
    static bool Save(std::string_view key, std::optional<std::string> value);
    static std::optional<std::string> Load(std::string_view key);
    static bool Remove(std::string_view key);
    static bool Has(std::string_view key);
};

}  // namespace platform
