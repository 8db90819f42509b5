// A side story bought and not read yet, against the local game server over loopback: after the
// game and the server start again on their data folders, the connect reply says it is bought, so
// its tile starts it instead of selling it again. The same for the story pack, which buys every
// side story but the event stories.
#include <gtest/gtest.h>

#include "LocalGameServer.h"
#include "StoreNotices.h"
#include "StoryServerFixture.h"
#include "platform/store/Store.h"
#include "story/SideStory.h"
#include "ui/toolkit/UI_Confirm.h"
#include "ui/toolkit/UI_PopupChoice.h"

using platform::Store;
using Status = SideStory::ProgressionType;
using State = KorvUI::DisplayStateAttribute;

class BoughtSideStory : public StoryServerTest {
protected:
    testsupport::TempDir serverData;

    void SetUp() override {
        StoryServerTest::SetUp();
        settings->bundleID = "app";
        RestartServer();
    }
    // The server again, on its data folder.
    void RestartServer() {
        engine::Engine::Reset();
        if (server) server->Stop();
        server = testsupport::StartGameServer(settings->cryptoKey, serverData.Path());
        ASSERT_TRUE(server);
        settings->host = server->BaseUrl();
    }
    // The game started on the save: the store as the game sets it up, the story scene connected.
    void Launch() {
        std::vector<Store::Product> products;
        for (const char* id : {"app.sidestory2", "app.stories_pack", "app.eventstory3"}) {
            Store::Product p;
            p.id = p.storeSpecificId = id;
            p.localizedPriceString = "2.99 €";
            p.localizedPrice = engine::Decimal(299, 2);
            products.push_back(p);
        }
        Store::SetCatalogue(products);
        Store::SetNotifyTarget(server->BaseUrl() + Store::NotifyPath, saveId,
                               testsupport::NoticeSigner(settings->cryptoKey));
        OpenStory();
        ASSERT_TRUE(StepUntil([] { return Banque::IsInitialised(); }));
    }
    // Quit, and both started again on their folders.
    void Restart() {
        engine::Engine::Reset();
        Store::Reset();
        NewProcess();
        RestartServer();
        Launch();
    }
    std::shared_ptr<SideStory> Story(int n) {
        auto* progression = Progression::Instance();
        auto side = progression->GetSideStory(n);
        return side ? side : progression->GetEventStory(n);
    }
};

TEST_F(BoughtSideStory, ABoughtStoryOrPackNotYetReadIsStillBoughtAfterARestart) {
    struct Case {
        const char* name;
        const char* product;
        Status side;   // story 2 after the restart
        Status event;  // story 3, the event story
    };
    const Case cases[] = {
        {"the story", "app.sidestory2", Status::Available_paid, Status::Available_not_paid},
        {"the pack", "app.stories_pack", Status::Available_paid, Status::Available_not_paid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saveId = server->Saves().Issue();
        Launch();
        ASSERT_TRUE(Story(2));
        ASSERT_EQ(Story(2)->ProgressionStatus(), Status::Available_not_paid);
        Banque::PurchaseStatic(c.product, c.product == std::string("app.sidestory2") ? 2 : 0);
        ASSERT_TRUE(
            StepUntil([&] { return Story(2)->HasBeenPaid() && Store::UnacknowledgedNotices().empty(); }));
        ASSERT_EQ(server->Saves().CreditedProducts(saveId), (std::set<std::string>{c.product}));
        // "Read the story?" is not taken: the story stays unread.
        if (UI_Confirm::Instance()->DisplayState() == State::SHOWN) UI_Confirm::Instance()->Hide();

        Restart();
        ASSERT_TRUE(Story(2) && Story(3));
        EXPECT_EQ(Story(2)->ProgressionStatus(), c.side);
        EXPECT_TRUE(Story(2)->HasBeenPaid());
        EXPECT_EQ(Story(3)->ProgressionStatus(), c.event);
        EXPECT_FALSE(SideStory::PackIsAvailable()) << "a bought side story ends the pack's offer";

        // Its tile asks to read it, and sells nothing.
        const size_t bought = Store::PurchaseLog().size();
        Story(2)->ConfirmPlay();
        engine::Engine::Step();
        EXPECT_EQ(UI_Confirm::Instance()->DisplayState(), State::SHOWN);
        EXPECT_NE(UI_PopupChoice::Instance()->DisplayState(), State::SHOWN);
        EXPECT_EQ(Store::PurchaseLog().size(), bought);
        UI_Confirm::Instance()->Hide();
        engine::Engine::Reset();
        Store::Reset();
        NewProcess();
    }
}
