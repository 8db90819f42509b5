#pragma once
// The rows of the current story position, in the order the reply gave them: the screen's main
// row first, then the second option of a choice, then the extra rows of a secret-scene offer.
// The story engine owns one for the life of the story scene and only ever refills it; each
// accepted reply replaces every row. Rows are shared: one the engine still holds stays valid
// after a refill. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Json.h"
#include "story/HistoireDBRow.h"

class HistoireDB {
public:
    using RowList = std::vector<std::shared_ptr<HistoireDBRow>>;

    const RowList& Rows() const { return _rows; }
    ::DialogueType DialogueType() const { return _type; }

    // Loads the rows of a position reply ("info", then "alternative", then "secret"). False,
    // with the rows left as they were, for a reply without "info" or with a row text that is
    // not a JSON object; the kind is Unknown after a refusal.
    bool LoadJSONRequest(const engine::Json& reply);
    // The same, read straight from the reply's text with no document in between; false too for
    // a text that ParseJson does not read.
    bool LoadJSONRequest(std::string_view replyText);
    // Loads the rows of a JSON object whose "HistoireDB" member lists row objects. False, with
    // the rows left as they were, when the text holds no such list.
    bool LoadJSONStory(std::string_view text);
    // A second row under a key already present is logged and dropped; the first one stays.
    void AddRow(std::shared_ptr<HistoireDBRow> row);
    // The row under the key; with none, the story scene "Main" is loaded again (it restarts
    // from the server's position) and the answer is none.
    std::shared_ptr<HistoireDBRow> GetRow(const std::string& key) const;
    std::shared_ptr<HistoireDBRow> GetFirstRow() const;
    // Every key followed by "\n", in order.
    std::string ToString() const;

    // A handful of rows per position: lookups walk the list.
    RowList _rows;
    ::DialogueType _type = ::DialogueType::Unknown;

    // A member of a position reply as the rows read it: absent or null, text, or another value.
    struct ReplyMember {
        bool present = false;  // there and not null
        bool isText = false;
        std::string_view text;  // valid for the load only
    };

private:
    struct ReplyMembers {
        ReplyMember info, alternative, secret, type;
    };
    bool Load(const ReplyMembers& reply);
    // Replaces every row, in order; one row decides the kind.
    void ReplaceRows(RowList rows);
    const std::shared_ptr<HistoireDBRow>* Find(std::string_view key) const;
};
