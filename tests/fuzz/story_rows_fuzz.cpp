// Story rows from a position reply and from a story document. The reply is read two ways, from
// its text straight and through a document, and both must load the same rows.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "GameRun.h"
#include "engine/Json.h"
#include "story/HistoireDB.h"
#include "story/HistoireDBRow.h"

namespace {

// Bits rather than decimals: to_string writes six places, which would hide smaller differences,
// and a NaN's text would not show its bits.
void AppendFloat(std::string& out, float value) {
    out += std::to_string(std::bit_cast<uint32_t>(value)) + ',';
}

// Slots are written in list order, so the same slots in another order give another text.
void AppendSlots(std::string& out, const std::vector<SceneryParameters>& slots) {
    for (const auto& s : slots) {
        out += std::to_string(s.id) + ':' + s.name + ':' + s.fadeExpression + ':' + s.translateExpression +
               ':' + s.zoomExpression + ':' + s.soundName + ':' + (s.soundLoop ? '1' : '0');
        AppendFloat(out, s.x);
        AppendFloat(out, s.y);
        AppendFloat(out, s.soundVolume);
    }
}

// What the story engine reads of the loaded rows, as one text.
std::string Summary(const HistoireDB& db) {
    // The type and the database's own text come first, then one stretch per row in loading order.
    // A lost, added or moved row therefore changes the result.
    std::string out = std::to_string(static_cast<int>(db.DialogueType())) + '\n' + db.ToString();
    for (const auto& row : db.Rows()) {
        out += row->_KEY + '|' + std::to_string(row->_CHAPITRE) + '|' + std::to_string(row->_SCENE) + '|' +
               std::to_string(row->_PHRASE) + '|' + row->_NEXT + '|' + row->_TEXT + '|' + row->_PNJ + '|' +
               row->_TYPE + '|' + row->_LOOKS + '|' + row->_FX + '|' + std::to_string(row->_INFLUENCE) + '|';
        // The three slot lists follow in a fixed order, as both summaries have to line up to be
        // compared as plain strings.
        AppendSlots(out, row->GetCharactersParameters());
        AppendSlots(out, row->GetBackgroundsParameters());
        AppendSlots(out, row->GetSoundsParameters());
        (void)row->GetSecretSceneRecord();
        (void)row->GetTimerRecord();
        (void)row->TypeDialogue();
        out += '\n';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The game is made once for the process, not per input; the databases below are locals, so
    // each input still starts with empty ones.
    static const bool ready = (fuzzsupport::FreshGame(), true);
    (void)ready;
    const std::string_view text = fuzzsupport::Text(data, size);

    HistoireDB fromText;
    const bool loadedFromText = fromText.LoadJSONRequest(text);
    HistoireDB fromDocument;
    // Stays false when the text is not JSON, so the reader that works straight from the text has
    // to refuse it too.
    bool loadedFromDocument = false;
    if (auto reply = engine::ParseJson(text)) loadedFromDocument = fromDocument.LoadJSONRequest(*reply);
    if (loadedFromText != loadedFromDocument)
        fuzzsupport::Fail("a reply loads from its text but not from its document, or back");
    // Reached only when both readers agree, so one flag is enough to know that both databases are
    // loaded.
    if (loadedFromText && Summary(fromText) != Summary(fromDocument))
        fuzzsupport::Fail("a reply's text and its document load different rows");

    // A separate database, so no rows of the reply mix with the story's. There is no second reader
    // to compare with here: loading and summing up just have to end normally.
    HistoireDB story;
    if (story.LoadJSONStory(text)) (void)Summary(story);
    // Reads the same text with the flag off and on; a refused text gives no rows and is passed
    // over.
    for (bool list : {false, true})
        if (auto rows = HistoireDBRow::ParseRows(text, list))
            for (const auto& row : *rows) (void)row->GetSoundsParameters();
    return 0;
}
