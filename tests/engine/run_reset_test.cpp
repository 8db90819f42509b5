#include "engine/RunReset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/SortingLayer.h"

namespace {

// A run-wide static of this program alone, with its reset registered beside it, as any other.
int throwaway = 0;
const engine::RunReset throwawayReset("tests::throwaway", engine::ResetStage::Game, [] { throwaway = 0; });

class RunResetTest : public testsupport::EngineTest {};

TEST_F(RunResetTest, AStaticWithARegisteredResetIsReset) {
    throwaway = 7;
    engine::SortingLayer::SetLayers({"Default", "Dialogue"});
    testsupport::ResetRunState();
    EXPECT_EQ(throwaway, 0);
    EXPECT_EQ(engine::SortingLayer::layers(), std::vector<std::string>{"Default"});
}

TEST_F(RunResetTest, ResetsRunByStageThenName) {
    std::vector<std::string> names = engine::RunReset::Names();
    ASSERT_GE(names.size(), 3u);
    // The scenes go first, the web transport after them, and the game's statics last.
    EXPECT_EQ(names[0], "engine::Engine");
    EXPECT_EQ(names[1], "engine::WebRequest");
    EXPECT_EQ(names.back(), "tests::throwaway");
    EXPECT_TRUE(std::is_sorted(names.begin() + 2, names.end() - 1));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "each state registers once";
}

}  // namespace
