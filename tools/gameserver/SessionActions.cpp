/*
 * Answers a client's connect with the state of its save, and carries out chapter jumps and chapter
 * ends. Connect settles a pending merge first, then takes the day's gift, reads the save and
 * builds the progress document from the main story and the side stories. For jumps and ends the
 * request's story number picks the path: 0 works on the main story, a number above 0 on a side
 * story. Each handler makes several store calls, so each is registered inside one transaction; a
 * refusal that is returned still commits, and an exception rolls everything back.
 */
#include "tools/gameserver/SessionActions.h"

#include <algorithm>
#include <set>

#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/ShopActions.h"

namespace gameserver {

namespace {
// "ok" travels as text, "1" or "0"; with no `why` the reply has no "error" member at all.
engine::Json Answer(const char* ok, const char* why = nullptr) {
    engine::Json reply = engine::Json::object();
    reply["ok"] = ok;
    if (why) reply["error"] = why;
    return reply;
}

// The save has come to a main-story point: it stands there or beyond, or finished its chapter.
bool Reached(const SaveState& save, int chapter, int scene) {
    // A point with neither chapter nor scene above 0 sets no condition.
    if (chapter <= 0 && scene <= 0) return true;
    // Tested before the position, because a save can jump back: one standing in chapter 2 with
    // chapter 5 at 100 has still reached any scene of chapter 5. Replay values, above 100, count
    // as well.
    if (auto it = save.chapters.find(chapter);
        it != save.chapters.end() && it->second >= SaveStore::Completed)
        return true;
    if (save.position.chapitre != chapter) return save.position.chapitre > chapter;
    return save.position.scene >= scene;
}

// The side stories' entries of the progress document, as the save stands in each.
void AddSideStories(engine::Json& document, SaveStore& saves, const SideStorySource& sides,
                    const SaveState& save) {
    // Credited names are kept as the notices gave them, so they go through ProductKey before being
    // compared with the offers' products and the pack's key.
    std::set<std::string> bought;
    for (const std::string& product : saves.CreditedProducts(save.id)) bought.insert(ProductKey(product));
    for (const SideStoryOffer& offer : sides.Offers()) {
        auto found = save.stories.find(offer.story);
        StoryState state = found != save.stories.end() ? found->second : StoryState{};
        // Bought on its own or, unless an event story, with the pack; or already read (saves
        // from before purchases were recorded).
        const bool paid = offer.product && *offer.product != "free" &&
                          (state.progress > 0 || bought.count(*offer.product) > 0 ||
                           (!offer.offerSeconds && bought.count(StoryPackKey) > 0));
        engine::Json entry = engine::Json::object();
        if (offer.offerSeconds) {
            // Seconds left of the offer: first offered at 1000 with 3600 offerSeconds, asked at
            // 1600, gives 3000. OfferedAt stores the current time on the first call, so building
            // this document is what starts the period. For a story that is paid or under way the
            // value can be 0 or less and is still sent.
            int64_t left = saves.OfferedAt(save.id, offer.story) + *offer.offerSeconds - saves.Now();
            // The offer ends for a save that did not take it; a bought story stays.
            if (left <= 0 && !paid && state.progress == 0) continue;
            entry["xp"] = left;
        }
        // Without "p" the client counts the story as bought.
        if (offer.product && !paid) entry["p"] = *offer.product;
        // The unlock point is sent just while it is still ahead of the save.
        if (!Reached(save, offer.unlockChapter, offer.unlockScene)) {
            entry["ch"] = offer.unlockChapter;
            entry["sc"] = offer.unlockScene;
        }
        // One season holding one value, the same nesting as the main story's "pg".
        entry["pg"] = engine::Json::array({engine::Json::array({state.progress})});
        document["s" + std::to_string(offer.story)] = std::move(entry);
    }
}

engine::Json ProgressDocument(SaveStore& saves, const StorySource& story, const std::string& id) {
    const auto& lengths = story.SeasonLengths();
    std::vector<int> values = saves.ChapterValues(id, story.ChapterCount());
    engine::Json pg = engine::Json::array();
    // Runs on across the seasons, as `values` is one flat list starting with chapter 1: lengths 3
    // and 2 with five values give [[v1,v2,v3],[v4,v5]]. When the values run out, the later seasons
    // come out shorter or empty, while "sl" still tells the full lengths.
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

engine::Json Connect(SaveStore& saves, const StorySource& story, const SideStorySource& sides,
                     const ActionRequest& request) {
    std::string id = request.Value("id");
    if (id.empty()) return Answer("0", "no save id");
    // A save merged into another is told so, and the rest of the reply is the other's: the client
    // takes it for the save it moves to.
    const std::optional<std::string> merged = saves.TakeMerge(id);
    // Everything below must use the surviving id: the merged save is forgotten by now, and Get
    // would make a new one under the old id.
    if (merged) id = *merged;
    int gift = saves.TakeGift(id);
    SaveState save = saves.Get(id);
    engine::Json reply = Answer("1");
    // The group follows the parity of the id's last character counted from '0', so it stays the
    // same for a given id: "4" gives A, "7" gives B, and 'a' (49 past '0') gives B. After a merge
    // it is the surviving save's group.
    reply["ab_grp"] = (id.back() - '0') % 2 == 0 ? "A" : "B";
    if (merged) reply["fusion_id"] = *merged;
    reply["token"] = engine::DumpJson(save.tokens);
    engine::Json progress = ProgressDocument(saves, story, id);
    AddSideStories(progress, saves, sides, save);
    reply["progress"] = engine::DumpJson(progress);
    reply["energieDuJour"] = std::to_string(gift);
    reply["nbFilleuls"] = "0";
    AddEnergy(reply, save);
    return reply;
}

// A side story's jump: any chapter it has, never locked.
engine::Json SideChapterSet(SaveStore& saves, const SideStorySource& sides, const ActionRequest& request,
                            const std::string& id, int number) {
    const SideStoryOffer* side = sides.Find(number);
    auto chapter = Whole(request.Value("chapitre"));
    engine::Json refused = Answer("0");
    if (!side) {
        refused["error"] = "no such story";
    } else if (!chapter || !side->source->Row({*chapter, 1, 1})) {
        // A chapter exists when the source has its row {chapter, 1, 1}; this is settled before the
        // store is changed.
        refused["error"] = "no such chapter";
    } else {
        saves.SetStoryChapter(id, number, *chapter, request.Value("reset") == "1");
        // Read back after the jump, so the reply shows where the store put the save; the source's
        // own start is the fallback.
        engine::Json reply = side->source->PositionReply(saves.PositionIn(id, number, side->source->Start()));
        AddEnergy(reply, saves.Get(id));
        return reply;
    }
    // A refusal carries the energy too, and Get makes the save when its id is new.
    AddEnergy(refused, saves.Get(id));
    return refused;
}

engine::Json ChapterSet(SaveStore& saves, const StorySource& story, const SideStorySource& sides,
                        const ActionRequest& request) {
    std::string id = request.Value("id");
    if (id.empty()) return Answer("0", "no save id");
    // Branches off before the checks below, since the main story's chapter count and locks do not
    // apply to side stories.
    if (int number = StoryNumber(request); number > 0)
        return SideChapterSet(saves, sides, request, id, number);
    auto chapter = Whole(request.Value("chapitre"));
    engine::Json refused = Answer("0");
    // The order matters: `chapter` is dereferenced only once it is known to hold a number.
    if (!chapter || *chapter < 1 || *chapter > story.ChapterCount() || !story.Row({*chapter, 1, 1})) {
        // This call both tests the lock and makes the jump, so reaching the last branch means the
        // save has already moved.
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

engine::Json ChapterEnd(SaveStore& saves, const SideStorySource& sides, const ActionRequest& request) {
    std::string id = request.Value("id");
    if (id.empty()) return Answer("0", "no save id");
    int number = StoryNumber(request);
    // The request names no chapter: the main story completes the one the save stands in, while a
    // side story is finished as a whole.
    if (number == 0) {
        saves.CompleteChapter(id);
    } else if (sides.Find(number)) {
        saves.CompleteStory(id, number);
    } else {
        return Answer("0", "no such story");
    }
    return Answer("1");
}
}  // namespace

void AddSessionActions(GameServer& server, const std::shared_ptr<SaveStore>& saves,
                       const std::shared_ptr<const StorySource>& story,
                       const std::shared_ptr<const SideStorySource>& sides) {
    // The lambda holds its own shared pointers, so the store and the stories live as long as the
    // action does.
    server.AddAction("connect", InOneTransaction(saves, [saves, story, sides](const ActionRequest& r) {
                         return Connect(*saves, *story, *sides, r);
                     }));
    server.AddAction("chapter_set", InOneTransaction(saves, [saves, story, sides](const ActionRequest& r) {
                         return ChapterSet(*saves, *story, *sides, r);
                     }));
    server.AddAction("chapter_end", InOneTransaction(saves, [saves, sides](const ActionRequest& r) {
                         return ChapterEnd(*saves, *sides, r);
                     }));
}

}  // namespace gameserver
