#include "app/Titles.h"

#include <algorithm>
#include <cctype>

#include "app/ScreenWalker.h"

#include "framework/KorvLocalization.h"
#include "framework/i18n.h"
#include "story/HistoireEngine.h"

namespace quendal::titles {

namespace {
std::string Titled(std::string_view kind, std::string_view name) {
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
    if (!table || !i18n::Instance) return {};
    table->LoadFile();
    auto it = table->_localizations.find(std::string(key));
    return it == table->_localizations.end() ? std::string() : it->second;
}

std::string Fill(std::string_view key, std::string_view value) {
    std::string text = Text(key);
    const size_t at = text.find("{X}");
    if (at == std::string::npos) return std::string(value);
    return text.replace(at, 3, value);
}

std::string Picture(std::string_view name) {
    if (std::string title = Titled("IMAGE", name); !title.empty()) return title;
    if (std::string place = Place(name); !place.empty()) return place;
    // "ss_N": the cover of side story N.
    if (name.starts_with("ss_") && name.size() > 3) {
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
    return Titled("LIGHT", mood);
}

void LeaveOutNamedPictures(ScreenView& view) {
    constexpr std::string_view open = "[image: ";
    auto picture = [open](const std::string& line) {
        return line.starts_with(open) && line.ends_with(']')
                   ? std::string_view(line).substr(open.size(), line.size() - open.size() - 1)
                   : std::string_view();
    };
    auto named = [&view, &picture](std::string_view title) {
        auto names = [title](const std::string& text) { return text.find(title) != std::string::npos; };
        return std::any_of(view.lines.begin(), view.lines.end(),
                           [&](const std::string& line) { return picture(line).empty() && names(line); }) ||
               std::any_of(view.buttonLabels.begin(), view.buttonLabels.end(), names);
    };
    for (size_t i = view.lines.size(); i-- > 0;) {
        const std::string_view title = picture(view.lines[i]);
        if (title.empty() || !named(title)) continue;
        view.lines.erase(view.lines.begin() + static_cast<std::ptrdiff_t>(i));
        if (view.titleLine > static_cast<int>(i)) --view.titleLine;
        for (size_t& clock : view.clockLines)
            if (clock > i) --clock;
    }
}

}  // namespace quendal::titles
