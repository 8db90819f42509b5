/*
 * Turns label text into Pango markup in one pass from left to right. ToPangoMarkup looks for '<':
 * what has the shape of a tag is handled and swallowed, and the text between goes through Escape.
 * Open elements sit on Builder's stack, and Builder writes into the same output string as the
 * scanner, so pushes, pops and plain text must happen in source order. CloseAll has to run last,
 * or elements still open would leave the markup unbalanced.
 */
#include "engine/render/RichTextMarkup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/Text.h"

namespace engine::render {

namespace {

// Covers the five characters XML reserves; a bare '&' or '<' from a label would make Pango refuse
// the whole markup. "a<b" becomes "a&lt;b".
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Lower(std::string_view s) {
    return engine::ToLowerAscii(std::string(s));
}

// Strips quotes and spaces from both ends in any mix, paired or not, so "red", 'red' and red all
// give red.
std::string Unquote(std::string_view v) {
    while (!v.empty() && (v.front() == '"' || v.front() == '\'' || v.front() == ' ')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == '"' || v.back() == '\'' || v.back() == ' ')) v.remove_suffix(1);
    return std::string(v);
}

bool IsHex(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), engine::IsAsciiHexDigit);
}

// "#RRGGBB", "#RRGGBBAA", "#RGB" or a plain colour name, as span attributes; empty when unusable.
std::string ColorAttributes(std::string_view value) {
    std::string v = Unquote(value);
    if (!v.empty() && v[0] == '#') {
        std::string hex = v.substr(1);
        if (!IsHex(hex)) return {};
        if (hex.size() == 3 || hex.size() == 4) {
            std::string wide;
            // Doubles each digit as CSS does: F80 widens to FF8800, and F808 to FF880088, whose
            // last pair is the alpha.
            for (char c : hex) wide += {c, c};
            hex = wide;
        }
        if (hex.size() != 6 && hex.size() != 8) return {};
        std::string attributes = "foreground=\"#" + hex.substr(0, 6) + "\"";
        if (hex.size() == 8) {
            int a = static_cast<int>(std::strtol(hex.substr(6).c_str(), nullptr, 16));
            // Pango reads alpha from 1 to 65535; 1 keeps the text laid out but unseen.
            attributes += " fgalpha=\"" + std::to_string(std::max(1, a * 257)) + "\"";
        }
        return attributes;
    }
    std::string name = Lower(v);
    // Letters alone may pass, since the name goes into the attribute unescaped and a quote in it
    // would end the attribute early.
    if (name.empty() || !std::all_of(name.begin(), name.end(), engine::IsAsciiLetter)) return {};
    return "foreground=\"" + name + "\"";
}

struct Open {
    std::string kind;    // tag name it closes with
    std::string markup;  // the opening element
    std::string close;   // the closing element
};

class Builder {
public:
    explicit Builder(std::string& out) : _out(out) {}
    void Push(Open open) {
        _out += open.markup;
        _stack.push_back(std::move(open));
    }
    // Closes the innermost open element of that kind, reopening those opened inside it.
    void Pop(std::string_view kind) {
        auto it = std::find_if(_stack.rbegin(), _stack.rend(), [&](const Open& o) { return o.kind == kind; });
        if (it == _stack.rend()) return;
        // Turns the reverse iterator into a forward index. With b, i and color open, b lies one
        // step before rend, so the index is 1 - 1 = 0; color, i and b are closed, then i and color
        // are reopened.
        size_t index = static_cast<size_t>(_stack.rend() - it) - 1;
        for (size_t i = _stack.size(); i-- > index;) _out += _stack[i].close;
        std::vector<Open> reopen(_stack.begin() + static_cast<std::ptrdiff_t>(index) + 1, _stack.end());
        _stack.resize(index);
        for (auto& o : reopen) Push(std::move(o));
    }
    void CloseAll() {
        for (size_t i = _stack.size(); i-- > 0;) _out += _stack[i].close;
        _stack.clear();
    }

private:
    std::string& _out;
    std::vector<Open> _stack;
};

}  // namespace

std::string ToPangoMarkup(std::string_view text, float fontSize, float pixelScale) {
    std::string out;
    Builder builder(out);
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '<' && i + 1 < text.size()) {
            size_t start = i + 1;
            bool closing = text[start] == '/';
            if (closing) ++start;
            size_t end = text.find('>', start);
            size_t newline = text.find('\n', start);
            // A letter or '#' must follow, and the '>' must come on the same line; "a < b"
            // therefore stays text.
            bool tagStart = start < text.size() && (engine::IsAsciiLetter(text[start]) || text[start] == '#');
            if (tagStart && end != std::string_view::npos &&
                (newline == std::string_view::npos || newline > end)) {
                std::string_view body = text.substr(start, end - start);
                size_t eq = body.find('=');
                std::string name = Lower(body.substr(0, eq));
                std::string_view value =
                    eq == std::string_view::npos ? std::string_view{} : body.substr(eq + 1);
                // The short form <#FF0000> carries its colour where the name would be, so the
                // whole body becomes the value.
                if (!name.empty() && name[0] == '#') {
                    value = body;
                    name = "color";
                }
                if (closing) {
                    builder.Pop(name);
                } else if (name == "b" || name == "i" || name == "u" || name == "s") {
                    builder.Push({name, "<" + name + ">", "</" + name + ">"});
                } else if (name == "br") {
                    out += '\n';
                } else if (name == "color") {
                    std::string attributes = ColorAttributes(value);
                    if (!attributes.empty()) builder.Push({"color", "<span " + attributes + ">", "</span>"});
                } else if (name == "alpha") {
                    std::string v = Unquote(value);
                    if (!v.empty() && v[0] == '#' && v.size() == 3 && IsHex(v.substr(1))) {
                        // Alpha tags replace one another instead of nesting; the old one is closed
                        // only once the new value has proved readable.
                        builder.Pop("alpha");
                        int a = static_cast<int>(std::strtol(v.substr(1).c_str(), nullptr, 16));
                        builder.Push({"alpha",
                                      "<span fgalpha=\"" + std::to_string(std::max(1, a * 257)) + "\">",
                                      "</span>"});
                    }
                } else if (name == "size") {
                    std::string v = Unquote(value);
                    char* endp = nullptr;
                    double n = std::strtod(v.c_str(), &endp);
                    // endp still at the start means no number was read; isfinite turns away "inf",
                    // which strtod accepts.
                    if (endp != v.c_str() && n > 0 && std::isfinite(n)) {
                        // With fontSize 20, 150% gives 30 pixels; at a pixelScale of 2 that is 60
                        // points, written as 61440.
                        if (*endp == '%') n = fontSize * n / 100.0;
                        // Sizes in 1024ths of a point; the layout runs at one point a pixel.
                        long size = std::lround(std::min(n * pixelScale, 4096.0) * 1024.0);
                        // The cap of 4096 keeps the product within a long, and tiny sizes that
                        // round to 0 are raised to 1.
                        builder.Push({"size", "<span size=\"" + std::to_string(std::max(1L, size)) + "\">",
                                      "</span>"});
                    }
                }
                // Reached for unknown tags and unusable values too, which is how they vanish from
                // the output.
                i = end + 1;
                continue;
            }
        }
        // Searching from i + 1 lets a '<' that began no tag be copied as text and makes sure the
        // loop moves on.
        size_t next = text.find('<', i + 1);
        if (next == std::string_view::npos) next = text.size();
        out += Escape(text.substr(i, next - i));
        i = next;
    }
    builder.CloseAll();
    return out;
}

}  // namespace engine::render
