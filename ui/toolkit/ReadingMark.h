#pragma once
// Tells a reader of the screens that knows no screen's class (the terminal) what a part is, where
// its widgets alone do not say: the builder that makes the part sets it.
// - Title: the label that names its screen; the listing heads the screen with it.
// - Row: one row of a list (a save, a story or chapter tile, a shop tier, a browser row): its
//   texts, marks, pictures and controls are read together, on one line, in the order drawn.
// - Mark: a part that draws no text but says something while it is shown (the plate down a
//   save's row that marks the current one): `words` is what it says.
// - Key: a control a player reaches by a key of its own for the whole play, wherever the
//   numbering of the screens stands (the energy header's Shop): `words` is the key.
// - ByPlace: a layout of widgets placed freely, not stacked, and drawn in an order that is not
//   the one a player reads (the home: its corners, title, buttons and jukebox, with Play drawn
//   last to be the topmost): the screens below it are read line by line from the top, each line
//   from the left.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

class ReadingMark : public engine::Component {
public:
    enum class Kind { Title, Row, Mark, Key, ByPlace };
    Kind kind = Kind::Row;
    std::string words;  // a Mark's, a Key's

    static void Title(engine::GameObject* go) { Set(go, Kind::Title); }
    static void Row(engine::GameObject* go) { Set(go, Kind::Row); }
    static void Mark(engine::GameObject* go, std::string said) {
        Set(go, Kind::Mark)->words = std::move(said);
    }
    static void Key(engine::GameObject* go, std::string key) { Set(go, Kind::Key)->words = std::move(key); }
    static void ByPlace(engine::GameObject* go) { Set(go, Kind::ByPlace); }

private:
    static ReadingMark* Set(engine::GameObject* go, Kind kind) {
        auto* mark = go->GetComponent<ReadingMark>();
        if (!mark) mark = go->AddComponent<ReadingMark>();
        mark->kind = kind;
        return mark;
    }
};
