/*
 * Turns a JSON list of side stories into offers, with a StorySource built from the same entry as
 * the offer's other values. The constructor does all the reading, and an entry without a usable
 * number is skipped while the rest still load. _error holds one text, so a later problem
 * overwrites an earlier one.
 */
#include "tools/gameserver/SideStorySource.h"

namespace gameserver {

namespace {
int IntOf(const engine::Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<int>() : 0;
}
}  // namespace

SideStorySource::SideStorySource(const std::filesystem::path& contentDir) {
    std::error_code ec;
    // Returning before _error is set keeps an absent file apart from an unreadable one.
    if (!std::filesystem::exists(contentDir / RelativePath, ec)) return;
    auto document = ReadJsonFile(contentDir / RelativePath);
    const engine::Json* stories = nullptr;
    if (document && document->is_object())
        if (auto it = document->find("stories"); it != document->end() && it->is_array()) stories = &*it;
    if (!stories) {
        _error = "the side stories are not a JSON object with a list \"stories\"";
        return;
    }
    for (const auto& entry : *stories) {
        if (!entry.is_object()) continue;
        SideStoryOffer offer;
        offer.story = IntOf(entry, "story");
        // IntOf gives 0 for a missing number or one written as text, so both are refused here.
        // Find searches the offers loaded so far: of two entries numbered 3, the first stays.
        if (offer.story <= 0 || Find(offer.story)) {
            _error = "a side story without a number of its own";
            continue;
        }
        if (auto p = entry.find("p"); p != entry.end() && p->is_string())
            offer.product = p->get<std::string>();
        offer.unlockChapter = IntOf(entry, "ch");
        offer.unlockScene = IntOf(entry, "sc");
        if (auto xp = entry.find("xp"); xp != entry.end() && xp->is_number_integer())
            offer.offerSeconds = xp->get<int64_t>();
        offer.source = std::make_shared<StorySource>(StorySource::FromJson(entry));
        if (offer.source->Empty())
            _error = "side story " + std::to_string(offer.story) + ": " + offer.source->Error();
        _offers.push_back(std::move(offer));
    }
}

const SideStoryOffer* SideStorySource::Find(int story) const {
    for (const auto& offer : _offers)
        if (offer.story == story) return &offer;
    return nullptr;
}

}  // namespace gameserver
