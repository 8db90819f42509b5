/*
 * Checks loading of text and images from a content folder by path, with or without extension. The
 * fixture builds a small tree with ambiguous names, hidden files and symbolic links, some leading
 * out of the root, and then sets the root. Loaded assets are cached until unloaded. A missing file
 * gives null quietly, whereas a path that would leave the root gives null and an error, and the
 * tests keep these two outcomes apart by counting log lines.
 */
#include "engine/Resources.h"

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "TempDir.h"
#include "engine/Log.h"

using engine::Resources;
namespace fs = std::filesystem;

namespace {

// content/ is the root; outside/ is a sibling no path may reach.
class ResourcesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir.Write("content/ConfigSettings.json", R"({"a":1})");
        dir.Write("content/Localization/fr.txt", "bonjour");
        dir.Write("content/Localization/en.csv", "key,text");
        dir.Write("content/Data/blob.bytes", std::string("\0\x01\x02", 3));
        dir.Write("content/Plain", "no extension");
        // The same name with and without extension: asking for "Both" must prefer the exact match.
        dir.Write("content/Both", "exact");
        dir.Write("content/Both.txt", "with extension");
        dir.Write("content/Version.1.2.txt", "dotted");
        dir.Write("content/Templates/b.json", "b");
        dir.Write("content/Templates/a.txt", "a");
        dir.Write("content/Templates/a.json", "a again");
        dir.Write("content/Templates/c.bytes", "c");
        dir.Write("content/Templates/.hidden", "");
        dir.Write("content/Templates/Nested/d.txt", "d");
        dir.Write("outside/secret.txt", "secret");
        // A linked folder, a linked file and, below, a link back inside. The first two are refused
        // although their paths look harmless, so the target of a link has to be checked and not
        // just the text of the path.
        fs::create_directory_symlink(dir / "outside", dir / "content/Escape");
        fs::create_symlink(dir / "outside/secret.txt", dir / "content/Templates/leak.txt");
        // The relative target is resolved from the link's own folder, content, so it stays within
        // the root.
        fs::create_directory_symlink("Localization", dir / "content/Alias");
        Resources::SetContentRoot(dir / "content");
    }

    testsupport::TempDir dir;
};

TEST_F(ResourcesTest, LoadsByNameWithOrWithoutExtension) {
    struct Case {
        const char* path;
        const char* name;
        std::string text;
    };
    // The name is the last part of the path as it was asked for, so it keeps an extension only if
    // the caller gave one. "Version.1.2" shows that a dot in the name is not taken for the start
    // of an extension, and the blob keeps its zero byte.
    const Case cases[] = {
        {"ConfigSettings", "ConfigSettings", R"({"a":1})"},
        {"ConfigSettings.json", "ConfigSettings.json", R"({"a":1})"},
        {"Localization/fr", "fr", "bonjour"},
        {"Localization/en", "en", "key,text"},
        {"Data/blob", "blob", std::string("\0\x01\x02", 3)},
        {"Plain", "Plain", "no extension"},
        {"Both", "Both", "exact"},
        {"Version.1.2", "Version.1.2", "dotted"},
        {"Alias/fr", "fr", "bonjour"},  // a symlink that stays inside is fine
        {"./Localization//fr", "fr", "bonjour"},
    };
    engine::LogCapture logged;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto asset = Resources::LoadText(c.path);
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->name, c.name);
        EXPECT_EQ(asset->text, c.text);
        EXPECT_TRUE(Resources::Exists(c.path));
    }
    // No line at all is expected, so the link that stays inside must not raise even a warning.
    EXPECT_TRUE(logged.Lines().empty()) << logged.All();
}

TEST_F(ResourcesTest, MissingIsNullWithoutAnError) {
    engine::LogCapture logged;
    // Besides absent files, these are a folder, with and without a closing slash, an empty path,
    // and a path that runs through a file as if it were a folder.
    for (const char* path :
         {"Missing", "Localization/de", "Localization", "Templates/", "", "Localization/fr.txt/x"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Resources::LoadText(path), nullptr);
    }
    EXPECT_FALSE(Resources::Exists("Missing"));
    // Exists is true for a folder even though LoadText returns null for it, so it does not promise
    // loadable text.
    EXPECT_TRUE(Resources::Exists("Localization"));
    EXPECT_EQ(logged.CountLevel(engine::LogLevel::Error), 0u) << logged.All();
}

TEST_F(ResourcesTest, PathsLeavingTheContentFolderAreRefused) {
    // The last entry is built with its length, 6 + 1 + 8 = 15, to keep the zero byte inside.
    // Handed on as a C string it would be cut to "Config" and a different file would be looked
    // for.
    const std::string cases[] = {
        "../outside/secret",
        "a/../../outside/secret",
        "Localization/../ConfigSettings",  // even when it would stay inside
        "..",
        "/etc/passwd",
        (dir / "outside/secret.txt").string(),
        "Escape/secret",
        "Escape",
        "Templates/leak",
        std::string("Config\0Settings", 15),
    };
    for (const auto& path : cases) {
        SCOPED_TRACE(path);
        // A new capture for each path, so that each must log an error of its own. The count is
        // taken before Exists and ListFolder run.
        engine::LogCapture logged;
        EXPECT_EQ(Resources::LoadText(path), nullptr);
        EXPECT_EQ(logged.CountLevel(engine::LogLevel::Error), 1u);
        EXPECT_FALSE(Resources::Exists(path));
        EXPECT_TRUE(Resources::ListFolder(path).empty());
    }
}

TEST_F(ResourcesTest, ListFolderGivesSortedNamesOfLoadableFiles) {
    // No hidden file, no subfolder, no link leading out, "a" once.
    EXPECT_EQ(Resources::ListFolder("Templates"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Resources::ListFolder("Alias"), (std::vector<std::string>{"en", "fr"}));
    EXPECT_TRUE(Resources::ListFolder("Missing").empty());
    // Listing a file, like listing a missing folder, gives an empty list.
    EXPECT_TRUE(Resources::ListFolder("Plain").empty());
}

TEST_F(ResourcesTest, CacheHoldsAssetsUntilUnloaded) {
    auto first = Resources::LoadText("Localization/fr");
    // The file changes behind the cache: the next load must still return the first object, not the
    // new text.
    dir.Write("content/Localization/fr.txt", "salut");
    EXPECT_EQ(Resources::LoadText("Localization/fr"), first);

    // The cache lets go of the asset even though the test still holds it. A new load therefore
    // reads the file again, while the old object keeps its text.
    Resources::UnloadUnusedAssets();
    auto second = Resources::LoadText("Localization/fr");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text, "salut");
    EXPECT_EQ(first->text, "bonjour");  // still valid for whoever held it
}

TEST_F(ResourcesTest, NoRootLoadsNothing) {
    Resources::SetContentRoot({});
    EXPECT_EQ(Resources::LoadText("ConfigSettings"), nullptr);
    EXPECT_TRUE(Resources::ListFolder("Templates").empty());
}

}  // namespace

TEST_F(ResourcesTest, ImagesDecodeOnceAndBadOnesSayWhichFile) {
    engine::Texture2D picture(3, 2);
    // One red pixel in a corner: an image decoded mirrored or upside down would have it somewhere
    // else.
    picture.SetPixel(2, 1, {1, 0, 0, 1});
    std::vector<uint8_t> png = picture.EncodeToPNG();
    dir.Write("content/Sprites/BG/sea.png", std::string(png.begin(), png.end()));
    // A PNG begins with an 8-byte signature and a 25-byte header chunk, 33 bytes together, so 30
    // bytes end inside the header.
    dir.Write("content/Sprites/BG/broken.png", std::string(png.begin(), png.begin() + 30));
    // The image itself is valid, so only its place outside the root can be why loading it through
    // the link fails.
    dir.Write("outside/far.png", std::string(png.begin(), png.end()));
    fs::create_symlink(dir / "outside/far.png", dir / "content/Sprites/far.png");
    engine::LogCapture logged;

    auto sea = Resources::LoadTexture("Sprites/BG/sea");
    ASSERT_TRUE(sea);
    EXPECT_EQ(sea->name, "sea");
    EXPECT_EQ(sea->GetPixel32(2, 1), (engine::Color32{255, 0, 0, 255}));
    EXPECT_EQ(Resources::LoadTexture("Sprites/BG/sea.png"), Resources::LoadTexture("Sprites/BG/sea.png"));
    EXPECT_EQ(Resources::LoadTexture("Sprites/BG/sea"), sea) << "cached by path";
    // With two pixels to a unit, 3 by 2 pixels become 1.5 by 1 units. The sprite uses the texture
    // already cached for that path.
    auto sprite = Resources::LoadSprite("Sprites/BG/sea", 2);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture, sea);
    EXPECT_EQ(sprite->rect, (engine::Rect{0, 0, 3, 2}));
    EXPECT_EQ(sprite->sizeInUnits(), (engine::Vector2{1.5f, 1}));
    // The good loads have logged nothing, so the single line counted further down can only come
    // from the broken image.
    EXPECT_TRUE(logged.Lines().empty());

    EXPECT_EQ(Resources::LoadTexture("Sprites/BG/none"), nullptr);
    EXPECT_FALSE(Resources::ImageExists("Sprites/BG/none"));
    EXPECT_TRUE(logged.Lines().empty()) << "a missing file is the caller's to report";

    // Two loads of the broken image, first as a sprite and then as a texture, yet the failure is
    // reported only once.
    EXPECT_EQ(Resources::LoadSprite("Sprites/BG/broken"), nullptr);
    EXPECT_EQ(Resources::LoadTexture("Sprites/BG/broken"), nullptr);
    // An ASSERT, because the next line reads the first entry and needs it to exist.
    ASSERT_EQ(logged.Lines().size(), 1u) << "one line, not one a load";
    EXPECT_NE(logged.Lines()[0].text.find("broken.png"), std::string::npos) << logged.Lines()[0].text;

    EXPECT_EQ(Resources::LoadTexture("Sprites/far"), nullptr);
    EXPECT_EQ(Resources::LoadTexture("../outside/far"), nullptr);
    EXPECT_TRUE(logged.Contains("refused"));
}
