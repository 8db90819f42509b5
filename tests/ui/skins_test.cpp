/*
 * Checks the table that maps skin ids to sprites, and the images that draw from it. An image looks
 * up its entry by id on its first frame, copies sprite and type, and subscribes to the entry's
 * change event; changing the id moves that subscription to another entry. The fixture puts its
 * table into the shared settings, so images must be stepped after that. The last two tests need no
 * fixture and read tables from JSON, one inline and one from the packaged settings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GameTest.h"
#include "ui/toolkit/ImageExtended.h"
#include "ui/toolkit/UISpriteLinkerAsset.h"

using namespace engine;

namespace {
// Each call makes a new object, so two sprites of the same name still differ when compared by
// pointer.
std::shared_ptr<Sprite> MakeSprite(std::string name) {
    return std::make_shared<Sprite>(Sprite{std::move(name), {}});
}
std::shared_ptr<UISpriteLinkerItem> Item(UISprite id, std::string sprite,
                                         ImageType type = ImageType::Sliced) {
    auto item = std::make_shared<UISpriteLinkerItem>();
    item->itemID = id;
    item->sprite = MakeSprite(std::move(sprite));
    item->type = type;
    return item;
}
}  // namespace

class Skins : public testsupport::GameTest {
protected:
    // The base class goes first because the table is stored in the settings inherited from it.
    // Button_On is entered twice on purpose, at 0 and 2, to show which one a lookup takes.
    void SetUp() override {
        GameTest::SetUp();
        table = std::make_shared<UISpriteLinkerAsset>();
        table->_sprites = {Item(UISprite::Button_On, "on"),
                           Item(UISprite::Button_Off, "off", ImageType::Simple),
                           Item(UISprite::Button_On, "on-again")};
        settings->uiSpriteLinker = table;
    }
    // Writes the id field directly instead of calling set_SpriteID, like an image loaded with its
    // scene: nothing is looked up until the first Step.
    ImageExtended* AddImage(UISprite id) {
        auto* image = GameObject::Create("tab")->AddComponent<ImageExtended>();
        image->_spriteID = id;
        return image;
    }
    std::shared_ptr<UISpriteLinkerAsset> table;
};

TEST_F(Skins, LookupsTakeTheFirstMatchingEntry) {
    EXPECT_EQ(table->GetSprite(UISprite::Button_On)->sprite->name, "on");
    EXPECT_EQ(table->GetSprite(UISprite::Button_Close), nullptr);
    // A search by sprite name reaches the second Button_On entry, which a search by id never
    // returns because entry 0 matches first.
    EXPECT_EQ(table->GetSprite(std::string_view("on-again")), table->_sprites[2]);
    EXPECT_EQ(table->GetSprite(std::string_view("missing")), nullptr);

    int raised = 0;
    table->_sprites[1]->OnSpriteChangeEvent += [&raised] { ++raised; };
    // Replacing the sprite through the table is silent, while set_Sprite on an entry raises the
    // event if the sprite differs. SetDirtyManual raises it without any change.
    table->SetSprite(UISprite::Button_Off, MakeSprite("quiet"));
    EXPECT_EQ(raised, 0);
    table->_sprites[1]->set_Sprite(table->_sprites[1]->sprite);  // same sprite: no event
    EXPECT_EQ(raised, 0);
    table->SetDirtyManual();
    EXPECT_EQ(raised, 1);
}

TEST_F(Skins, ImageShowsItsEntryAtStartAndFollowsIdAndSpriteChanges) {
    ImageExtended* image = AddImage(UISprite::Button_On);
    Engine::Step();
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->name, "on");
    EXPECT_EQ(image->type, ImageType::Sliced);

    image->set_SpriteID(UISprite::Button_Off);
    EXPECT_EQ(image->sprite->name, "off");
    EXPECT_EQ(image->type, ImageType::Simple);

    // A sprite change reaches the image through the entry it now follows, not the old one.
    table->_sprites[0]->set_Sprite(MakeSprite("on-new"));
    // Entry 0 has just changed, but the image now follows entry 1, so it must still show "off".
    EXPECT_EQ(image->sprite->name, "off");
    table->_sprites[1]->set_Sprite(MakeSprite("off-new"));
    EXPECT_EQ(image->sprite->name, "off-new");
}

TEST_F(Skins, SwitchingBackAndForthKeepsOneHandlerPerEntry) {
    ImageExtended* image = AddImage(UISprite::Button_On);
    Engine::Step();
    // Three round trips end on Button_On. If handlers were never removed, entry 0 would hold 1 + 3
    // = 4 of them and entry 1 would hold 3.
    for (int i = 0; i < 3; ++i) {
        image->set_SpriteID(UISprite::Button_Off);
        image->set_SpriteID(UISprite::Button_On);
    }
    EXPECT_EQ(table->_sprites[0]->OnSpriteChangeEvent.Count(), 1u);
    EXPECT_EQ(table->_sprites[1]->OnSpriteChangeEvent.Count(), 0u);
    // The table outlives the image, so a destroyed image must take its handler along; otherwise
    // the next change would call into a dead object.
    Object::DestroyImmediate(image->gameObject());
    EXPECT_EQ(table->_sprites[0]->OnSpriteChangeEvent.Count(), 0u);
}

TEST_F(Skins, MissingEntryIsLoggedAndLeavesTheImageAlone) {
    ImageExtended* image = AddImage(UISprite::Button_Share);
    auto own = MakeSprite("own");
    // The table has no Button_Share entry. The sprite set here must survive the failed lookup,
    // which is logged once with the id and the object's name.
    image->sprite = own;
    Engine::Step();
    EXPECT_EQ(image->sprite, own);
    EXPECT_EQ(image->_spriteLinkerItem, nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("no sprite linker found : Button_Share : tab"));
}

TEST(SkinTable, PackagedDataReadsIdsByNameOrNumberAndSkipsUnknownOnes) {
    // Four entries, two of which survive: an unknown name and the number 42 are dropped without
    // failing the rest. The number 9 stands for Button_Apple_White, and a missing type becomes
    // Sliced.
    auto table = UISpriteLinkerAsset::FromJson(nlohmann::ordered_json::parse(R"({"_sprites": [
        {"itemID": "Button_Close", "sprite": "UI/close", "type": "Tiled"},
        {"itemID": 9, "sprite": "UI/apple"},
        {"itemID": "Button_Nope", "sprite": "UI/none"},
        {"itemID": 42}
    ]})"));
    ASSERT_EQ(table->_sprites.size(), 2u);
    EXPECT_EQ(table->_sprites[0]->itemID, UISprite::Button_Close);
    EXPECT_EQ(table->_sprites[0]->type, ImageType::Tiled);
    EXPECT_EQ(table->_sprites[1]->itemID, UISprite::Button_Apple_White);
    EXPECT_EQ(table->_sprites[1]->type, ImageType::Sliced);
    EXPECT_EQ(table->_sprites[1]->sprite->name, "UI/apple");
}

TEST(SkinTable, PackagedSettingsHaveAnEntryForEverySkin) {
    std::ifstream in(std::string(QUENDAL_SOURCE_DIR) + "/content/ConfigSettings.json");
    std::stringstream text;
    text << in.rdbuf();
    auto settings = ConfigSettingsAsset::FromJson(nlohmann::ordered_json::parse(text.str()));
    ASSERT_TRUE(settings->uiSpriteLinker);
    // Walks the ids from 0 up to Button_Apple_White as consecutive numbers. An id added after that
    // one is covered only when this bound is moved.
    for (int id = 0; id <= static_cast<int>(UISprite::Button_Apple_White); ++id)
        EXPECT_TRUE(settings->uiSpriteLinker->GetSprite(static_cast<UISprite>(id)))
            << ToString(static_cast<UISprite>(id));
}
