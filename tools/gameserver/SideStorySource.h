#pragma once
// The side and event stories the server offers, read from "server/sidestories.json" of its
// content folder: {"stories": [{"story": N, "p", "ch", "sc", "xp", "start", "rows"}, ...]}. Each
// story's "start" and "rows" are shaped like the main story's (one chapter). "p" (product
// suffix or "free"), "ch" and "sc" (the main-story point that unlocks it) go into the progress
// document as they stand; "xp" makes an event story: the seconds it stays on offer to a save,
// counted from the first connect that offered it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "tools/gameserver/StorySource.h"

namespace gameserver {

struct SideStoryOffer {
    int story = 0;
    std::optional<std::string> product;   // "p"
    int unlockChapter = 0;                // "ch"
    int unlockScene = 0;                  // "sc"
    std::optional<int64_t> offerSeconds;  // "xp"
    std::shared_ptr<const StorySource> source;
};

class SideStorySource {
public:
    static constexpr const char* RelativePath = "server/sidestories.json";

    // A missing file offers no side stories; an unreadable one neither (Error() says why).
    explicit SideStorySource(const std::filesystem::path& contentDir);

    const std::vector<SideStoryOffer>& Offers() const { return _offers; }
    // The offer of story N (N above 0), or nullptr.
    const SideStoryOffer* Find(int story) const;
    const std::string& Error() const { return _error; }

private:
    std::vector<SideStoryOffer> _offers;
    std::string _error;
};

}  // namespace gameserver
