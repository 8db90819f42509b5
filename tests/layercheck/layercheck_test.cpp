/*
 * These tests exercise the layer checker from single paths up to whole trees. LayerOf maps a path
 * to a layer name and MayInclude says whether one layer may reach another. CheckTree applies such
 * rules to files written into a temporary folder, and its findings are compared as the text that
 * Describe makes of them. An include against the layers' order is a plain violation, while one
 * against the order of the game's own folders is a warning.
 */
#include "tools/layercheck/LayerCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"

namespace {

using layercheck::CheckTree;

// Comparing text rather than Violation objects checks path, line, severity and reason at once, and
// a failed comparison prints readable lines. The order of the findings is kept, so it is part of
// what the tests compare.
std::vector<std::string> Described(const std::vector<layercheck::Violation>& found) {
    std::vector<std::string> out;
    for (const auto& v : found) out.push_back(layercheck::Describe(v));
    return out;
}

TEST(LayerOrder, LayersOfPaths) {
    // An empty layer means that the path belongs to none. Matching takes whole folder names, so
    // "engineering/X.h" is not engine, and a bare "EngineTest.h" has no folder to judge by. Under
    // tools/ the second folder decides: gameserver is a layer, other is not.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"engine/Log.h", "engine"},
        {"platform/store/Store.h", "platform"},
        {"ui/toolkit/KorvUI.h", "game"},
        {"services/tracking/TrackingService.h", "game"},
        {"scenes/HomeScene.h", "scenes"},
        {"app/Game.h", "app"},
        {"tools/gameserver/GameServer.h", "gameserver"},
        {"tests/support/EngineTest.h", "tests"},
        {"engineering/X.h", ""},
        {"tools/other/X.h", ""},
        {"EngineTest.h", ""},
    };
    for (const auto& [path, layer] : cases) EXPECT_EQ(layercheck::LayerOf(path), layer) << path;
}

TEST(LayerOrder, DownwardOnly) {
    EXPECT_TRUE(layercheck::MayInclude("game", "platform"));
    EXPECT_TRUE(layercheck::MayInclude("app", "engine"));
    EXPECT_TRUE(layercheck::MayInclude("gameserver", "engine"));
    EXPECT_TRUE(layercheck::MayInclude("tests", "gameserver"));
    EXPECT_FALSE(layercheck::MayInclude("engine", "platform"));
    EXPECT_FALSE(layercheck::MayInclude("game", "scenes"));
    EXPECT_FALSE(layercheck::MayInclude("scenes", "app"));
    // Both gameserver and app may use engine, but the server may not include game and app may not
    // include gameserver, so the layers are not one straight line.
    EXPECT_FALSE(layercheck::MayInclude("gameserver", "game"));
    EXPECT_FALSE(layercheck::MayInclude("app", "gameserver"));
}

// A throwaway tree: what the order allows passes, each upward include is reported where it is.
TEST(LayerCheck, ReportsUpwardIncludesOfAFixtureTree) {
    testsupport::TempDir root;
    root.Write("engine/Log.h", "#pragma once\n");
    // The angle-bracket include and the bare name of a neighbour in the same folder must both pass
    // without a finding.
    root.Write("engine/Scene.cpp", "#include \"engine/Log.h\"\n#include <vector>\n#include \"Log.h\"\n");
    root.Write("platform/store/Store.h", "#include \"engine/Log.h\"\n");
    root.Write("framework/Config.h", "#include \"platform/store/Store.h\"\n#include \"engine/Log.h\"\n");
    root.Write("tests/engine/log_test.cpp", "#include \"EngineTest.h\"\n#include \"framework/Config.h\"\n");
    EXPECT_TRUE(CheckTree(root.Path()).empty())
        << ::testing::PrintToString(Described(CheckTree(root.Path())));

    root.Write("engine/Upward.h", "#pragma once\n\n  #  include \"framework/Config.h\"\n");
    // A relative path is judged by where it leads from the including file:
    // engine/../framework/Config.h lies in framework, which belongs to game. The report still
    // quotes the path as written.
    root.Write("engine/Relative.cpp", "#include \"../framework/Config.h\"\n");
    root.Write("tools/gameserver/Store.cpp",
               "#include \"engine/Log.h\"\n#include \"platform/store/Store.h\"\n");
    root.Write("scenes/Home.cpp", "#include \"tools/other/Thing.h\"\n");
    EXPECT_EQ(
        Described(CheckTree(root.Path())),
        (std::vector<std::string>{
            "engine/Relative.cpp:1: #include \"../framework/Config.h\": engine may not include game",
            "engine/Upward.h:3: #include \"framework/Config.h\": engine may not include game",
            "scenes/Home.cpp:1: #include \"tools/other/Thing.h\": names a folder that is in no layer",
            "tools/gameserver/Store.cpp:2: #include \"platform/store/Store.h\": gameserver may not include "
            "platform",
        }));
}

// Inside the game the folders keep their order too: a header reaches only down, a source file
// may reach up to a later folder's header but never into debug/. Those are warnings.
TEST(LayerCheck, WarnsOnIncludesAgainstTheGameFoldersOrder) {
    testsupport::TempDir root;
    root.Write("framework/KorvMono.h", "#pragma once\n");
    root.Write("stage/Calque.h", "#include \"framework/KorvMono.h\"\n");
    root.Write("ui/screens/UI_Menu.h", "#include \"stage/Calque.h\"\n");
    root.Write("debug/Recorder.h", "#include \"ui/screens/UI_Menu.h\"\n");
    root.Write("story/Engine.cpp", "#include \"ui/screens/UI_Menu.h\"\n#include \"debug/Recorder.h\"\n");
    root.Write("story/Row.h", "#include \"stage/Calque.h\"\n");
    // The two ui subfolders have separate places in the order, so an include between them can be
    // reported although both lie under ui/.
    root.Write("ui/toolkit/KorvUI.h", "#include \"ui/screens/UI_Menu.h\"\n");
    const auto found = CheckTree(root.Path());
    EXPECT_EQ(
        Described(found),
        (std::vector<std::string>{
            "story/Engine.cpp:2: warning: #include \"debug/Recorder.h\": against the game folders' "
            "order: story comes before debug",
            "story/Row.h:1: warning: #include \"stage/Calque.h\": against the game folders' order: story "
            "comes before stage",
            "ui/toolkit/KorvUI.h:1: warning: #include \"ui/screens/UI_Menu.h\": against the game "
            "folders' order: ui/toolkit comes before ui/screens",
        }));
    for (const auto& v : found) EXPECT_TRUE(v.warning) << layercheck::Describe(v);
}

}  // namespace
