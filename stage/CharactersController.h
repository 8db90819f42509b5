#pragma once
// The characters on stage. Least form: it keeps what each screen asked for (the four slots
// and who speaks) and shows each character from its template "CH/" + the name before the first
// "_", at its slot 2.5 units down, with the one layer named by the slot's asset name; others
// than the speakers are greyed while someone speaks. A slot keeps its character object while
// it names the same character. Zoom modes, moves and the speaking transitions come with the
// stage.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/KorvMono.h"
#include "stage/SceneryParameters.h"

class CharactersController : public KorvMono {
public:
    static engine::Ref<CharactersController> _instance;
    // Made on first use on a new object named after the class.
    static CharactersController* Instance();

    // Applies the slots, then highlights the characters of the given slot numbers; no highlight
    // when the build settings turn it off or the list is the single number 0.
    void LoadCharacters(std::vector<SceneryParameters> parameters,
                        std::vector<int> charactersSpeakingIndexes);
    // Applies the slots, then highlights the character whose name is the speaker text.
    void LoadCharacters(std::vector<SceneryParameters> parameters, std::string characterSpeakingName);

    // What the last screen asked for.
    std::vector<SceneryParameters> _parameters;
    std::vector<int> _highlightedIndexes;
    std::optional<std::string> _highlightedName;
    int _loadCount = 0;

    struct Shown {
        std::string character;
        engine::Ref<engine::GameObject> root;
    };
    std::map<int32_t, Shown> _shown;  // by slot

    void Awake() override;
    void OnDestroy() override;

private:
    void ShowCharacters();
    bool IsSpeaking(const SceneryParameters& slot) const;
};
