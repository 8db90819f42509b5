/*
 * Builds the body of a form POST. Fields pile up in a vector through AddField, and Encoded joins
 * them on demand, passing names and values alike through Escape, so an '&' or '=' inside a value
 * cannot split a field.
 */
#include "engine/WWWForm.h"

namespace engine {

void WWWForm::AddField(std::string name, std::string value) {
    _fields.emplace_back(std::move(name), std::move(value));
}

void WWWForm::AddField(std::string name, int value) {
    AddField(std::move(name), std::to_string(value));
}

std::string WWWForm::Encoded() const {
    std::string body;
    for (const auto& [name, value] : _fields) {
        // Even an empty first field leaves "=" behind, so a non-empty body means a field came
        // before.
        if (!body.empty()) body += '&';
        body += Escape(name);
        body += '=';
        body += Escape(value);
    }
    return body;
}

std::string WWWForm::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, byte 0xC3 would be negative and index kHex out of range; unsigned,
        // it gives %C3.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

}  // namespace engine
