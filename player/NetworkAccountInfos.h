#pragma once
// One linked social account as the save manager keeps it. Every member may be absent. The access
// token is a credential in the network's own text form: kept in protected storage only.
#include <optional>
#include <string>

class NetworkAccountInfos {
public:
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> email;
    std::optional<std::string> accessToken;

    friend bool operator==(const NetworkAccountInfos&, const NetworkAccountInfos&) = default;
};
