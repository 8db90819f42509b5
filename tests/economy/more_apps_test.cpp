// The cross-promotion popup against the in-process game server: the report, the picture resized
// and shown once on the back-key stack, the link opened, and what shows nothing (no promotion, a
// picture or link that is not allowed, a picture that cannot be had).
#include <gtest/gtest.h>

#include <algorithm>

#include "AdsSupport.h"
#include "GameTest.h"
#include "InProcessGameServer.h"
#include "economy/UI_MoreApps.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "player/SavesManager.h"
#include "scenes/GlobalPopups.h"
#include "ui/toolkit/BackButton.h"

using engine::Engine;
using State = KorvUI::DisplayStateAttribute;

namespace {
// The popup is built by hand and its events are read through an ad tracker, so a test can tell a
// promotion that was reported from one that was also shown.
class MoreAppsTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        server = testsupport::ServeInProcess(settings->cryptoKey);
        settings->host = server->BaseUrl();
        engine::SceneManager::RegisterScene("Main",
                                            [](engine::Scene& scene) { scenes::BuildGlobalPopups(scene); });
        engine::SceneManager::LoadSceneImmediate("Main");
        Engine::Step();
        SavesManager::Instance()->_currentSaveId = server->Saves().Issue();
        tracker = testsupport::AttachAdTracker();
        auto* go = engine::GameObject::Create("UI_MoreApps");
        popup = go->AddComponent<UI_MoreApps>();
        // The picture has to be wired up here, as the tests read the sprite the popup puts on it.
        popup->image = engine::GameObject::Create("Picture", go->transform())->AddComponent<engine::Image>();
        // Starts hidden, so a popup that is shown later was shown by its own code.
        go->SetActive(false);
    }
    // Asks and lets the reply and the picture come.
    void Ask() {
        // Ten frames cover both the reply and the picture. The count is fixed because several
        // cases end with nothing shown to wait for.
        popup->GetACrossPromo();
        Engine::StepFrames(10);
    }
    // Reads the latest event, so at least one must have been reported. Gives -1 when the value is
    // missing or not an integer, which matches neither 0 nor 1.
    int Followed() const {
        const auto* value = tracker->customEvents.back().second.Find("cpIsFollowed");
        return value && value->Integer() ? *value->Integer() : -1;
    }

    std::shared_ptr<gameserver::GameServer> server;
    testsupport::AdTracker* tracker = nullptr;
    UI_MoreApps* popup = nullptr;
};
}  // namespace

TEST_F(MoreAppsTest, APromotionIsReportedShownAt1200By627AndItsLinkOpens) {
    Ask();
    ASSERT_EQ(tracker->customEvents.size(), 1u);
    EXPECT_EQ(tracker->customEvents[0].first, "game.cp");
    EXPECT_EQ(Followed(), 1) << "an in-app link";
    for (const char* key : {"cpPromotionID", "partnerCampaignID"}) {
        const auto* value = tracker->customEvents[0].second.Find(key);
        ASSERT_TRUE(value) << key;
        // The keys must be sent even when the promotion names no campaign, with null as their
        // value.
        EXPECT_TRUE(value->IsNull()) << key << ": none named";
    }
    const auto* target = tracker->customEvents[0].second.Find("targetURL");
    ASSERT_TRUE(target && target->Text());
    EXPECT_EQ(*target->Text(), gameserver::AdBook::DefaultPromoLink);
    ASSERT_EQ(popup->DisplayState(), State::SHOWN);
    auto sprite = popup->image->sprite;
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_EQ(sprite->texture->width(), 1200) << "a 600 x 314 picture, resized";
    // Doubling 600 x 314 would give a height of 628, so 627 shows that the picture is brought to a
    // fixed size and not merely scaled up.
    EXPECT_EQ(sprite->texture->height(), 627);
    EXPECT_EQ(sprite->pivot, (engine::Vector2{0.5f, 0.5f}));
    EXPECT_EQ(BackButton::Instance->List.size(), 1u);

    Ask();  // a second promotion while shown: still one entry on the back-key stack
    EXPECT_EQ(BackButton::Instance->List.size(), 1u);
    popup->OpenURL();
    EXPECT_EQ(engine::Device::OpenedUrls(), std::vector<std::string>{gameserver::AdBook::DefaultPromoLink});
    popup->Hide();
    // One Hide empties the stack, though the promotion was asked for twice.
    EXPECT_TRUE(BackButton::Instance->List.empty());

    // The same picture with a web link: only the kind of link changes, and the reported flag goes
    // from 1 to 0.
    server->Ads().SetPromo(std::string(gameserver::AdBook::PromoPicturePath), "https://example.org/games");
    Ask();
    EXPECT_EQ(Followed(), 0) << "a web address";
}

TEST_F(MoreAppsTest, NothingIsShownWithoutAPromotionOrWithOneThatIsNotAllowed) {
    // Addresses are checked before the report, so a missing or forbidden one leaves no event. The
    // missing picture has an allowed address and only fails when it is fetched, after the report
    // has gone out.
    struct Case {
        const char* name;
        std::optional<std::string> picture;
        std::optional<std::string> link;
        bool reported;
    } const cases[] = {
        {"empty reply", std::nullopt, std::nullopt, false},
        {"no link", gameserver::AdBook::PromoPicturePath, std::nullopt, false},
        {"script link", gameserver::AdBook::PromoPicturePath, "javascript:alert(1)", false},
        {"local picture", "file:///etc/hostname", "open://more_games", false},
        {"picture that is not there", "/promo/missing.png", "open://more_games", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, as the count below must hold this case's event alone.
        tracker->customEvents.clear();
        server->Ads().SetPromo(c.picture, c.link);
        Ask();
        EXPECT_EQ(popup->DisplayState(), State::HIDDEN);
        EXPECT_EQ(tracker->customEvents.size(), c.reported ? 1u : 0u);
        EXPECT_TRUE(BackButton::Instance->List.empty());
    }
    // The last case had an allowed link, but its popup was never shown, so there must be nothing
    // to open.
    popup->OpenURL();
    EXPECT_TRUE(engine::Device::OpenedUrls().empty());
}

TEST_F(MoreAppsTest, OnlyWebAndInAppAddressesPass) {
    struct Case {
        const char* address;
        bool picture;
        bool link;
    } const cases[] = {
        {"http://a/b.png", true, true},
        {"HTTPS://a/b", true, true},
        {"open://x", false, true},
        {"exit://", false, true},
        {"file:///etc/passwd", false, false},
        {"javascript:x", false, false},
        {"", false, false},
        {"ftp://a", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(UI_MoreApps::IsWebAddress(c.address), c.picture);
        EXPECT_EQ(UI_MoreApps::IsOpenableLink(c.address), c.link);
    }
}
