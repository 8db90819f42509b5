#pragma once
// Fields of a form POST, sent as application/x-www-form-urlencoded in insertion order.
// Names and values are UTF-8; every byte outside the RFC 3986 unreserved set
// (A-Z a-z 0-9 - . _ ~) becomes %XX, space included (%20, never '+'), so the body reads
// the same to any form decoder.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WWWForm {
public:
    using Field = std::pair<std::string, std::string>;

    // A repeated name adds another field; nothing is replaced.
    void AddField(std::string name, std::string value);
    void AddField(std::string name, int value);

    const std::vector<Field>& Fields() const { return _fields; }
    // "name=value&name=value", each part percent-encoded.
    std::string Encoded() const;

    static std::string Escape(std::string_view text);

private:
    std::vector<Field> _fields;
};

}  // namespace engine
