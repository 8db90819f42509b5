// The small identity services against the local game server: the referral code from its button,
// the referral count, and a story token saved to the server.
#include <gtest/gtest.h>

#include "../player/PlayerFixture.h"
#include "LocalGameServer.h"
#include "engine/InputField.h"
#include "framework/KorvPlayerPrefs.h"
#include "player/Joueur.h"
#include "player/SaveParrain.h"
#include "player/SaveParrainBtn.h"
#include "player/Token.h"
#include "player/UniqueId.h"

// Runs the referral panel, the referral count and a story token against a game server started for
// each test. SetUp gives that server the client's key, points the settings' host at it and makes a
// save it has issued the current one, so requests carry an id the server knows. Tests act on the
// components, step the engine until the effect of a reply shows, then read what the server
// received through Of and Field. Panel sets the field and button pointers, so it runs before they
// are used and again after a scene change.
class Identity : public testsupport::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        server = testsupport::StartGameServer(settings->cryptoKey);
        ASSERT_TRUE(server);
        settings->host = server->BaseUrl();
        saveId = server->Saves().Issue();
        SavesManager::Instance()->SetId(saveId);
    }
    void TearDown() override {
        // The engine is reset while the server still runs, so no request in flight is left facing
        // a stopped one.
        engine::Engine::Reset();
        server->Stop();
        PlayerTest::TearDown();
    }
    // The referral panel: "Scripts" with the sender, and the button beside its input field.
    SaveParrainBtn* Panel() {
        engine::GameObject::Create("Scripts")->AddComponent<SaveParrain>();
        auto* panel = engine::GameObject::Create("Referral");
        // The field takes its name from the button's class and shares its parent; no reference
        // between the two is passed.
        field = engine::GameObject::Create(SaveParrainBtn::InputFieldName, panel->transform())
                    ->AddComponent<engine::InputField>();
        button = engine::GameObject::Create("Send", panel->transform());
        auto* script = button->AddComponent<SaveParrainBtn>();
        // One step starts the new components, so the button already shows or hides according to
        // the stored code when the caller looks at it.
        engine::Engine::Step();
        return script;
    }
    // Keeps the order of arrival, so the size is the number of sends and the first element is the
    // earliest.
    std::vector<gameserver::GameServer::Received> Of(const std::string& action) const {
        std::vector<gameserver::GameServer::Received> found;
        for (const auto& r : server->Requests())
            if (r.action == action) found.push_back(r);
        return found;
    }
    // The marker for a missing field differs from an empty value, which is returned as it stands.
    static std::string Field(const gameserver::GameServer::Received& r, const std::string& name) {
        for (const auto& [n, v] : r.fields)
            if (n == name) return v;
        return "(absent)";
    }

    std::unique_ptr<gameserver::GameServer> server;
    std::string saveId;
    engine::InputField* field = nullptr;
    engine::GameObject* button = nullptr;
};

TEST_F(Identity, AnAcceptedReferralIsKeptAndTheButtonStaysHiddenNextTime) {
    SaveParrainBtn* send = Panel();
    EXPECT_TRUE(button->activeSelf());
    field->set_text("abcdefg");
    send->OnClick();
    // No step is run after the click, so the panel closes by the click itself and not by a reply.
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(field->interactable) << "closed whatever the server answers";
    // Waits for the stored code and not for the request, which the server has recorded before the
    // client handles the answer.
    ASSERT_TRUE(
        StepUntil([&] { return !MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_PARRAIN_ID).empty(); }));
    EXPECT_EQ(MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_PARRAIN_ID), "abcdefg");
    auto sent = Of("addparrain");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].checksumValid);
    EXPECT_EQ(Field(sent[0], "MyId"), UniqueId::GetUniqueIdShort());
    EXPECT_EQ(Field(sent[0], "ParrainId"), "abcdefg");
    EXPECT_EQ(Field(sent[0], "id"), saveId);

    // The next visit shows the stored code in a closed panel.
    engine::SceneManager::LoadSceneImmediate("Empty");
    Panel();
    EXPECT_FALSE(button->activeSelf());
    EXPECT_EQ(field->text(), "abcdefg");
    EXPECT_FALSE(field->interactable);
}

TEST_F(Identity, ARefusedReferralIsNotKept) {
    SaveParrainBtn* send = Panel();
    field->set_text(UniqueId::GetUniqueIdShort());  // never one's own sponsor
    send->OnClick();
    // A refusal stores nothing on the device, so the arrival of the request is what can be waited
    // for.
    ASSERT_TRUE(StepUntil([&] { return Of("addparrain").size() == 1; }));
    engine::SceneManager::LoadSceneImmediate("Empty");
    StepUntil([] { return false; }, 200);  // the refusal has come back meanwhile
    EXPECT_EQ(MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_PARRAIN_ID), "");
    Panel();
    EXPECT_TRUE(button->activeSelf()) << "the button shows again";
}

TEST_F(Identity, TheReferralCountAsksWithTheShortId) {
    auto* joueur = engine::GameObject::Create("Joueur")->AddComponent<Joueur>();
    std::optional<std::string> nb;
    // A reply without a count would give "?" and fail the comparison with "0".
    joueur->GetNbFilleuls_www([&](const engine::Json& reply) { nb = reply.value("nb", "?"); });
    ASSERT_TRUE(StepUntil([&] { return nb.has_value(); }));
    EXPECT_EQ(*nb, "0");
    auto sent = Of("getnbfilleul");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(sent[0], "MyId"), UniqueId::GetUniqueIdShort());

    server->Misbehave(gameserver::Misbehaviour::Http500, "getnbfilleul");
    // Emptied so that the second wait cannot be met by the first answer.
    nb.reset();
    joueur->GetNbFilleuls_www([&](const engine::Json& reply) { nb = reply.value("nb", "?"); });
    ASSERT_TRUE(StepUntil([&] { return nb.has_value(); }));
    EXPECT_EQ(*nb, "0") << "an error answers no referrals";
}

TEST_F(Identity, ASavedTokenReachesTheServer) {
    Token::Save("firstname", "Ilse");
    // Looks in the server's store, which shows that the token was saved and not just received.
    ASSERT_TRUE(
        StepUntil([&] { return server->Saves().Get(saveId).tokens.value("firstname", "") == "Ilse"; }));
    auto sent = Of("token_save");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(sent[0], "token_name"), "firstname");
    EXPECT_EQ(Field(sent[0], "token_value"), "Ilse");
    EXPECT_EQ(Field(sent[0], "id"), saveId);
}
