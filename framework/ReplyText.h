#pragma once
// Server replies are read value by value as text: a JSON string as it is, a number or a
// boolean as written. Anything else (null, object, array) counts as absent.
#include <optional>
#include <string>
#include <string_view>

#include "engine/Json.h"

std::optional<std::string> ReplyText(const engine::Json& reply, std::string_view key);
