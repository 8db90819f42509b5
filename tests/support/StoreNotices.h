#pragma once
// The store's purchase notices signed as the game signs its requests: the MD5 of the fields as
// "name=value&" in order, followed by the signing key.
#include <string>

#include "engine/Md5.h"
#include "platform/store/Store.h"

namespace testsupport {

inline platform::Store::Signer NoticeSigner(std::string key) {
    return [key = std::move(key)](const std::vector<std::pair<std::string, std::string>>& fields) {
        std::string text;
        for (const auto& [name, value] : fields) text += name + "=" + value + "&";
        return engine::Md5Hex(text + key);
    };
}

}  // namespace testsupport
