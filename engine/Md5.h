#pragma once
// MD5 of a byte string as 32 lower-case hex digits (request and reply checksums).
// Empty only if OpenSSL cannot compute it (an MD5-less provider setup).
#include <string>
#include <string_view>

namespace engine {

std::string Md5Hex(std::string_view data);

}  // namespace engine
