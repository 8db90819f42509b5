/*
 * Finds quoted includes that go against a fixed table of layers. CheckTree collects the sources
 * below the layers' folders and passes each one's text to CheckFile, which resolves an include to
 * a root-relative path, maps both ends to layers and asks MayInclude. Includes between two game
 * folders then go through FollowsGameOrder, whose refusals are only warnings. Paths must be
 * root-relative with forward slashes, since layers are matched on the text of the path's
 * beginning.
 */
#include "tools/layercheck/LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace layercheck {

namespace fs = std::filesystem;

namespace {

struct Layer {
    std::string_view name;
    std::vector<std::string_view> folders;  // root-relative
    std::vector<std::string_view> uses;     // layers below it that it may include
};

// Rights are not inherited: "scenes" names "engine" and "platform" beside "game" because
// MayInclude looks only at the one list. A folder absent from the table is not walked by
// CheckTree.
const std::vector<Layer>& Layers() {
    static const std::vector<Layer> layers = {
        {"engine", {"engine"}, {}},
        {"platform", {"platform"}, {"engine"}},
        {"game",
         {"framework", "ui", "server", "player", "story", "stage", "economy", "services", "debug"},
         {"engine", "platform"}},
        {"scenes", {"scenes"}, {"engine", "platform", "game"}},
        {"app", {"app"}, {"engine", "platform", "game", "scenes"}},
        {"gameserver", {"tools/gameserver"}, {"engine"}},
        {"layercheck", {"tools/layercheck"}, {}},
        {"tests", {"tests"}, {"engine", "platform", "game", "scenes", "app", "gameserver", "layercheck"}},
        {"bench", {"bench"}, {"engine", "platform", "game", "scenes", "app", "gameserver"}},
    };
    return layers;
}

bool IsSource(const fs::path& p) {
    const auto ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// Whether the path names a folder below a top folder some layer uses ("tools/x" for "tools").
bool UnderLayerTop(std::string_view path) {
    const auto slash = path.find('/');
    if (slash == std::string_view::npos) return false;
    const auto top = path.substr(0, slash);
    // For a folder without a slash, find gives npos and substr keeps the whole name: "engine"
    // stays "engine", while "tools/gameserver" becomes "tools".
    for (const auto& layer : Layers())
        for (auto folder : layer.folders)
            if (folder.substr(0, folder.find('/')) == top) return true;
    return false;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// The slash after the folder name is required, so "engine/Json.h" lies in "engine" while
// "engineering/a.h" and a bare "engine" lie in no layer.
std::string LayerOf(std::string_view path) {
    for (const auto& layer : Layers())
        for (auto folder : layer.folders)
            if (path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
                path[folder.size()] == '/')
                return std::string(layer.name);
    return {};
}

// The ui folder is split: its toolkit comes early, its screens after stage. A file elsewhere under
// ui has no position, and the order does not apply to it.
const std::vector<std::string_view>& GameFolderOrder() {
    static const std::vector<std::string_view> order = {"framework", "ui/toolkit", "server",     "player",
                                                        "story",     "stage",      "ui/screens", "economy",
                                                        "services",  "debug"};
    return order;
}

int GameFolderOf(std::string_view path) {
    const auto& order = GameFolderOrder();
    for (size_t i = 0; i < order.size(); ++i) {
        const auto folder = order[i];
        if (path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
            path[folder.size()] == '/')
            return static_cast<int>(i);
    }
    return -1;
}

bool FollowsGameOrder(std::string_view file, std::string_view header) {
    const int from = GameFolderOf(file), to = GameFolderOf(header);
    // A header without a position (-1) also ends here, being below a valid `from`; past this line
    // both positions are valid indexes.
    if (from < 0 || to <= from) return true;
    const bool isHeader = file.ends_with(".h") || file.ends_with(".hpp");
    return !isHeader && GameFolderOrder()[static_cast<size_t>(to)] != "debug";
}

bool MayInclude(std::string_view from, std::string_view to) {
    if (from == to) return true;
    for (const auto& layer : Layers())
        if (layer.name == from)
            return std::find(layer.uses.begin(), layer.uses.end(), to) != layer.uses.end();
    return false;
}

std::vector<Violation> CheckFile(const fs::path& root, const fs::path& file, std::string_view text) {
    // Built once, as constructing a regex is costly. Angle-bracket includes do not match and go
    // unchecked.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Violation> found;
    const std::string fileName = file.generic_string();
    const std::string from = LayerOf(fileName);
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string written = m[1].str();
        // Beside the including file first (as the compiler looks), else from the root.
        std::string target = written;
        // Normalizing turns "../layercheck/LayerCheck.h" written in tools/gameserver into
        // "tools/layercheck/LayerCheck.h", a form LayerOf can match.
        const fs::path beside = (file.parent_path() / written).lexically_normal();
        if (fs::exists(root / beside)) target = beside.generic_string();
        const std::string to = LayerOf(target);
        if (to.empty()) {
            // "tools/x/A.h" is reported because tools holds layers; "CLI/CLI.hpp" is passed over.
            if (UnderLayerTop(target))
                found.push_back({fileName, number, written, "names a folder that is in no layer"});
            continue;  // a system or third-party header, or one found on a test's own include path
        }
        // An include gets one entry at most, and a layer breach comes before the folder order.
        // FollowsGameOrder refuses only when both paths have a position, so the casts below never
        // see -1.
        if (from.empty())
            found.push_back({fileName, number, written, "the including file is in no layer"});
        else if (!MayInclude(from, to))
            found.push_back({fileName, number, written, from + " may not include " + to});
        else if (from == "game" && !FollowsGameOrder(fileName, target))
            found.push_back({fileName, number, written,
                             "against the game folders' order: " +
                                 std::string(GameFolderOrder()[static_cast<size_t>(GameFolderOf(fileName))]) +
                                 " comes before " +
                                 std::string(GameFolderOrder()[static_cast<size_t>(GameFolderOf(target))]),
                             true});
    }
    return found;
}

std::vector<Violation> CheckTree(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& layer : Layers())
        for (auto folder : layer.folders) {
            const fs::path dir = root / folder;
            // The directory iterator throws on a folder that does not exist, so a tree lacking
            // some layer's folder is still checked.
            if (!fs::is_directory(dir)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(dir))
                if (entry.is_regular_file() && IsSource(entry.path()))
                    files.push_back(entry.path().lexically_relative(root));
        }
    // Directory iteration has no set order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    std::vector<Violation> found;
    for (const auto& file : files) {
        auto more = CheckFile(root, file, ReadAll(root / file));
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

// Gives, for example, ui/screens/A.h:12: warning: #include "services/B.h": and then the message.
// The include is shown as written, not as resolved.
std::string Describe(const Violation& v) {
    return v.file + ":" + std::to_string(v.line) + ": " + (v.warning ? "warning: " : "") + "#include \"" +
           v.include + "\": " + v.message;
}

}  // namespace layercheck
