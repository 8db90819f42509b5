/*
 * Turns resource names into words a player can read: a kind and a name make a key, and the key is
 * looked up in the game's localization table. The functions for one kind of content share that
 * path, and an empty string means "no title" at each step, so callers test for emptiness and no
 * error is raised. The last function works on a finished ScreenView instead, dropping picture
 * lines whose title can be read elsewhere in it.
 */
#include "app/Titles.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "app/ScreenWalker.h"

#include "framework/KorvLocalization.h"
#include "framework/i18n.h"
#include "story/HistoireEngine.h"

namespace quendal::titles {

namespace {
std::string Titled(std::string_view kind, std::string_view name) {
    // Without this stop an empty name would look up a bare prefix such as "TITLE_PLACE_".
    if (name.empty()) return {};
    std::string key = "TITLE_";
    key += kind;
    key += '_';
    key += name;
    return Text(key);
}
}  // namespace

std::string Text(std::string_view key) {
    // The table and the language the interface's texts made: neither is made here, as the walk
    // that asks must change no object.
    KorvLocalization* table = KorvLocalization::_instance.get();
    // Until both exist, a title asked for reads as empty, just as an unknown key does.
    if (!table || !i18n::Instance) return {};
    table->LoadFile();
    // A find, not operator[], which would insert an empty entry for each missing key.
    auto it = table->_localizations.find(std::string(key));
    return it == table->_localizations.end() ? std::string() : it->second;
}

std::string Fill(std::string_view key, std::string_view value) {
    std::string text = Text(key);
    const size_t at = text.find("{X}");
    // Taken for a missing key, and equally for a text that holds no "{X}".
    if (at == std::string::npos) return std::string(value);
    return text.replace(at, 3, value);
}

std::string Picture(std::string_view name) {
    if (std::string title = Titled("IMAGE", name); !title.empty()) return title;
    if (std::string place = Place(name); !place.empty()) return place;
    // "ss_N": the cover of side story N.
    if (name.starts_with("ss_") && name.size() > 3) {
        // "ss_12" gives "12" and so the key "SIDESTORY_TITLE_12"; "ss_12b" gives nothing.
        const std::string_view index = name.substr(3);
        for (char c : index)
            if (!std::isdigit(static_cast<unsigned char>(c))) return {};
        return Text("SIDESTORY_TITLE_" + std::string(index));
    }
    return {};
}

std::string Place(std::string_view name) {
    return Titled("PLACE", name);
}

std::string Character(std::string_view name) {
    std::string title = Titled("CHARACTER", name);
    // The story engine is asked only about titles that hold a token.
    if (title.find('$') == std::string::npos) return title;
    std::string told = HistoireEngine::ReplaceTokensInString(title);
    // A token with no answer yet names nobody.
    return told.find('$') == std::string::npos ? told : std::string();
}

std::string Sound(std::string_view name) {
    return Titled("SOUND", name);
}

std::string Music(std::string_view clip) {
    return Titled("MUSIC", clip);
}

std::string Playing(std::string_view clip) {
    const std::string title = Music(clip);
    // An empty title stops here, or Fill would put nothing in the place of the track's name.
    return title.empty() ? title : Fill("JUKEBOX_PLAYING", title);
}

std::string Paused(std::string_view clip) {
    const std::string title = Music(clip);
    return title.empty() ? title : Fill("JUKEBOX_PAUSED", title);
}

std::string Effect(std::string_view name) {
    return Titled("EFFECT", name);
}

std::string Light(std::string_view mood) {
    while (!mood.empty() && std::isdigit(static_cast<unsigned char>(mood.back()))) mood.remove_suffix(1);
    // "cold2" has become "cold"; a name made only of digits ends empty and gets no title.
    return Titled("LIGHT", mood);
}

void LeaveOutNamedPictures(ScreenView& view) {
    constexpr std::string_view open = "[image: ";
    // Gives the title inside a picture line, or an empty view for other parts. "[image: Harbour]"
    // has 16 characters: less the 8 of the opening and the closing bracket, 7 are left. The view
    // points into the part's own text.
    auto picture = [open](const ScreenPart& part) {
        const std::string& line = part.text;
        return part.kind == ScreenPart::Kind::Text && line.starts_with(open) && line.ends_with(']')
                   ? std::string_view(line).substr(open.size(), line.size() - open.size() - 1)
                   : std::string_view();
    };
    std::function<bool(const std::vector<ScreenPart>&, std::string_view)> said =
        [&](const std::vector<ScreenPart>& parts, std::string_view title) {
            return std::any_of(parts.begin(), parts.end(), [&](const ScreenPart& part) {
                // Picture lines don't count, or each would find its own title. Controls are
                // skipped because their labels are searched separately. A title inside a longer
                // text counts as said.
                return (picture(part).empty() && part.kind != ScreenPart::Kind::Control &&
                        part.text.find(title) != std::string::npos) ||
                       said(part.parts, title);
            });
        };
    auto named = [&](std::string_view title) {
        return said(view.parts, title) ||
               std::any_of(view.controls.begin(), view.controls.end(),
                           [&](auto& c) { return c.label.find(title) != std::string::npos; });
    };
    // Which pictures go is decided on the whole view first, then they are taken out.
    std::vector<std::string> gone;
    // Titles are copied into the list, since erasing parts moves the strings the views point into.
    std::function<void(const std::vector<ScreenPart>&)> find = [&](const std::vector<ScreenPart>& parts) {
        for (const ScreenPart& part : parts) {
            if (const std::string_view title = picture(part); !title.empty() && named(title))
                gone.emplace_back(title);
            find(part.parts);
        }
    };
    find(view.parts);
    if (gone.empty()) return;
    std::function<void(std::vector<ScreenPart>&)> leaveOut = [&](std::vector<ScreenPart>& parts) {
        // Matching by title takes out each picture that shares it, at whatever depth.
        std::erase_if(parts, [&](const ScreenPart& part) {
            const std::string_view title = picture(part);
            return !title.empty() && std::find(gone.begin(), gone.end(), title) != gone.end();
        });
        for (ScreenPart& part : parts) leaveOut(part.parts);
    };
    leaveOut(view.parts);
}

}  // namespace quendal::titles
