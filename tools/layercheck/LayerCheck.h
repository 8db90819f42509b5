#pragma once
// The layer order of the source tree, and a check of every quoted include against it.
// Layers, bottom up: engine <- platform <- the game folders <- scenes <- app; the local game
// server sits on the engine alone; tests and benchmarks sit on top of everything. Inside the
// game layer the folders keep an order too (GameFolderOrder); an include against it only warns.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace layercheck {

struct Violation {
    std::string file;  // relative to the root
    int line = 0;
    std::string include;  // as written
    std::string message;
    bool warning = false;  // against the game folders' order: reported, not failed
};

// The layer a root-relative path lies in ("engine", "game", "gameserver", ...); empty when none.
std::string LayerOf(std::string_view path);

// Whether code of the first layer may include a header of the second.
bool MayInclude(std::string_view from, std::string_view to);

// The game folders bottom up, and the position of a root-relative path among them (-1: none).
const std::vector<std::string_view>& GameFolderOrder();
int GameFolderOf(std::string_view path);
// Whether a file of the game may include a game header: a header only of its own folder or one
// before it; a source file also the header of a later folder, except debug/'s.
bool FollowsGameOrder(std::string_view file, std::string_view header);

// The includes of one file (its text given) that break the order. `file` is root-relative.
std::vector<Violation> CheckFile(const std::filesystem::path& root, const std::filesystem::path& file,
                                 std::string_view text);

// Every C++ source and header in the layer folders below the root.
std::vector<Violation> CheckTree(const std::filesystem::path& root);

std::string Describe(const Violation& v);

}  // namespace layercheck
