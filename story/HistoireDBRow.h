#pragma once
// One story row: one screen, or one option of a choice, at a position of the story, with all
// the stage needs to draw it. Built from one JSON object of a position reply; every column has
// a reading rule, and a value that does not read takes the column's default, never an error.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Json.h"
#include "stage/SceneryParameters.h"

// The kind of a screen.
enum class DialogueType : int32_t {
    Unknown = 0,
    Dialogue = 1,
    Choice = 2,
    Input = 3,
    Viral = 4,
    Time = 5,
    Cutscene = 6,
    SecretScene = 7,
};

class HistoireDBRow {
public:
    // The type text "secret,<first phrase>,<influence condition>,..." of a secret-scene offer.
    struct SecretSceneRecord {
        int32_t firstPhraseId = 0;        // part 2; 0 when not an integer
        bool influenceCondition = false;  // part 3: "true" in any letter case
    };
    // The type text "timer,<seconds>,...,<timeout phrase>" of a timed choice.
    struct TimerRecord {
        float durationSeconds = 0;  // part 2
        std::string timeoutNext;    // the last part: what is sent when time runs out
    };

    HistoireDBRow();
    explicit HistoireDBRow(const engine::Json& row);

    // Rows straight from a JSON text holding one row object, or, with `list`, row objects
    // separated by commas; none when the text is not exactly that.
    static std::optional<std::vector<std::shared_ptr<HistoireDBRow>>> ParseRows(std::string_view text,
                                                                                bool list);

    // "PHRASE_<chapitre>_<scene>_<phrase>": the text every lookup of a position builds.
    static std::string MakeKey(int32_t chapitre, int32_t scene, int32_t phrase);

    ::DialogueType TypeDialogue() const;

    // The type names a secret-scene offer (first part "secret" and a comma), well formed or not.
    bool IsSecretSceneRecord() const;
    // The offer's record; none unless it is one with at least five parts.
    std::optional<SecretSceneRecord> GetSecretSceneRecord() const;
    // The timed choice's record; none unless the type is "timer," with at least two parts.
    std::optional<TimerRecord> GetTimerRecord() const;

    // Always four entries, slots 1 to 4; an empty slot is SceneryParameters::Empty.
    std::vector<SceneryParameters> GetCharactersParameters() const;
    std::vector<SceneryParameters> GetBackgroundsParameters() const;
    // One entry per filled sound slot, in slot order; slots 1 and 3 loop.
    std::vector<SceneryParameters> GetSoundsParameters() const;

    // Debug view of the main columns, in test builds only (empty otherwise).
    engine::Json ToStringDictionary();

    std::string _KEY;
    int32_t _CHAPITRE = 0;
    int32_t _SCENE = 0;
    int32_t _PHRASE = 0;
    std::string _NEXT;
    std::string _TEXT;
    std::string _PNJ;
    std::string _TEXT_BASE;
    std::string _PNJ_BASE;
    std::string _VAR;
    std::string _TYPE;
    int32_t _INFLUENCE = 0;
    bool _VIBRATIONTEL = false;
    bool _VIBRATIONIMAGE = false;
    std::string _IMAGEGAIN;
    std::string _LOOKS;
    // None (not the same as an empty list) when the row names no speaking slot.
    std::optional<std::vector<int32_t>> _PNJSPEAKING;
    std::string _PNJ1IMG;
    float _PNJ1X = 0;
    float _PNJ1Y = 0;
    std::string _PNJ1FADE;
    std::string _PNJ1TRANSLATION;
    std::string _PNJ2IMG;
    float _PNJ2X = 0;
    float _PNJ2Y = 0;
    std::string _PNJ2FADE;
    std::string _PNJ2TRANSLATION;
    std::string _PNJ3IMG;
    float _PNJ3X = 0;
    float _PNJ3Y = 0;
    std::string _PNJ3FADE;
    std::string _PNJ3TRANSLATION;
    std::string _PNJ4IMG;
    float _PNJ4X = 0;
    float _PNJ4Y = 0;
    std::string _PNJ4FADE;
    std::string _PNJ4TRANSLATION;
    std::string _BG1IMG;
    float _BG1X = 0;
    float _BG1Y = 0;
    std::string _BG1FADE;
    std::string _BG1TRANSLATION;
    std::string _BG1ZOOM;
    std::string _BG2IMG;
    float _BG2X = 0;
    float _BG2Y = 0;
    std::string _BG2FADE;
    std::string _BG2TRANSLATION;
    std::string _BG2ZOOM;
    std::string _BG3IMG;
    float _BG3X = 0;
    float _BG3Y = 0;
    std::string _BG3FADE;
    std::string _BG3TRANSLATION;
    std::string _BG3ZOOM;
    std::string _BG4IMG;
    float _BG4X = 0;
    float _BG4Y = 0;
    std::string _BG4FADE;
    std::string _BG4TRANSLATION;
    std::string _BG4ZOOM;
    std::string _FG1IMG;
    float _FG1X = 0;
    float _FG1Y = 0;
    std::string _FG1FADE;
    std::string _FG1TRANSLATION;
    std::string _FG2IMG;
    float _FG2X = 0;
    float _FG2Y = 0;
    std::string _FG2FADE;
    std::string _FG2TRANSLATION;
    std::string _FG3IMG;
    float _FG3X = 0;
    float _FG3Y = 0;
    std::string _FG3FADE;
    std::string _FG3TRANSLATION;
    std::string _FG4IMG;
    float _FG4X = 0;
    float _FG4Y = 0;
    std::string _FG4FADE;
    std::string _FG4TRANSLATION;
    std::string _FX;
    std::string _SOUND1;
    std::string _SOUND2;
    std::string _SOUND3;
    std::string _SOUND4;
    std::string _CAMERA_ZOOM;
    std::string _CAMERA_TRANSLATE;
    float _SOUND1_VOLUME = 1;
    float _SOUND2_VOLUME = 1;
    float _SOUND3_VOLUME = 1;
    float _SOUND4_VOLUME = 1;
    engine::Json _dictionaryLogs;  // filled by ToStringDictionary
};
