/*
 * Turns the dialogue controller's current state into what the boxes show. UpdateGUI sets the
 * speaker, then by type fills the two choices, opens the input box or starts the typewriter
 * routine, which writes _rawMainText into the main box over several frames. The routine and the
 * tap handler share _typeWriterEnabled, which tells whether a text is still being written. Cuts
 * are made in UTF-16, so text is converted on the way in and back to UTF-8 for the labels. The
 * const queries only read the boxes' present state.
 */
#include "story/UI_Dialogue.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "framework/ConfigSettings.h"
#include "player/SavesManager.h"
#include "story/DialogueController.h"
#include "story/HistoireEngine.h"

engine::Ref<UI_Dialogue> UI_Dialogue::_instance;

namespace {
bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
// Both checks are needed: a box can be marked SHOWN while an inactive parent keeps it off the
// screen.
bool ShownBox(const KorvUI* box) {
    return box && box->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN &&
           box->gameObject()->activeInHierarchy();
}

std::vector<engine::Button*> LiveButtons(const KorvUI* box) {
    std::vector<engine::Button*> live;
    for (auto* button : box->GetComponentsInChildren<engine::Button>())
        if (button->enabled()) live.push_back(button);
    return live;
}
}  // namespace

engine::Button* UI_Dialogue::TapArea() const {
    const UI_DialogueSubframe* box = _mainDialogue.get();
    auto* tap = ShownBox(box) ? box->GetComponent<engine::Button>() : nullptr;
    return tap && tap->enabled() ? tap : nullptr;
}

bool UI_Dialogue::ChoicesShown() const {
    return ShownBox(_choiceDialogue.get());
}

std::vector<engine::Button*> UI_Dialogue::ChoiceButtons() const {
    return ChoicesShown() ? LiveButtons(_choiceDialogue.get()) : std::vector<engine::Button*>{};
}

engine::InputField* UI_Dialogue::InputBoxField() const {
    const UI_DialogueSubframeInput* box = _inputUI.get();
    return ShownBox(box) ? box->_inputPro.get() : nullptr;
}

std::vector<const engine::RichText*> UI_Dialogue::InputBoxWords() const {
    std::vector<const engine::RichText*> words;
    const engine::InputField* field = InputBoxField();
    if (!field) return words;
    // _inputUI cannot be null here, because a non-null field means its box has just passed
    // ShownBox.
    for (auto* label : _inputUI->GetComponentsInChildren<engine::RichText>())
        if (!label->transform()->IsChildOf(field->transform()) &&
            !label->gameObject()->GetComponentInParent<engine::Button>())
            words.push_back(label);
    return words;
}

UI_Dialogue::ShownParts UI_Dialogue::Shown() const {
    // Read on every idle frame: each box looked at once.
    ShownParts parts;
    if (const UI_DialogueSubframe* box = _speakerUI.get(); ShownBox(box)) parts.speaker = box->_label.get();
    if (const UI_DialogueSubframe* box = _mainDialogue.get(); ShownBox(box)) parts.main = box->_label.get();
    parts.typewriterDone = TypewriterDone();
    if (const UI_DialogueSubframeChoice* box = _choiceDialogue.get(); ShownBox(box)) {
        parts.choices = true;
        // Rounded up like the label's own seconds: 2.3 s left reads as 3, so this value changes
        // about once a second and idle frames compare equal.
        if (box->_timerRunning) parts.choiceSecondsLeft = static_cast<int>(std::ceil(box->TimeLeft()));
    }
    if (const UI_DialogueSubframeInput* box = _inputUI.get(); ShownBox(box))
        parts.input = box->_inputPro.get();
    return parts;
}

std::vector<engine::Button*> UI_Dialogue::InputBoxButtons() const {
    return InputBoxField() ? LiveButtons(_inputUI.get()) : std::vector<engine::Button*>{};
}

// The lead byte gives the sequence length n, and each following byte adds six bits: C3 A9 becomes
// (0x03 << 6) | 0x29 = 0xE9. Malformed input never fails; it yields U+FFFD and decoding goes on.
std::u16string UI_Dialogue::ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // For a byte that cannot start a sequence, or a sequence running past the end, cp keeps
        // its U+FFFD and one byte is consumed.
        if (n == 0 || i + n > s.size()) {
            ++i;
        } else {
            cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
            bool ok = true;
            for (size_t k = 1; k < n; ++k) {
                auto c = static_cast<unsigned char>(s[i + k]);
                if ((c >> 6) != 0x2) ok = false;
                cp = (cp << 6) | (c & 0x3F);
            }
            // Resetting n to 1 skips only the lead byte, so the bytes after it are decoded again:
            // C3 41 gives U+FFFD and then "A", and the letter is not lost.
            if (!ok) cp = 0xFFFD, n = 1;
            i += n;
        }
        if (cp >= 0x10000) {
            // Code points above 0xFFFF take two units: U+1F600 minus 0x10000 is 0xF600, whose
            // upper bits give D83D and lower ten bits DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string UI_Dialogue::ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // Joins a pair back into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600. The extra increment skips the low half; a half without its partner becomes
        // U+FFFD below.
        if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(s[i]) || IsLowSurrogate(s[i])) {
            cp = 0xFFFD;
        }
        engine::AppendUtf8(out, cp);
    }
    return out;
}

void UI_Dialogue::Awake() {
    KorvUI::Awake();
    _instance = this;
    _strBuilder.clear();
    _strBuilderFiller.clear();
}

void UI_Dialogue::OnDestroy() {
    // Cleared only while it still points here, so destroying an older box does not drop a newer
    // one that has already registered itself.
    if (_instance.get() == this) _instance = nullptr;
    KorvUI::OnDestroy();
}

// Walks the piece's "<" and ">" in pairs; if the last "<" has no ">" inside the piece, copying
// goes on through the next ">" in the text. "<b>Hi</b>" cut to 1 unit gives "<b>". No matching
// closing tag is added: cut to 5 units it gives "<b>Hi". A start at or past the end gives an empty
// string, and a "<" that is never closed leaves the piece as cut.
std::u16string UI_Dialogue::SubStringThatCloseTagsByCopyingMore(const std::u16string& text, size_t start,
                                                                size_t length) {
    if (start >= text.size()) return {};
    // Clamped before the addition, so a very large length cannot overflow start + length.
    length = std::min(length, text.size() - start);
    size_t end = start + length;
    // Never leave half a surrogate pair at the end of a cut.
    if (end < text.size() && length > 0 && IsHighSurrogate(text[end - 1]) && IsLowSurrogate(text[end])) ++end;
    std::u16string piece = text.substr(start, end - start);
    size_t at = 0;
    for (;;) {
        size_t open = piece.find(u'<', at);
        if (open == std::u16string::npos) return piece;
        size_t close = piece.find(u'>', open);
        if (close == std::u16string::npos) break;
        at = close + 1;
    }
    size_t close = text.find(u'>', end);
    if (close == std::u16string::npos) return piece;
    return piece + text.substr(end, close + 1 - end);
}

std::string UI_Dialogue::SubStringThatCloseTagsByCopyingMore(std::string_view text, size_t start,
                                                             size_t length) {
    return ToUtf8(SubStringThatCloseTagsByCopyingMore(ToUtf16(text), start, length));
}

void UI_Dialogue::SetChoiceTimerExpression(std::optional<std::string> text) {
    if (_choiceDialogue) _choiceDialogue->SetTimer(std::move(text));
}

void UI_Dialogue::SetChoicesClear() {
    if (!_choiceDialogue) return;
    _choiceDialogue->Clear();
    _choiceDialogue->SetTimer(std::nullopt);
}

void UI_Dialogue::ClearAndHideInput() {
    SetInputDialogueClear();
    HideInputDialogue();
}

// An influence of -2 gives "<color=#ff6f52> (-2)</color>"; the space before the bracket separates
// it from the choice text.
std::string UI_Dialogue::InfluenceSuffix(int32_t influence) {
    const char* color = influence < 0    ? "<color=#ff6f52>"
                        : influence == 0 ? "<color=#ffffff>"
                                         : "<color=#80ff52>";
    return std::string(color) + " (" + std::to_string(influence) + ")" + CloseColor;
}

void UI_Dialogue::UpdateGUI() {
    DialogueController* controller = DialogueController::Instance();
    SetSpeakerText(controller->GetSpeakingCharacterName());
    _rawMainText = controller->GetMainPhrase();
    // A copy: Type() refills the controller's shared list.
    std::vector<std::string> phrases = controller->GetPhrases();
    if (phrases.empty()) {
        engine::Debug::LogError("no phrases");
        return;
    }
    using Kind = DialogueController::DialogueType;
    Kind type = controller->Type();
    if (type == Kind::Choice) {
        if (phrases.size() != 2) return;
        ClearAndHideInput();
        SetMainDialogueText(std::nullopt);
        std::string suffix1;
        std::string suffix2;
        auto settings = ConfigSettings::Settings();
        const auto& rows = controller->HistoireDB()->Rows();
        // Each suffix pairs phrase i with row i, so both rows must exist before they are indexed.
        if (settings && settings->testBuild && rows.size() >= 2) {
            suffix1 = InfluenceSuffix(rows[0]->_INFLUENCE);
            suffix2 = InfluenceSuffix(rows[1]->_INFLUENCE);
        }
        SetChoice1Text(phrases[0] + suffix1);
        SetChoice2Text(phrases[1] + suffix2);
        // The main type serves as the timer expression: one such as "timer,8,120" starts a
        // countdown, and an empty one clears it.
        SetChoiceTimerExpression(controller->GetMainType());
        return;
    }
    switch (type) {
        case Kind::Captions:
            ClearAndHideInput();
            SetChoicesClear();
            // The colour becomes part of the raw text, so the typewriter cuts through it too; its
            // first cut lands inside the opening tag and is carried to the tag's end.
            _rawMainText = CaptionsColor + _rawMainText + CloseColor;
            break;
        case Kind::Main_Character_Speaking:
        case Kind::Main_Character_Thoughts:
            ClearAndHideInput();
            SetChoicesClear();
            break;
        case Kind::Third_Character_Speaking:
            ClearAndHideInput();
            SetChoicesClear();
            _rawMainText = ThirdCharacterColor + _rawMainText + CloseColor;
            break;
        case Kind::Input: {
            auto row = controller->HistoireDB()->GetFirstRow();
            std::string name = row ? row->_VAR : std::string();
            // The token table is asked for the bare name, so "$pet" in the row becomes "pet".
            std::erase(name, '$');
            std::string value;
            if (auto profile = SavesManager::Instance()->GetCurrentActiveProfile())
                value = profile->GetToken(name);
            ShowInputDialogue(value);
            SetMainDialogueText(std::nullopt);
            SetChoicesClear();
            return;
        }
        // Not reached in practice, since Choice has already returned before the switch.
        case Kind::Choice:
            return;
    }
    // The old routine must stop first: two running at once would both append to _strBuilder and
    // mix their texts.
    StopCoroutine(TypeWriterRoutineName);
    StartCoroutine(TypeWriterRoutineName, StartTypeWriterEffectOnMainText());
}

void UI_Dialogue::UI_ClickOnDialogue() {
    // Lowering the flag is enough: the routine sees it when it next resumes and writes the whole
    // text itself. The return keeps this tap from also asking for the next screen.
    if (_typeWriterEnabled) {
        _typeWriterEnabled = false;
        return;
    }
    if (auto* engineInstance = HistoireEngine::Instance.get()) engineInstance->ClickOnPnjTexte();
}

// Each frame turns the elapsed time into a number of units due and appends what is missing.
// _strBuilder is exactly the beginning of the raw text, so its size is also the position to read
// from next. The text is copied into locals because _rawMainText can be replaced while the routine
// waits.
engine::Routine UI_Dialogue::StartTypeWriterEffectOnMainText() {
    const std::u16string raw = ToUtf16(_rawMainText);
    const std::string rawUtf8 = _rawMainText;
    const size_t length = raw.size();
    _strBuilder.clear();
    _strBuilderFiller.clear();
    _typeWriterEnabled = true;
    float t = engine::Time::deltaTime;
    for (;;) {
        // At 20 units a second, 0.25 s makes 5 units due. The routine ends only when n exceeds the
        // length, so the last unit can be visible shortly before the flag drops.
        float n = t * _typeWriterCharsPerSecond;
        if (n > static_cast<float>(length) || !_typeWriterEnabled) {
            SetMainDialogueText(rawUtf8);
            _typeWriterEnabled = false;
            co_return;
        }
        size_t whole = static_cast<size_t>(std::floor(n));
        size_t revealed = _strBuilder.size();
        // Nothing is redrawn on frames where no new unit is due, which also covers rounding after
        // t is reset below.
        if (revealed < whole) {
            _strBuilder += SubStringThatCloseTagsByCopyingMore(raw, revealed, whole - revealed);
            size_t revealed2 = _strBuilder.size();
            _strBuilderFiller.clear();
            // With 80 units and 20 revealed, the other 60 follow in a transparent colour, so the
            // layout does not shift as letters appear. The filler is rebuilt at each step because
            // its start moves.
            if (length > FillerThreshold) {
                _strBuilderFiller = ToUtf16(FillerColor);
                _strBuilderFiller += SubStringThatCloseTagsByCopyingMore(raw, revealed2, length - revealed2);
                _strBuilderFiller += ToUtf16(CloseColor);
            }
            // What was revealed sets the clock: a tag copied whole costs no reading time.
            t = static_cast<float>(revealed2) / _typeWriterCharsPerSecond;
            SetMainDialogueText(ToUtf8(_strBuilder + _strBuilderFiller));
        }
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime;
    }
}
