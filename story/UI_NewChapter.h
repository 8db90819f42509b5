#pragma once
// The new-chapter card: the title of the chapter the story enters. The title numbers chapters
// as the chapter screen does, from the progression model's seasons; a chapter the model does not
// know is numbered from the per-application table of season one's length.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class UI_NewChapter : public KorvUI {
public:
    static engine::Ref<UI_NewChapter> _instance;
    static UI_NewChapter* Instance() { return _instance.get(); }

    // Season one's length and whether season two's numbers are shifted down by one, for
    // chapters the progression model does not know.
    struct SeasonNumbering {
        int32_t seasonOneChapters = 12;
        bool shift = false;
    };
    // Keyed by application identifier; other identifiers get the default numbering. Only this
    // game's row is kept: the others are other applications' settings.
    static std::vector<std::pair<std::string, SeasonNumbering>> SeasonNumberingTable;
    static SeasonNumbering NumberingFor(const std::string& applicationId);
    // Tests: back to a fresh process's state.
    static void ResetForTests();

    engine::Ref<engine::RichText> _label;
    // The chapter last given to SetChapter.
    int32_t _chapterAbsoluteId = 0;

    // The label's text; none without a label.
    std::optional<std::string> Text() const;
    void Text(std::string value);

    void SetChapter(int32_t chapterAbsoluteId);
    // Chapter 1 is the tutorial; with one season a one-line "Chapter N", otherwise the season on
    // a first, smaller line and the chapter within the season on the second.
    static std::string GetStringChapter(int32_t chapterAbsoluteId);

    void Awake() override;
};
