// Zoom modes read from image names, and the slot value that carries them.
#include <gtest/gtest.h>

#include "stage/SceneryParameters.h"
#include "stage/ZoomParameters.h"

using Mode = ZoomParameters::ZoomMode;

// Order decides here: "mira_smile_dezoom" and "mira_zoom_medium" both contain "zoom", so the more
// specific marks have to win over it. "mira_zoom_smile" shows that the mark is cut out of the
// middle too, leaving "mira_smile".
TEST(ZoomParameters, NamesGiveTheirModeByOrderedSubstringTests) {
    struct Case {
        const char* name;
        Mode mode;
        const char* asset;
        float scale, yOffset;
        int sortingOffset;
    } cases[] = {
        {"mira_smile_zoom", Mode::ZOOM, "mira_smile", 1.5f, -6, 5000},
        {"mira_smile_dezoom", Mode::DEZOOM, "mira_smile", 0.7f, -1, -5000},
        {"mira_zoom_medium", Mode::MEDIUM_SHOT, "mira", 1.2f, -4, 2500},
        {"mira_zoom_smile", Mode::ZOOM, "mira_smile", 1.5f, -6, 5000},
        {"mira_closeup", Mode::CLOSE_UP_SHOT, "mira", 2, -8.9f, 7000},
        {"mira", Mode::NORMAL, "mira", 1, -2.5f, 0},
    };
    for (const auto& c : cases) {
        ZoomParameters zoom(c.name);
        EXPECT_EQ(zoom.Zoom(), c.mode) << c.name;
        EXPECT_EQ(ZoomParameters::RemoveZoomParameterInName(c.name), c.asset) << c.name;
        EXPECT_FLOAT_EQ(zoom.ZoomScaleValue(), c.scale) << c.name;
        EXPECT_FLOAT_EQ(zoom.ZoomYOffsetValue(), c.yOffset) << c.name;
        EXPECT_EQ(zoom.SortingOrderOffset(), c.sortingOffset) << c.name;
    }
    // 9 matches no enumerator used here. The fallback is neutral, scale 1 and offset 0, which
    // differs from NORMAL, whose y offset is -2.5.
    const auto outside = static_cast<Mode>(9);
    EXPECT_FLOAT_EQ(ZoomParameters::ScaleOf(outside), 1.0f);
    EXPECT_FLOAT_EQ(ZoomParameters::YOffsetOf(outside), 0);
    EXPECT_EQ(ZoomParameters::SortingOffsetOf(outside), 0);
    EXPECT_EQ(ZoomParameters::GetSuffix(outside), "");
    EXPECT_EQ(ZoomParameters::GetSuffix(Mode::CLOSE_UP_SHOT), "closeup");
}

TEST(SceneryParameters, ZoomParametersAreMadeOnceThenFollowTheName) {
    SceneryParameters slot;
    slot.name = "mira_zoom";
    EXPECT_FALSE(slot._zoomParameters) << "a fresh value holds none";
    ZoomParameters* first = &slot.GetZoomParameters();
    EXPECT_EQ(first->Zoom(), Mode::ZOOM);
    // The name is a plain field, so assigning it touches no zoom object. The getter is called
    // again before the mode is read, and the equal address shows that a pointer kept from the
    // first call stays valid and sees DEZOOM.
    slot.name = "mira_dezoom";
    EXPECT_EQ(&slot.GetZoomParameters(), first);
    EXPECT_EQ(first->Zoom(), Mode::DEZOOM);
    EXPECT_EQ(slot.AssetName(), "mira");

    EXPECT_EQ(SceneryParameters::Empty.name, "empty");
    EXPECT_FALSE(SceneryParameters::Empty._zoomParameters);
    EXPECT_TRUE(SceneryParameters::Empty.soundName.empty());
}
