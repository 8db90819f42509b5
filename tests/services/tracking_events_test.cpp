// The default parameters of custom events: energy and position after the raiser's keys, the
// keys that hold them back, and a clash that stops the adding with an error line.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "player/Energie.h"
#include "services/tracking/TrackingEvents.h"
#include "story/Progression.h"

namespace {
// Runs TrackingEvents::AddDefaultParameters over a table of raised keys and flags, then checks how
// SplitProgress cuts text. Each row rebuilds the scene, sets energy and story position, and
// compares the resulting parameters as text, so the order of the keys counts as well as their
// values. Reporter exists because the call needs a concrete Tracker; its name opens the error line
// looked up in the log.
struct Reporter : Tracker {
    void Init() override {}
};
}  // namespace

class TrackingEventsTest : public testsupport::GameTest {
protected:
    // _currentStory is static and outlives the fixture, so the 3 set by the rows would otherwise
    // reach the next test.
    void TearDown() override {
        Progression::_currentStory = 0;
        GameTest::TearDown();
    }
};

TEST_F(TrackingEventsTest, DefaultParametersFollowTheRaisersKeys) {
    struct Case {
        const char* name;
        TrackingParameters raised;
        bool energy, progress;
        // Whether an Energie component exists in the scene. Without one the energy keys are left
        // out quietly, even when the energy flag is set.
        bool energyComponent;
        // 0 stands for no chapter known: neither story nor any progress key is then expected.
        int chapter;
        const char* sent;
        bool error;
    };
    // A key already raised can hold back its group without an error: energyDaily stops both energy
    // keys, chapter or progressChapter stops the four progress keys but not story, and story stops
    // only itself. Other keys clash. With energyBonus raised, energyDaily: 5 goes in first,
    // energyBonus fails, and the position is never reached although its flag is set.
    const Case cases[] = {
        {"both",
         {{"k", "v"}},
         true,
         true,
         true,
         4,
         R"({k: "v", energyDaily: 5, energyBonus: 2, story: 3, progressSeason: 1, progressChapter: 4, progressScene: 2, progressPhrase: 7})",
         false},
        {"no flags", {{"k", "v"}}, false, false, true, 4, R"({k: "v"})", false},
        {"no energy component, as at home",
         {},
         true,
         true,
         false,
         4,
         "{story: 3, progressSeason: 1, progressChapter: 4, progressScene: 2, progressPhrase: 7}",
         false},
        {"no chapter known yet", {}, true, true, true, 0, "{energyDaily: 5, energyBonus: 2}", false},
        {"energy already there", {{"energyDaily", 9}}, true, false, true, 4, "{energyDaily: 9}", false},
        {"a story choice carries its position",
         {{"influenceCount", nullptr}, {"progressChapter", 1}},
         false,
         true,
         true,
         4,
         "{influenceCount: null, progressChapter: 1, story: 3}",
         false},
        {"chapter without progressChapter",
         {{"chapter", 2}},
         false,
         true,
         true,
         4,
         "{chapter: 2, story: 3}",
         false},
        {"story already there",
         {{"story", 0}},
         false,
         true,
         true,
         4,
         "{story: 0, progressSeason: 1, progressChapter: 4, progressScene: 2, progressPhrase: 7}",
         false},
        // A clash stops the adding there; what was added stays and the event still goes.
        {"energyBonus clashes",
         {{"energyBonus", 1}},
         true,
         true,
         true,
         4,
         "{energyBonus: 1, energyDaily: 5}",
         true},
        {"a position key clashes",
         {{"progressScene", 0}},
         false,
         true,
         true,
         4,
         "{progressScene: 0, story: 3, progressSeason: 1, progressChapter: 4}",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the Energie of the row before; the row without an energy component would
        // otherwise still find one.
        engine::Engine::Reset();
        log.Clear();
        if (c.energyComponent) {
            auto* energy = engine::GameObject::Create("Energie")->AddComponent<Energie>();
            energy->currentEnergy = 5;
            energy->currentEnergyBonus = 2;
        }
        auto* reporter = engine::GameObject::Create("Reporter")->AddComponent<Reporter>();
        Progression::_currentStory = 3;
        // The first three values come back as progressChapter, progressScene 2 and progressPhrase
        // 7.
        Progression::Instance()->SetCurrentProgressionValues({c.chapter, 2, 7, 0});
        // The call changes its argument in place and the row is const, so it works on a copy.
        TrackingParameters parameters = c.raised;
        TrackingEvents::AddDefaultParameters(parameters, c.energy, c.progress, *reporter);
        EXPECT_EQ(parameters.Describe(), c.sent);
        // Checked in both directions: rows without a clash must not log the line.
        EXPECT_EQ(
            log.Contains("Reporter: Error while trying to put default parameters on qrx tracking event : "),
            c.error)
            << log.All();
    }
}

// A colon at the end yields an empty last part, and text without a colon comes back whole as a
// single part.
TEST_F(TrackingEventsTest, ProgressTextsSplitAtEveryColon) {
    using V = std::vector<std::string>;
    EXPECT_EQ(TrackingEvents::SplitProgress("a:b:c"), (V{"a", "b", "c"}));
    EXPECT_EQ(TrackingEvents::SplitProgress("a:"), (V{"a", ""}));
    EXPECT_EQ(TrackingEvents::SplitProgress("none"), (V{"none"}));
}
