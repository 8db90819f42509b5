#include "tools/gameserver/SessionActions.h"

#include <charconv>

#include "tools/gameserver/GameServer.h"

namespace gameserver {

namespace {
std::optional<int> Whole(const std::string& text) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

void AddEnergy(engine::Json& reply, const SaveState& save) {
    reply["energie"] = std::to_string(save.energy);
    reply["energie_bonus"] = std::to_string(save.bonus);
    reply["max_nrj"] = std::to_string(SaveStore::DailyEnergy);
}

engine::Json Answer(const char* ok, const char* why = nullptr) {
    engine::Json reply = engine::Json::object();
    reply["ok"] = ok;
    if (why) reply["error"] = why;
    return reply;
}

// Side stories are not served: "story" above 0 is refused by the chapter actions.
bool SideStory(const ActionRequest& request) {
    return Whole(request.Value("story")).value_or(0) > 0;
}

engine::Json ProgressDocument(SaveStore& saves, const StorySource& story, const std::string& id) {
    const auto& lengths = story.SeasonLengths();
    std::vector<int> values = saves.ChapterValues(id, story.ChapterCount());
    engine::Json pg = engine::Json::array();
    size_t at = 0;
    for (int length : lengths) {
        engine::Json season = engine::Json::array();
        for (int i = 0; i < length && at < values.size(); ++i) season.push_back(values[at++]);
        pg.push_back(std::move(season));
    }
    engine::Json sl = engine::Json::array();
    for (int length : lengths) sl.push_back(length);
    return engine::Json{{"s0", {{"pg", std::move(pg)}, {"sl", std::move(sl)}}}};
}

engine::Json Connect(SaveStore& saves, const StorySource& story, const ActionRequest& request) {
    std::string id = request.Value("id");
    if (id.empty()) return Answer("0", "no save id");
    int gift = saves.TakeGift(id);
    SaveState save = saves.Get(id);
    engine::Json reply = Answer("1");
    reply["ab_grp"] = (id.back() - '0') % 2 == 0 ? "A" : "B";
    reply["token"] = engine::DumpJson(save.tokens);
    reply["progress"] = engine::DumpJson(ProgressDocument(saves, story, id));
    reply["energieDuJour"] = std::to_string(gift);
    reply["nbFilleuls"] = "0";
    AddEnergy(reply, save);
    return reply;
}

engine::Json ChapterSet(SaveStore& saves, const StorySource& story, const ActionRequest& request) {
    std::string id = request.Value("id");
    if (id.empty()) return Answer("0", "no save id");
    if (SideStory(request)) return Answer("0", "no side stories here");
    auto chapter = Whole(request.Value("chapitre"));
    engine::Json refused = Answer("0");
    if (!chapter || *chapter < 1 || *chapter > story.ChapterCount() || !story.Row({*chapter, 1, 1})) {
        refused["error"] = "no such chapter";
    } else if (!saves.SetChapter(id, *chapter, request.Value("reset") == "1")) {
        refused["error"] = "chapter locked";
    } else {
        SaveState save = saves.Get(id);
        engine::Json reply = story.PositionReply(save.position);
        AddEnergy(reply, save);
        return reply;
    }
    AddEnergy(refused, saves.Get(id));
    return refused;
}

engine::Json ChapterEnd(SaveStore& saves, const ActionRequest& request) {
    std::string id = request.Value("id");
    if (id.empty()) return Answer("0", "no save id");
    if (!SideStory(request)) saves.CompleteChapter(id);
    return Answer("1");
}
}  // namespace

void AddSessionActions(GameServer& server, std::shared_ptr<SaveStore> saves,
                       std::shared_ptr<const StorySource> story) {
    server.AddAction("connect",
                     [saves, story](const ActionRequest& r) { return Connect(*saves, *story, r); });
    server.AddAction("chapter_set",
                     [saves, story](const ActionRequest& r) { return ChapterSet(*saves, *story, r); });
    server.AddAction("chapter_end", [saves](const ActionRequest& r) { return ChapterEnd(*saves, r); });
}

}  // namespace gameserver
