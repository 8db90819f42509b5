// The card game's prize on the story scene's energy header, as the scene builder places both:
// the prize alert's OK shows the prize once, and the header never reads a figure above the
// server's, even when another request's reply brings the prize before the report's own reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../scenes/RealScenesFixture.h"
#include "InProcessGameServer.h"
#include "economy/HUDEnergyWidget.h"
#include "economy/MiniGame.h"
#include "engine/Button.h"
#include "engine/RichText.h"
#include "engine/WebRequest.h"
#include "platform/ads/AdMediation.h"
#include "player/Energie.h"
#include "server/GetTimeStamp.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

using engine::Engine;
using State = KorvUI::DisplayStateAttribute;

namespace {

// The server acts on the requests of one action at once, but their replies wait for Release().
class HeldReplies : public engine::WebTransport {
public:
    HeldReplies(std::shared_ptr<engine::WebTransport> server, std::string action)
        : _server(std::move(server)), _action("action=" + std::move(action)) {}

    std::unique_ptr<Call> Open(const engine::WebRequest& request) override {
        auto call = _server->Open(request);
        if (request.Url().find(_action) == std::string::npos) return call;
        return std::make_unique<Held>(std::move(call), _held);
    }
    void Release() { *_held = false; }

private:
    struct Held : Call {
        Held(std::unique_ptr<Call> call, std::shared_ptr<bool> switched)
            : inner(std::move(call)), held(std::move(switched)) {}
        std::optional<Reply> Poll(double waited) override {
            if (!reply) reply = inner->Poll(waited);
            return *held ? std::nullopt : reply;
        }
        std::unique_ptr<Call> inner;
        std::shared_ptr<bool> held;
        std::optional<Reply> reply;
    };
    std::shared_ptr<engine::WebTransport> _server;
    std::string _action;
    std::shared_ptr<bool> _held = std::make_shared<bool>(true);
};

class RewardHeader : public RealScenes {
protected:
    // The regular energy the story's header reads ("36/20" -> 36).
    static int HeaderFigure() {
        for (HUDEnergyWidget* widget : engine::GameObject::FindObjectsOfType<HUDEnergyWidget>(true))
            if (widget->transform()->root()->gameObject()->name() == "EnergyHeaderCanvas" &&
                widget->energyLabel)
                return std::stoi(engine::RichText::VisibleText(widget->energyLabel->text));
        ADD_FAILURE() << "no energy header";
        return -1;
    }
    // Steps `seconds`, noting the highest figure the header read meanwhile.
    void Watch(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            Engine::StepSeconds(0.05, 0.05);
            highest = std::max(highest, HeaderFigure());
        }
    }
    // One energy poll, sent now and answered.
    void Poll() {
        server->ClearRequests();
        GetTimeStamp::GetInstance()->elapseTime = 2e6f;
        ASSERT_TRUE(StepFramesUntil([&] {
            for (const auto& r : server->Requests())
                if (r.action == "ts_nrj") return true;
            return false;
        }));
        Watch(2);  // its reply, and the header counted to it
    }
    bool Saved() const {
        for (const auto& r : server->Requests())
            if (r.action == "saveMiniGame") return true;
        return false;
    }

    int highest = 0;
};

}  // namespace

TEST_F(RewardHeader, ThePrizesOkShowsItOnceWhetherOrNotAPollBroughtItFirst) {
    for (bool pollMeanwhile : {false, true}) {
        SCOPED_TRACE(pollMeanwhile ? "a poll answered while the prize's report is held"
                                   : "no reply between the report and the OK");
        const std::string id = server->Saves().Issue();  // one game a day per save
        server->Saves().TakeGift(id);
        server->Saves().SetEnergy(id, 16, 0);
        SavesManager::Instance()->SetId(id);
        engine::WebRequest::SetTransport(testsupport::InProcessTransport(server));
        LoadStory();
        platform::AdMediation::SetRewardedFill(false);                   // the prize as it stands
        GetTimeStamp::GetInstance()->secondesBetweenCheckServer = 1e6f;  // polled by hand below
        Watch(8);                                                        // past the first screen's fade
        Poll();
        ASSERT_EQ(HeaderFigure(), 16);

        auto held = std::make_shared<HeldReplies>(testsupport::InProcessTransport(server), "saveMiniGame");
        engine::WebRequest::SetTransport(held);
        MiniGame* game = MiniGame::Instance.get();
        ASSERT_TRUE(game);
        game->LaunchGame();
        ASSERT_TRUE(StepFramesUntil([&] { return game->Panel->DisplayState() == State::SHOWN; }));
        ASSERT_TRUE(game->StartBtn->GetComponent<engine::Button>()->Press());
        ASSERT_TRUE(StepFramesUntil([&] { return game->PlayerMustChoose; }));
        game->Choose(0);  // the first pick is always good: 20
        ASSERT_TRUE(StepFramesUntil([] { return UI_Confirm::Instance()->DisplayState() == State::SHOWN; }));
        UI_Confirm::Instance()->Yes();  // take it
        ASSERT_TRUE(StepFramesUntil([&] { return Saved() && server->Saves().Get(id).energy == 36; }));

        highest = 0;
        if (pollMeanwhile) {
            Poll();
            EXPECT_EQ(HeaderFigure(), 36) << "the poll carries the prize";
        }
        held->Release();
        ASSERT_TRUE(StepFramesUntil([] { return UI_Alert::Instance()->DisplayState() == State::SHOWN; }));
        UI_Alert::Instance()->Yes();
        Watch(3);  // the header's count up
        EXPECT_EQ(HeaderFigure(), 36) << "the prize shown, once";
        EXPECT_EQ(highest, 36) << "never above the server's figure";
    }
}
