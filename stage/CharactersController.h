#pragma once
// The characters on stage, brought in line with each screen by a keyed difference: the key is
// the character name and the slot ("maren_1"), so a character keeps its instance while it stays
// in its slot, whatever its expression, outfit or zoom; then it marks who speaks.
#include <string>
#include <utility>
#include <vector>

#include "framework/KorvMono.h"
#include "stage/CharacterInstance.h"
#include "stage/SceneryParameters.h"

class CharactersController : public KorvMono {
public:
    // Key -> character, in insertion order.
    using CharacterMap = std::vector<std::pair<std::string, engine::Ref<CharacterInstance>>>;

    static engine::Ref<CharactersController> _instance;
    // Made on first use on a new object named after the class.
    static CharactersController* Instance();
    // Another controller on a new object; the singleton only when there is none.
    static CharactersController* CreateInstance();

    void LoadCharacters(std::vector<SceneryParameters> parameters);
    void LoadCharacters(std::vector<SceneryParameters> parameters, std::string characterSpeakingName);
    void LoadCharacters(std::vector<SceneryParameters> parameters,
                        std::vector<int> charactersSpeakingIndexes);
    // The speaker is the character whose name (the image name before its first "_") equals the
    // prepared speaker name. "$firstname" is the player: nobody speaks and nobody is greyed.
    void HighlightCharacter(std::string characterSpeakingName);
    // The single number 0 keeps the states; any other list greys everyone outside it.
    void HighlightCharacters(std::vector<int> characterSpeakingIndexes);

    CharacterInstance* GetInstance(const std::string& nameChar) const;
    std::vector<CharacterInstance*> ListCharactersInstances() const;
    bool HasCharactersOnScreen() const;
    bool HasCharactersZoomedOnScreen() const;

    static std::string GetCharacterName(const std::string& fullname);
    // "name_slot" in lower case, zoom words removed first.
    static std::string GetKey(const SceneryParameters& slot);
    // Accents of the story's languages dropped, the text before a "-", "unknown : " + the raw
    // text for a name with a space, lower case.
    static std::string ExtractCharacterSpeakingName(const std::string& rawInput);

    CharacterMap _dict;
    CharacterMap _dictTempExisting;
    CharacterMap _dictTempCreated;
    int _loadCount = 0;  // screens applied, for the terminal's stage line

    void Awake() override;
    void OnDestroy() override;
};
