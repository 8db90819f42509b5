// The progress document of the connect reply: seasons, chapters and the side and event stories
// built from it, and what the screens then read of them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "GameRun.h"
#include "engine/Json.h"
#include "story/Progression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto document = engine::ParseJson(fuzzsupport::Text(data, size));
    if (!document || !document->is_object()) return 0;
    // Every chapter a season's maximum announces is made, so memory follows the announced count:
    // counts far beyond any story are left out rather than reported as running out of memory.
    if (auto s0 = document->find("s0"); s0 != document->end() && s0->is_object())
        if (auto sl = s0->find("sl"); sl != s0->end() && sl->is_array()) {
            double total = 0;
            for (const auto& m : *sl)
                total +=
                    m.is_number()
                        ? std::fabs(m.get<double>())
                        : (m.is_string() ? std::fabs(std::atof(m.get_ref<const std::string&>().c_str())) : 0);
            if (total > 100000) return 0;
        }
    fuzzsupport::FreshGame();
    Progression* progression = Progression::Instance();
    progression->CreateSeasonsAndStories(*document);
    (void)progression->ToString();
    (void)progression->CurrentSeasonId();
    (void)progression->CurrentChapterAbsoluteId();
    (void)progression->CurrentChapterRelativeId();
    (void)progression->GetNextChapter();
    (void)progression->GetNextSeason();
    (void)progression->GetAllSecretScenes();
    (void)Progression::LastChapterId();
    // A few lookups: each is a walk of the chapters, and a season may hold very many.
    const auto chapters = progression->Chapters();
    for (size_t i = 0; i < chapters.size(); i += 1 + chapters.size() / 16)
        (void)progression->GetChapter(chapters[i]->AbsoluteConfigId());
    for (int32_t i = 0; i <= static_cast<int32_t>(progression->SideStories().size()); ++i)
        (void)progression->GetSideStory(i);
    fuzzsupport::StepFrames(2);
    return 0;
}
