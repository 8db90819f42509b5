#pragma once
// What the current story screen holds, read from the row store it shares with the story engine:
// the speaker, the phrases (the screen's own row first, then the second choice row and any
// further rows), and the kind of dialogue to show. Lives on a kept object for the whole run;
// each story scene's engine hands it that scene's row store. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/KorvMono.h"
#include "story/HistoireDB.h"

class DialogueController : public KorvMono {
public:
    // The kind of dialogue box shown; not the row store's screen kind.
    enum class DialogueType : int32_t {
        Captions = 0,
        Main_Character_Speaking = 1,
        Main_Character_Thoughts = 2,
        Third_Character_Speaking = 3,
        Choice = 4,
        Input = 5,
    };

    static constexpr const char* ObjectName = "DialogueController";
    static engine::Ref<DialogueController> _instance;
    // Made on first use on a kept object named "DialogueController".
    static DialogueController* Instance();

    const std::shared_ptr<::HistoireDB>& HistoireDB() const { return _histoireDB; }
    void SetHistoireDB(std::shared_ptr<::HistoireDB> db) { _histoireDB = std::move(db); }

    // Every row's text with tokens replaced, in row order. The same list every time: the next
    // call refills it, so read it before asking again.
    const std::vector<std::string>& GetPhrases();
    // The first row's speaker field as the server wrote it.
    std::optional<std::string> GetRawSpeakingCharacterName() const;
    std::optional<std::string> GetSpeakingCharacterName() const;
    std::string GetMainPhrase();
    // The first row's type text (a timed choice's timer expression).
    std::string GetMainType() const;
    static std::string ReplaceTokens(const std::string& text);
    // Only meaningful with at least one phrase.
    DialogueType Type();

    void Awake() override;
    void OnDestroy() override;

    std::shared_ptr<::HistoireDB> _histoireDB;
    std::vector<std::string> _phrasesList;

private:
    std::shared_ptr<HistoireDBRow> FirstRow() const;
};
