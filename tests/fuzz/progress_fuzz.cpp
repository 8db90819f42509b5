// The progress document of the connect reply: seasons, chapters and the side and event stories
// built from it, and what the screens then read of them.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "GameRun.h"
#include "engine/Json.h"
#include "story/Progression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto document = engine::ParseJson(fuzzsupport::Text(data, size));
    if (!document || !document->is_object()) return 0;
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
    for (const auto& chapter : progression->Chapters())
        (void)progression->GetChapter(chapter->AbsoluteConfigId());
    for (int32_t i = 0; i <= static_cast<int32_t>(progression->SideStories().size()); ++i)
        (void)progression->GetSideStory(i);
    fuzzsupport::StepFrames(2);
    return 0;
}
