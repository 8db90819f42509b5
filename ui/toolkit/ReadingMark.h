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
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

class ReadingMark : public engine::Component {
public:
    enum class Kind { Title, Row, Mark, Key };
    Kind kind = Kind::Row;
    std::string words;  // a Mark's, a Key's

    static void Title(engine::GameObject* go) { Set(go, Kind::Title); }
    static void Row(engine::GameObject* go) { Set(go, Kind::Row); }
    static void Mark(engine::GameObject* go, std::string said) {
        Set(go, Kind::Mark)->words = std::move(said);
    }
    static void Key(engine::GameObject* go, std::string key) { Set(go, Kind::Key)->words = std::move(key); }

private:
    static ReadingMark* Set(engine::GameObject* go, Kind kind) {
        auto* mark = go->GetComponent<ReadingMark>();
        if (!mark) mark = go->AddComponent<ReadingMark>();
        mark->kind = kind;
        return mark;
    }
};
