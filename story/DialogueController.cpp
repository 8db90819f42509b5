/*
 * Answers questions about the current screen by reading the shared row store at each call, so a
 * replaced store shows at once. Type combines the phrases, the first row and the raw speaker into
 * one kind of dialogue. GetMainPhrase and Type both go through GetPhrases and so refill the list
 * that it returns by reference.
 */
#include "story/DialogueController.h"

#include "story/StoryTokens.h"

engine::Ref<DialogueController> DialogueController::_instance;

DialogueController* DialogueController::Instance() {
    if (!_instance) {
        auto* go = engine::GameObject::Create(ObjectName);
        engine::GameObject::DontDestroyOnLoad(go);
        _instance = go->AddComponent<DialogueController>();
    }
    return _instance.get();
}

void DialogueController::Awake() {
    KorvMono::Awake();
    _instance = this;
}

void DialogueController::OnDestroy() {
    // Only the current instance clears the reference, so a newer one stays reachable.
    if (_instance.get() == this) _instance = nullptr;
    KorvMono::OnDestroy();
}

std::shared_ptr<HistoireDBRow> DialogueController::FirstRow() const {
    return _histoireDB ? _histoireDB->GetFirstRow() : nullptr;
}

const std::vector<std::string>& DialogueController::GetPhrases() {
    _phrasesList.clear();
    if (!_histoireDB) return _phrasesList;
    // From the server's text, so a row the engine already filled is not filled twice.
    for (const auto& row : _histoireDB->Rows()) _phrasesList.push_back(ReplaceTokens(row->_TEXT_BASE));
    return _phrasesList;
}

// No value means there is no first row; an empty speaker field is still returned.
std::optional<std::string> DialogueController::GetRawSpeakingCharacterName() const {
    auto row = FirstRow();
    if (!row) return std::nullopt;
    return row->_PNJ_BASE;
}

std::optional<std::string> DialogueController::GetSpeakingCharacterName() const {
    auto raw = GetRawSpeakingCharacterName();
    if (!raw) return raw;
    return ReplaceTokens(*raw);
}

std::string DialogueController::GetMainPhrase() {
    const auto& phrases = GetPhrases();
    return phrases.empty() ? std::string() : phrases.front();
}

std::string DialogueController::GetMainType() const {
    auto row = FirstRow();
    return row ? row->_TYPE : std::string();
}

std::string DialogueController::ReplaceTokens(const std::string& text) {
    return StoryTokens::ReplaceWithActiveProfile(text);
}

// The first matching test decides: several phrases, then an input variable, then the speaker, then
// the text.
DialogueController::DialogueType DialogueController::Type() {
    const auto& phrases = GetPhrases();
    auto row = FirstRow();
    // Several rows make a choice unless the first row's type holds "secret"; such a screen goes on
    // to the tests below.
    if (phrases.size() > 1 && (!row || row->_TYPE.find("secret") == std::string::npos))
        return DialogueType::Choice;
    if (row && !row->_VAR.empty()) return DialogueType::Input;
    auto speaker = GetRawSpeakingCharacterName();
    if (speaker && !speaker->empty())
        return speaker->find("$firstname") != std::string::npos ? DialogueType::Main_Character_Speaking
                                                                : DialogueType::Third_Character_Speaking;
    if (phrases.empty() || phrases.front().empty()) return DialogueType::Captions;
    // Without a speaker, a double quote anywhere in the first phrase marks a thought: "Run!"
    // written with its quotes is Main_Character_Thoughts, without them Captions.
    return phrases.front().find('"') != std::string::npos ? DialogueType::Main_Character_Thoughts
                                                          : DialogueType::Captions;
}
