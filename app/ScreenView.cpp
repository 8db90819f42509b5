/*
 * Turns a screen's model into the text the terminal prints, and translates between an entry's
 * index and the number or key a player types. Number and Entry both count from firstButton and
 * skip entries with a key, so a number as listed leads back to the same entry. Render walks the
 * part tree and takes each control's label from `controls` through the index its part holds.
 */
#include "app/ScreenView.h"

#include <algorithm>
#include <functional>

#include "engine/RichText.h"

namespace quendal {

namespace {
// The words a part shows, with a countdown's as "(counting down)" in the steady form.
const std::string& Words(const ScreenPart& part, bool steady) {
    // Static because a reference is returned: a local string would be gone before the caller read
    // it.
    static const std::string counting = "(counting down)";
    return steady && part.countsDown ? counting : part.text;
}

// Every part below `parts` that is no row, in drawing order.
void Flatten(const std::vector<ScreenPart>& parts, std::vector<const ScreenPart*>& out) {
    // Rows give way to their contents: Text, Row{Mark, Control} comes out as Text, Mark, Control.
    // The pointers lead into the tree, so it must not change while they are in use.
    for (const ScreenPart& part : parts)
        if (part.kind == ScreenPart::Kind::Row)
            Flatten(part.parts, out);
        else
            out.push_back(&part);
}
}  // namespace

std::string OneLine(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        // Without a newline, find gives npos, which min turns into the rest of the text.
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = engine::Trim(text.substr(0, end));
        if (!line.empty()) {
            if (!out.empty()) out += ' ';
            out += line;
        }
        // On the last line end + 1 passes the end, and remove_prefix must not take more than is
        // there.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return out;
}

std::string ScreenView::InputLine() const {
    std::string ask = OneLine(inputPrompt);
    // The prompt's closing stop gives way to the colon the answer follows.
    while (!ask.empty() && (ask.back() == '.' || ask.back() == ' ')) ask.pop_back();
    // Reached with no prompt, or with one made only of stops and spaces.
    if (ask.empty()) ask = "type a line to answer";
    return "  (" + ask + ": " + (input ? input->text() : std::string()) + ")";
}

std::string ScreenView::Number(size_t entry) const {
    if (covered) return "-";
    // Tested before the counting, as a keyed entry uses up no number. With firstButton 4 and
    // entries plain, 's', plain, the listing reads 4, s, 5.
    if (entry < controls.size() && controls[entry].key) return std::string(1, controls[entry].key);
    int number = firstButton;
    for (size_t i = 0; i < entry && i < controls.size(); ++i) number += controls[i].key ? 0 : 1;
    return std::to_string(number);
}

int ScreenView::Numbered() const {
    return static_cast<int>(
        std::count_if(controls.begin(), controls.end(), [](const ScreenControl& c) { return !c.key; }));
}

std::optional<size_t> ScreenView::Entry(int number) const {
    // The reverse of Number: with firstButton 4 and entries plain, 's', plain, 5 finds index 2. A
    // number below firstButton or past the last entry finds none.
    int at = firstButton;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].key) continue;
        if (at++ == number) return i;
    }
    return std::nullopt;
}

std::optional<size_t> ScreenView::KeyEntry(char key) const {
    for (size_t i = 0; i < controls.size(); ++i)
        if (key && controls[i].key == key) return i;
    // A key of 0 always ends here: 0 marks a numbered entry, so matching it would return the first
    // of those.
    return std::nullopt;
}

bool ScreenView::OnlyControls() const {
    std::vector<const ScreenPart*> all;
    Flatten(parts, all);
    // Also true when there are no parts at all.
    return std::all_of(all.begin(), all.end(),
                       [](const ScreenPart* p) { return p->kind == ScreenPart::Kind::Control; });
}

std::string ScreenView::Render(bool debug, bool steady) const {
    std::vector<const ScreenPart*> all;
    Flatten(parts, all);
    const ScreenPart* title = nullptr;
    // Searched in the flattened list, since a title may lie inside a row.
    for (const ScreenPart* part : all)
        if (part->kind == ScreenPart::Kind::Title) {
            title = part;
            break;
        }
    // Appended piece by piece: GCC 12 at -O2 warns falsely (-Wrestrict) on a literal plus a
    // temporary string.
    auto entry = [&](size_t i) {
        std::string line = "[";
        line += Number(i);
        line += "] ";
        line += controls[i].label;
        return line;
    };
    std::string block;
    // The one-line form puts the controls last, wherever their parts stand. The debug form skips
    // it and lists such a screen like the others.
    if (compact && !debug) {
        if (title) block = OneLine(title->text) + ":";
        for (const ScreenPart* part : all)
            if (part != title && part->kind != ScreenPart::Kind::Control)
                block += " " + OneLine(Words(*part, steady));
        for (size_t i = 0; i < controls.size(); ++i) block += "  " + entry(i);
        return block + "\n";
    }
    if (debug)
        block = "== " + name + " ==\n";
    else if (title)
        block = "== " + OneLine(title->text) + " ==\n";
    if (story) {
        if (!speaker.empty() || !text.empty())
            block += (speaker.empty() ? std::string() : speaker + ": ") + text + "\n";
        if (!timer.empty()) block += timer + "\n";
    }
    // In the picture's order: a control on a line of its own, indented; a row on one line, its
    // marks last.
    std::function<std::string(const ScreenPart&)> said = [&](const ScreenPart& part) -> std::string {
        switch (part.kind) {
            case ScreenPart::Kind::Control:
                return entry(part.control);
            case ScreenPart::Kind::Mark:
                return "(" + part.text + ")";
            case ScreenPart::Kind::Row: {
                std::string line;
                // Marks are gathered apart so they end the line: Mark "current", Text "Save 1",
                // Control 2 "Load" gives "Save 1  [2] Load  (current)".
                std::string marks;
                for (const ScreenPart& inner : part.parts) {
                    std::string words = said(inner);
                    // An empty part would otherwise leave a double gap in the row.
                    if (words.empty()) continue;
                    std::string& to = inner.kind == ScreenPart::Kind::Mark ? marks : line;
                    to += (to.empty() ? "" : "  ") + words;
                }
                return line + (line.empty() || marks.empty() ? "" : "  ") + marks;
            }
            default:
                return OneLine(Words(part, steady));
        }
    };
    for (const ScreenPart& part : parts) {
        // Compared by address, so a later text with the same words as the heading is still
        // printed.
        if (&part == title && !debug) continue;
        // Rows and controls are indented by two spaces; a text outside a row keeps its own line
        // breaks, which OneLine removes inside one.
        if (part.kind == ScreenPart::Kind::Control || part.kind == ScreenPart::Kind::Row)
            block += "  " + said(part) + "\n";
        else if (part.kind == ScreenPart::Kind::Mark)
            block += said(part) + "\n";
        else
            block += Words(part, steady) + "\n";
    }
    if (input && !covered) block += InputLine() + "\n";
    return block;
}

}  // namespace quendal
