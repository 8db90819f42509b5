#pragma once
// What a player reads for the content the terminal names: a picture, a place, a character, a
// sound, a music track, an effect or a colour mood, in the interface language. A title lives in
// the game's localization tables, under a key made of its kind and the content's resource name
// ("TITLE_PLACE_harbour", "TITLE_MUSIC_harbour_waltz"); a side story's cover ("ss_N") is titled
// by its story ("SIDESTORY_TITLE_N"). A name with no title gives nothing: the terminal never
// falls back on a file name. Missing keys are not logged, since most of what a screen draws
// (art, pieces of a character) has no title and needs none.
#include <string>
#include <string_view>

namespace quendal {
struct ScreenView;
}

namespace quendal::titles {

// The key's text in the current language; empty when the tables have no such key.
std::string Text(std::string_view key);
// The key's text with its "{X}" replaced by `value`; `value` alone when the key is missing.
std::string Fill(std::string_view key, std::string_view value);

// A picture by its resource name: its own title, else the place it shows (a background), else
// its side story's title; empty when it has none.
std::string Picture(std::string_view name);
// A background by its resource name ("harbour").
std::string Place(std::string_view name);
// A character by its name ("maren"); a story token in its title (the player's own character,
// "$firstname") is replaced by the player's answer.
std::string Character(std::string_view name);
// A sound of the stage by its template name ("coeur").
std::string Sound(std::string_view name);
// A music track by its clip's name ("harbour_waltz").
std::string Music(std::string_view clip);
// A particle or vignette effect by its name ("godrays").
std::string Effect(std::string_view name);
// What a screen's music does, "Playing: Harbour Waltz" or "Paused: ...", by the clip's name;
// empty for a track with no title.
std::string Playing(std::string_view clip);
std::string Paused(std::string_view clip);
// A colour mood by its name: its strengths ("cold2") share the title of the mood ("cold");
// "neutral" has none.
std::string Light(std::string_view mood);

// "[image: TITLE]" lines of a view whose title the screen reads already (its title, a text, a
// button's caption: a story's cover beside its name) are left out.
void LeaveOutNamedPictures(ScreenView& view);

}  // namespace quendal::titles
