// Every component class of the game is created somewhere: by a scene builder, or by game code.
// A class nothing creates is dead weight, or a scene that forgot it; only the classes below,
// which the game itself never calls, may stay unplaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/Text.h"

namespace {
namespace fs = std::filesystem;

const std::vector<std::string> kGameFolders = {"framework", "ui",      "server",   "player", "story",
                                               "stage",     "economy", "services", "debug"};
// Where classes are created: the game folders and the scene builders.
const std::vector<std::string> kCreatorFolders = [] {
    auto folders = kGameFolders;
    folders.push_back("scenes");
    return folders;
}();

// Classes with no caller in the game, or a package's demonstration.
const std::set<std::string> kNoCaller = {"ExampleScript", "InfiniteScroll", "SoundManager",
                                         // Scene scripts this game's two scenes have no use for,
                                         // and the unused engine ad service.
                                         "AutoSwitchScene", "MyEngineAds", "MyOBB", "Parallax",
                                         "PixelPerfect", "Preloader"};

// The source text without comments and the insides of literals, so neither reads as code.
std::string CodeOnly(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
            out += ' ';
        } else if (c == '"' || c == '\'') {
            out += c;
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\') ++i;
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

bool IsWord(char c) {
    return engine::IsAsciiLetterOrDigit(c) || c == '_';
}

// The identifier starting at `i` (after blanks), `i` moved past it.
std::string WordAt(const std::string& s, size_t& i) {
    while (i < s.size() && engine::IsAsciiSpace(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && IsWord(s[i])) ++i;
    return s.substr(start, i - start);
}

// The last name of a qualified, possibly templated base: "public engine::Foo<T>" -> "Foo".
std::string BaseName(std::string base) {
    if (size_t lt = base.find('<'); lt != std::string::npos) base.resize(lt);
    if (size_t colon = base.rfind("::"); colon != std::string::npos) base = base.substr(colon + 2);
    std::string last;
    size_t i = 0;
    for (std::string w; !(w = WordAt(base, i)).empty();) {
        if (w != "public" && w != "protected" && w != "private" && w != "virtual") last = w;
        if (i < base.size() && !IsWord(base[i])) ++i;
    }
    return last;
}

struct Source {
    std::string code;
    bool game = false;  // under a game folder (its classes are checked)
};

// Class name -> base names, from "class X : bases {" and "struct X final : bases {".
void ReadClasses(const std::string& code, std::map<std::string, std::set<std::string>>& bases) {
    for (const char* keyword : {"class", "struct"}) {
        const std::string key = keyword;
        for (size_t at = code.find(key); at != std::string::npos; at = code.find(key, at + 1)) {
            if ((at > 0 && IsWord(code[at - 1])) || IsWord(code[at + key.size()])) continue;
            size_t i = at + key.size();
            std::string name = WordAt(code, i);
            if (name.empty()) continue;
            size_t j = i;
            if (WordAt(code, j) == "final") i = j;
            while (i < code.size() && engine::IsAsciiSpace(code[i])) ++i;
            if (i >= code.size() || code[i] != ':' || (i + 1 < code.size() && code[i + 1] == ':')) continue;
            size_t end = code.find_first_of("{;", i);
            if (end == std::string::npos || code[end] != '{') continue;
            std::string list = code.substr(i + 1, end - i - 1);
            int depth = 0;
            std::string part;
            for (char c : list + ",") {
                if (c == '<') ++depth;
                if (c == '>') --depth;
                if (c == ',' && depth == 0) {
                    if (auto b = BaseName(part); !b.empty()) bases[name].insert(b);
                    part.clear();
                } else {
                    part += c;
                }
            }
        }
    }
}

// Names X in "Maker<X>(": AddComponent and the scene builders' own templated makers. Lookups
// and casts create nothing.
void ReadCreated(const std::string& code, std::set<std::string>& created) {
    static const std::set<std::string> kNotMakers = {"GetComponent",
                                                     "GetComponents",
                                                     "GetComponentInChildren",
                                                     "GetComponentsInChildren",
                                                     "GetComponentInParent",
                                                     "FindObjectOfType",
                                                     "FindObjectsOfType",
                                                     "Ref",
                                                     "dynamic_cast",
                                                     "static_cast",
                                                     "reinterpret_cast",
                                                     "const_cast",
                                                     "make_shared",
                                                     "shared_ptr",
                                                     "weak_ptr",
                                                     "unique_ptr",
                                                     "vector",
                                                     "Delegate",
                                                     "Find",
                                                     "Instance"};
    for (size_t lt = code.find('<'); lt != std::string::npos; lt = code.find('<', lt + 1)) {
        size_t start = lt;
        while (start > 0 && IsWord(code[start - 1])) --start;
        std::string maker = code.substr(start, lt - start);
        if (maker.empty() || kNotMakers.count(maker)) continue;
        size_t i = lt + 1;
        while (i < code.size() && code[i] == ':') ++i;
        std::string name = WordAt(code, i);
        while (i < code.size() && engine::IsAsciiSpace(code[i])) ++i;
        if (name.empty() || i >= code.size() || code[i] != '>') continue;
        ++i;
        while (i < code.size() && engine::IsAsciiSpace(code[i])) ++i;
        if (i < code.size() && code[i] == '(') created.insert(name);
    }
}

std::vector<Source> ReadTree(const fs::path& root, const std::vector<std::string>& folders, bool game) {
    std::vector<Source> sources;
    for (const auto& folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(root / folder, ec)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            sources.push_back({CodeOnly(testsupport::TempDir::ReadFile(entry.path())), game});
        }
    }
    return sources;
}

// The component classes (deriving, at any depth, from the engine's component class) under the
// game folders that nothing creates and that no other component derives from.
std::set<std::string> UnplacedComponents(const fs::path& root) {
    std::map<std::string, std::set<std::string>> bases;
    std::set<std::string> gameClasses, created;
    for (const Source& s : ReadTree(root, {"engine"}, false)) ReadClasses(s.code, bases);
    for (const Source& s : ReadTree(root, kGameFolders, true)) {
        std::map<std::string, std::set<std::string>> own;
        ReadClasses(s.code, own);
        for (auto& [name, b] : own) {
            gameClasses.insert(name);
            bases[name].insert(b.begin(), b.end());
        }
    }
    for (const Source& s : ReadTree(root, kCreatorFolders, true)) ReadCreated(s.code, created);

    std::set<std::string> components = {"Component"};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [name, b] : bases)
            if (!components.count(name) &&
                std::any_of(b.begin(), b.end(), [&](const std::string& x) { return components.count(x); }))
                grew = components.insert(name).second;
    }
    std::set<std::string> bases_of_components;
    for (const auto& name : components)
        if (auto it = bases.find(name); it != bases.end())
            bases_of_components.insert(it->second.begin(), it->second.end());

    std::set<std::string> unplaced;
    for (const auto& name : gameClasses)
        if (components.count(name) && !created.count(name) && !bases_of_components.count(name))
            unplaced.insert(name);
    return unplaced;
}
}  // namespace

TEST(UnplacedComponents, EveryGameComponentIsCreatedOrListedAsHavingNoCaller) {
    const auto unplaced = UnplacedComponents(QUENDAL_SOURCE_DIR);
    std::set<std::string> unexpected;
    for (const auto& name : unplaced)
        if (!kNoCaller.count(name)) unexpected.insert(name);
    auto join = [](const std::set<std::string>& names) {
        std::string all;
        for (const auto& n : names) all += " " + n;
        return all;
    };
    EXPECT_TRUE(unexpected.empty()) << "created by no scene builder or game code:" << join(unexpected);
    for (const auto& name : kNoCaller) EXPECT_TRUE(unplaced.count(name)) << name << " is created now";
}

// A small tree: a new component nobody adds is caught, one added by a scene builder or made by a
// scene's templated maker is not, and neither are plain classes, lookups or abstract bases.
TEST(UnplacedComponents, AThrowawayComponentNobodyCreatesIsCaught) {
    testsupport::TempDir tree;
    tree.Write("engine/Component.h", "namespace engine { class Component : public Object {}; }");
    tree.Write("engine/Behaviour.h", "namespace engine { class Behaviour : public Component {}; }");
    tree.Write("framework/KorvMono.h", "class KorvMono : public engine::Behaviour {};");
    tree.Write("ui/Placed.h",
               "class Placed : public KorvMono {};\n"
               "struct Made final : public KorvMono, public Other<int> {};\n"
               "class Base : public KorvMono {};\nclass Derived : public Base {};\n");
    tree.Write("story/Throwaway.h",
               "// class Commented : public KorvMono {};\n"
               "class Throwaway : public KorvMono { void f() { GetComponent<Throwaway>(); } };\n"
               "class Plain : public std::string {};\n");
    tree.Write("debug/Looked.h", "class LookedUpOnly : public engine::Behaviour {};\n");
    tree.Write("debug/Looked.cpp",
               "auto* x = FindObjectOfType<LookedUpOnly>();\n"
               "const char* s = \"AddComponent<LookedUpOnly>()\";\n");
    tree.Write("scenes/Home.cpp",
               "void Build() { go->AddComponent<Placed>(); auto* m = Screen<::Made>(\"M\", canvas);\n"
               "  go->AddComponent<Derived>(); }\n");
    EXPECT_EQ(UnplacedComponents(tree.Path()), (std::set<std::string>{"LookedUpOnly", "Throwaway"}));
}
