/*
 * Turns an absolute chapter number into the card's title. SetChapter stores the number and writes
 * the title to the label. GetStringChapter asks the progression model first and falls back on the
 * numbering table when the model, the chapter or its season is missing.
 */
#include "story/UI_NewChapter.h"

#include "engine/RunReset.h"
#include "framework/ConfigSettings.h"
#include "framework/i18n.h"
#include "story/Progression.h"

engine::Ref<UI_NewChapter> UI_NewChapter::_instance;

namespace {
std::vector<std::pair<std::string, UI_NewChapter::SeasonNumbering>> DefaultSeasonNumbering() {
    return {{"com.brisel.quendal", {26, false}}};
}
}  // namespace

std::vector<std::pair<std::string, UI_NewChapter::SeasonNumbering>> UI_NewChapter::SeasonNumberingTable =
    DefaultSeasonNumbering();

namespace {
std::string OneLine(int32_t chapter) {
    return i18n::Translate("CHAPTER") + " " + std::to_string(chapter);
}

std::string TwoLines(int32_t season, int32_t chapter) {
    return "<size=35>" + i18n::Translate("SAISON") + " " + std::to_string(season) + "</size> \n" +
           OneLine(chapter);
}
}  // namespace

UI_NewChapter::SeasonNumbering UI_NewChapter::NumberingFor(const std::string& applicationId) {
    // The first row with this identifier wins; without one the defaults hold: 12 chapters in
    // season one, no shift.
    for (const auto& [id, numbering] : SeasonNumberingTable)
        if (applicationId == id) return numbering;
    return {};
}

void UI_NewChapter::Awake() {
    KorvUI::Awake();
    _instance = this;
}

std::optional<std::string> UI_NewChapter::Text() const {
    if (!_label) return std::nullopt;
    return _label->text;
}

void UI_NewChapter::Text(std::string value) {
    if (_label) _label->text = std::move(value);
}

void UI_NewChapter::SetChapter(int32_t chapterAbsoluteId) {
    _chapterAbsoluteId = chapterAbsoluteId;
    Text(GetStringChapter(chapterAbsoluteId));
}

std::string UI_NewChapter::GetStringChapter(int32_t i) {
    // Tested before any lookup, so the tutorial keeps its title whatever the model says.
    if (i == 1) return i18n::Translate("TUTORIAL");
    // The chapter screen's numbering: the chapter's own season and number within it.
    if (Progression* progression = Progression::_instance.get())
        if (auto chapter = progression->GetChapter(i))
            if (auto season = chapter->Season()) {
                if (progression->Seasons().size() <= 1) return OneLine(chapter->RelativeSeasonId());
                return TwoLines(season->Id(), chapter->RelativeSeasonId());
            }
    auto settings = ConfigSettings::Settings();
    SeasonNumbering numbering = NumberingFor(settings ? settings->bundleID : std::string());
    const int32_t s1 = numbering.seasonOneChapters;
    // The table's season one covers every chapter there is, so no season line is needed. One is
    // taken off because the tutorial is chapter 1: chapter 2 shows as 1.
    if (s1 >= Progression::LastChapterId()) return OneLine(i - 1);
    if (i <= s1) return TwoLines(1, i - 1);
    // With 26 chapters in season one, chapter 26 is season 1, number 25, and chapter 27 is season
    // 2, number 1. The shift takes off one more, so chapter 28 gives 1 instead of 2.
    return TwoLines(2, numbering.shift ? i - s1 - 1 : i - s1);
}

void UI_NewChapter::ResetForTests() {
    SeasonNumberingTable = DefaultSeasonNumbering();
}

namespace {
const engine::RunReset runReset("UI_NewChapter", engine::ResetStage::Game, &UI_NewChapter::ResetForTests);
}  // namespace
