#pragma once
// The dialogue box at the bottom of every story screen: the speaker name, the main text written
// out by a typewriter, the two-choice box with its optional countdown, and the text-input box.
// The story engine calls UpdateGUI once a screen is staged. A tap completes a text still being
// written, otherwise it asks the story engine for the next screen.
//
// Texts are measured and cut in 16-bit text units; a cut never ends inside a tag or between
// the two halves of a surrogate pair.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/RichText.h"

#include "story/UI_DialogueBoxes.h"

class UI_Dialogue : public UI_DialogueBoxes {
public:
    static constexpr const char* TypeWriterRoutineName = "StartTypeWriterEffectOnMainText";
    static constexpr const char* CaptionsColor = "<color=#EEEEEE>";
    static constexpr const char* ThirdCharacterColor = "<color=#DDDDDD>";
    static constexpr const char* FillerColor = "<color=#FFFFFF00>";
    static constexpr const char* CloseColor = "</color>";
    // Longer texts are laid out whole from the start, the unrevealed rest transparent.
    static constexpr size_t FillerThreshold = 60;

    static engine::Ref<UI_Dialogue> _instance;
    static UI_Dialogue* Instance() { return _instance.get(); }

    float _typeWriterCharsPerSecond = 20;
    std::string _rawMainText;
    std::u16string _strBuilder;
    std::u16string _strBuilderFiller;
    bool _typeWriterEnabled = false;

    // What the box shows now, for whoever reads it: the main box's tap area while it is shown;
    // the whole text the typewriter is writing, and whether it has finished.
    engine::Button* TapArea() const;
    const std::string& FullText() const { return _rawMainText; }
    bool TypewriterDone() const { return !_typeWriterEnabled; }
    // While the choices box is shown: its live buttons.
    bool ChoicesShown() const;
    std::vector<engine::Button*> ChoiceButtons() const;
    // While the input box is shown: its field (null otherwise), the box's own words around it
    // (not the field's text nor a button's caption) and its buttons (the Confirm that sends the
    // answer).
    engine::InputField* InputBoxField() const;
    std::vector<const engine::RichText*> InputBoxWords() const;
    std::vector<engine::Button*> InputBoxButtons() const;
    // Which of its parts are up, in one reading: what a reader compares to know the box changed.
    // The labels of the speaker's tag and of the main text while their boxes are shown (null
    // otherwise), and the whole seconds the choices' countdown has left (-1 with none running).
    struct ShownParts {
        const engine::RichText* speaker = nullptr;
        const engine::RichText* main = nullptr;
        bool typewriterDone = true;
        bool choices = false;
        int choiceSecondsLeft = -1;
        engine::InputField* input = nullptr;
        bool operator==(const ShownParts&) const = default;
    };
    ShownParts Shown() const;

    void UpdateGUI();
    void UI_ClickOnDialogue();

    void SetChoiceTimerExpression(std::optional<std::string> text);
    // Clears the choices and stops the countdown.
    void SetChoicesClear();

    engine::Routine StartTypeWriterEffectOnMainText();
    // `length` units of `text` from `start`, carried on to the end of a tag the cut would split
    // and to the end of a surrogate pair.
    static std::string SubStringThatCloseTagsByCopyingMore(std::string_view text, size_t start,
                                                           size_t length);
    static std::u16string SubStringThatCloseTagsByCopyingMore(const std::u16string& text, size_t start,
                                                              size_t length);

    static std::u16string ToUtf16(std::string_view utf8);
    static std::string ToUtf8(std::u16string_view utf16);

    void Awake() override;
    void OnDestroy() override;

private:
    void ClearAndHideInput();
    // The choice labels' suffix of a test build: the row's influence, coloured by its sign.
    static std::string InfluenceSuffix(int32_t influence);
};
