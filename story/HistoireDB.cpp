/*
 * Turns a position reply or a story text into the ordered rows in _rows and the dialogue kind in
 * _type. Both LoadJSONRequest overloads reduce the reply to four members and hand them to Load,
 * which parses all the row texts before it touches the old rows, so a refused reply changes only
 * the kind. Both kinds of refill end in ReplaceRows, which adds the rows one by one and drops a
 * repeated key. Lookups by key walk the list through Find.
 */
#include "story/HistoireDB.h"

#include <utility>

#include "engine/JsonTokenizer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "framework/ConsoleLog.h"

namespace {

// An empty text counts as blank too. The range from '\t' to '\r' covers tab, line feed, vertical
// tab, form feed and carriage return.
bool IsBlankText(std::string_view text) {
    for (char c : text)
        if (!(c == ' ' || (c >= '\t' && c <= '\r'))) return false;
    return true;
}

// A row text of the reply, read on its own so that no row can change how another is read.
// "info" and "alternative" hold one row object; "secret" holds row objects separated by
// commas. A value that is not a string, or an empty text, gives no row. False for a text that
// is not JSON of that shape.
bool ReadRowText(const HistoireDB::ReplyMember& member, bool severalRows, HistoireDB::RowList& out) {
    // Success without a row: Load goes on to the next member, and a reply whose texts are all
    // blank is accepted and leaves the list empty.
    if (!member.isText || IsBlankText(member.text)) return true;
    auto rows = HistoireDBRow::ParseRows(member.text, severalRows);
    if (!rows) return false;
    for (auto& row : *rows) out.push_back(std::move(row));
    return true;
}

HistoireDB::ReplyMember MemberOf(const engine::Json& value) {
    HistoireDB::ReplyMember member;
    member.present = !value.is_null();
    if (value.is_string()) {
        member.isText = true;
        // The text is viewed, not copied, so the document must stay alive until Load returns.
        member.text = value.get_ref<const std::string&>();
    }
    return member;
}

HistoireDB::ReplyMember MemberOf(simdjson::dom::element value) {
    HistoireDB::ReplyMember member;
    member.present = !value.is_null();
    if (value.is_string()) {
        member.isText = true;
        member.text = value.get_string().value_unsafe();
    }
    return member;
}

}  // namespace

bool HistoireDB::LoadJSONRequest(const engine::Json& reply) {
    // Reset before any check, so that each refusal below leaves Unknown and not the kind of the
    // previous reply.
    _type = ::DialogueType::Unknown;
    if (!reply.is_object()) return false;
    ReplyMembers members;
    for (auto [member, key] :
         {std::pair{&members.info, "info"}, std::pair{&members.alternative, "alternative"},
          std::pair{&members.secret, "secret"}, std::pair{&members.type, "type"}})
        if (auto it = reply.find(key); it != reply.end()) *member = MemberOf(*it);
    return Load(members);
}

bool HistoireDB::LoadJSONRequest(std::string_view replyText) {
    _type = ::DialogueType::Unknown;
    // ParseRows keeps a tokenizer of its own, so reading the row texts does not overwrite the
    // reply text that the members still view.
    thread_local engine::JsonTokenizer tokenizer;
    simdjson::dom::element root;
    try {
        if (tokenizer.Parse(replyText, root, engine::MaxJsonDepth) != simdjson::SUCCESS) {
            // The engine's parser decides what the tokenizer refuses.
            std::optional<engine::Json> reply = engine::ParseJson(replyText);
            return reply && LoadJSONRequest(*reply);
        }
        if (!root.is_object()) return false;
        ReplyMembers members;
        // One pass; a name given twice counts with its last value, as in a document.
        const simdjson::dom::object object = root.get_object().value_unsafe();
        for (auto field : object) {
            ReplyMember* member = field.key == "info"          ? &members.info
                                  : field.key == "alternative" ? &members.alternative
                                  : field.key == "secret"      ? &members.secret
                                  : field.key == "type"        ? &members.type
                                                               : nullptr;
            if (member) *member = MemberOf(field.value);
        }
        return Load(members);
    } catch (...) {  // only allocation failure is left
        return false;
    }
}

bool HistoireDB::Load(const ReplyMembers& reply) {
    // A null "info" is refused like a missing one, while a blank text passes.
    if (!reply.info.present) return false;

    // The rows gather in a local list, so a bad "secret" text cannot leave a new main row mixed
    // with old rows.
    RowList rows;
    bool readable = ReadRowText(reply.info, false, rows);
    if (readable && reply.alternative.present) readable = ReadRowText(reply.alternative, false, rows);
    if (readable && reply.secret.present) readable = ReadRowText(reply.secret, true, rows);
    if (!readable) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat("HistoireDB", "Row text is not a JSON row object"));
        return false;
    }

    ::DialogueType type = ::DialogueType::Unknown;
    if (reply.type.isText) {
        if (reply.type.text == "normal")
            type = ::DialogueType::Dialogue;
        else if (reply.type.text == "choix")
            type = ::DialogueType::Choice;
        else if (reply.type.text == "secret")
            type = ::DialogueType::SecretScene;
    }
    // Presence alone decides here, even when the value is blank or not a text. If only one row
    // came out, ReplaceRows then puts that row's own kind in place of this one.
    if (reply.alternative.present) type = ::DialogueType::Choice;
    _type = type;

    ReplaceRows(std::move(rows));
    return true;
}

bool HistoireDB::LoadJSONStory(std::string_view text) {
    if (text.empty()) return false;
    std::optional<engine::Json> story = engine::ParseJson(text);
    if (!story || !story->is_object()) return false;
    auto list = story->find("HistoireDB");
    if (list == story->end() || !list->is_array()) return false;
    RowList rows;
    rows.reserve(list->size());
    for (const auto& row : *list) {
        // One entry that is not an object refuses the whole list, before any current row is
        // replaced.
        if (!row.is_object()) return false;
        rows.push_back(std::make_shared<HistoireDBRow>(row));
    }
    ReplaceRows(std::move(rows));
    return true;
}

void HistoireDB::ReplaceRows(RowList rows) {
    _rows.clear();
    _rows.reserve(rows.size());
    // Read before the loop moves the rows away. It counts the rows as given: two rows with the
    // same key leave one in the list but do not take this path.
    if (rows.size() == 1) _type = rows.front()->TypeDialogue();
    for (auto& row : rows) AddRow(std::move(row));
}

void HistoireDB::AddRow(std::shared_ptr<HistoireDBRow> row) {
    if (!row) return;
    if (Find(row->_KEY)) {
        // Always written: a story with two rows at one position is broken on the server.
        engine::Debug::LogError("An item with the same key has already been added. Key: " + row->_KEY);
        engine::Debug::LogError(row->_KEY + " TWICE");
        return;
    }
    _rows.push_back(std::move(row));
}

// The result points into _rows and holds only until the list changes; null means no such key.
const std::shared_ptr<HistoireDBRow>* HistoireDB::Find(std::string_view key) const {
    for (const auto& row : _rows)
        if (row && row->_KEY == key) return &row;
    return nullptr;
}

std::shared_ptr<HistoireDBRow> HistoireDB::GetRow(const std::string& key) const {
    if (const auto* row = Find(key)) return *row;
    engine::SceneManager::LoadSceneAsync("Main");
    return nullptr;
}

std::shared_ptr<HistoireDBRow> HistoireDB::GetFirstRow() const {
    return _rows.empty() ? nullptr : _rows.front();
}

std::string HistoireDB::ToString() const {
    std::string out;
    for (const auto& row : _rows)
        if (row) out += row->_KEY + "\n";
    return out;
}
