// The secret-scene offer in the story scene: its three answers, the purchase that opens a scene
// the player's choices did not earn, and the preview of the current background.
#include <gtest/gtest.h>

#include "DialogueFixture.h"
#include "ValueMapJson.h"
#include "economy/Banque.h"
#include "engine/Messenger.h"
#include "engine/Prefab.h"
#include "engine/SpriteRenderer.h"
#include "framework/i18n.h"
#include "platform/store/Store.h"
#include "services/tracking/TrackingService.h"
#include "story/UI_SecretSceneSelector.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

using engine::Engine;
using engine::Json;
using Shown = KorvUI::DisplayStateAttribute;

namespace {
// Turns each custom event into one string: the name, "+energy" and "+progress" for the flags that
// are set, a space, then the parameters as JSON. A single string comparison then covers name,
// flags and parameters together.
struct EventProbe : Tracker {
    std::vector<std::string> events;
    void Init() override { SetAsInitialized(); }
    void TrackCustomEvent(const std::string& name, const TrackingParameters& parameters, bool energy,
                          bool progress) override {
        events.push_back(name + (energy ? "+energy" : "") + (progress ? "+progress" : "") + " " +
                         testsupport::ToJson(parameters).dump());
    }
};

// The bundle id given to the settings in SetUp, a dot, and the short key "secret2". The two parts
// have to stay in step with SetUp and with the itemID expected in the purchase event.
constexpr const char* kProduct = "com.brisel.quendal.secret2";

std::string T(const std::string& key) {
    return i18n::GetInstance()->getTranslation(key);
}
}  // namespace

// Runs the offer against a started shop and a recording tracker. A test opens the offer with
// OpenOffer, answers it through the selector, steps the engine so that store answers and waits can
// arrive, then reads three records: the story's stepRequests, the store's PurchaseLog and the
// probe's events.
class SecretOffer : public DialogueFixture {
protected:
    void SetUp() override {
        DialogueFixture::SetUp();
        settings->bundleID = "com.brisel.quendal";
        engine::GameObject::Create("Banque")->AddComponent<Banque>();
        auto* service = engine::GameObject::Create("TrackingService")->AddComponent<TrackingService>();
        probe = engine::GameObject::Create("Probe", service->transform())->AddComponent<EventProbe>();
        // The probe is put in the service's list by hand, so events sent through the service end
        // up in probe->events.
        service->_trackersList.emplace_back(probe);
        Engine::StepFrames(3);  // the shop starts and the store answers
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a shop
        // that has not started or a missing selector.
        ASSERT_TRUE(Banque::IsInitialised());
        selector = UI_SecretSceneSelector::Instance();
        ASSERT_TRUE(selector);
    }
    // A row that branches into a secret scene at phrase 15, then the tap that opens the offer.
    void OpenOffer(bool earned) {
        // Only the third field of the type differs between an earned and an unearned scene. The 15
        // is the step the tests expect from the secret answer, while the normal answer leads to
        // "2".
        Play(1, {{"text", "A low door."}, {"type", earned ? "secret,15,true,0,0" : "secret,15,false,0,0"}});
        story->ClickOnPnjTexte();
        ASSERT_EQ(selector->DisplayState(), Shown::SHOWN);
        // Playing the row and tapping it may record steps of their own. Emptying the list here
        // lets the tests compare it whole with what the offer's answers ask for.
        story->RecordedForTests().stepRequests.clear();
    }
    // Sends the shop's completion message directly, without a purchase in the store. That allows
    // products nobody bought here, the short key, and a completion that comes when no offer is up.
    void Purchased(const std::string& product) {
        engine::Messenger::Broadcast<std::string, int32_t>(Banque::PURCHASE_COMPLETE, product, 0);
    }

    UI_SecretSceneSelector* selector = nullptr;
    EventProbe* probe = nullptr;
};

TEST_F(SecretOffer, EarnedSceneIsEnteredAtOnceWithoutAPurchase) {
    OpenOffer(true);
    EXPECT_EQ(selector->_scoreResultLabel->text, T("SECRET_SCENE_GOOD_SCORE"));
    selector->UI_ClickOnSecretScene();
    EXPECT_EQ(selector->DisplayState(), Shown::HIDDEN);
    EXPECT_EQ(story->RecordedForTests().stepRequests, std::vector<std::string>{"15"});
    // One frame is enough for the store to answer in the unearned case, so three frames would
    // bring out a purchase or an event started by an earned scene.
    Engine::StepFrames(3);
    EXPECT_TRUE(platform::Store::PurchaseLog().empty());
    EXPECT_TRUE(probe->events.empty());
}

TEST_F(SecretOffer, UnearnedSceneIsBoughtThenEnteredWithOneEvent) {
    OpenOffer(false);
    EXPECT_EQ(selector->_scoreResultLabel->text, T("SECRET_SCENE_BAD_SCORE"));
    selector->UI_ClickOnSecretScene();
    // The click only starts the purchase. The log has it at once, but the offer stays up and no
    // step is asked for until the store's answer comes in a later frame.
    EXPECT_EQ(platform::Store::PurchaseLog(), std::vector<std::string>{kProduct});
    EXPECT_EQ(selector->DisplayState(), Shown::SHOWN) << "the store answers later";
    EXPECT_TRUE(story->RecordedForTests().stepRequests.empty());

    Engine::Step();
    // Comparing the whole vector also proves that there is exactly one event, sent with the
    // progress flag and without the energy flag.
    EXPECT_EQ(
        probe->events,
        std::vector<std::string>{
            R"(secretScene.purchase+progress {"itemID":"secret2","moneyCurrency":null,"moneyIAP":null})"});
    EXPECT_EQ(story->RecordedForTests().stepRequests, std::vector<std::string>{"15"});
    EXPECT_EQ(selector->DisplayState(), Shown::HIDDEN);

    // Other products never branch the story; the short key does, while the offer is up.
    selector->Show();
    // Same bundle id, another short key: the event count stays at 1 although the offer is showing
    // again.
    Purchased("com.brisel.quendal.inapp3");
    EXPECT_EQ(probe->events.size(), 1u);
    // The bare key, without the bundle id, is taken as the same product: a second event and a
    // second "15" follow.
    Purchased("secret2");
    EXPECT_EQ(probe->events.size(), 2u);
    EXPECT_EQ(story->RecordedForTests().stepRequests, (std::vector<std::string>{"15", "15"}));
}

TEST_F(SecretOffer, APurchaseFinishingAfterThePlayerWentOnDoesNotJumpTheStory) {
    OpenOffer(false);
    selector->UI_ClickOnSecretScene();  // the store answers on the next frame
    selector->UI_GoToNormalStory();
    // The Yes comes in the same frame as the purchase click, so the store's answer finds the offer
    // already left. It must then neither report an event nor ask for step 15.
    UI_Confirm::Instance()->Yes();
    Engine::Step();
    EXPECT_TRUE(probe->events.empty());
    EXPECT_TRUE(story->RecordedForTests().stepRequests.empty());
    // Long enough to pass the half-second wait of the normal answer, so a "15" from the purchase
    // would be in the list beside the "2".
    Engine::StepSeconds(0.6);
    EXPECT_EQ(story->RecordedForTests().stepRequests, std::vector<std::string>{"2"})
        << "the normal story only";

    Purchased(kProduct);  // a late or restored purchase while no offer is up
    EXPECT_EQ(story->RecordedForTests().stepRequests, std::vector<std::string>{"2"});
    EXPECT_TRUE(probe->events.empty());
}

TEST_F(SecretOffer, NormalStoryAsksFirstAndGoesOnHalfASecondAfterYes) {
    OpenOffer(true);
    UI_Confirm* confirm = UI_Confirm::Instance();
    selector->UI_GoToNormalStory();
    ASSERT_EQ(confirm->DisplayState(), Shown::SHOWN);
    EXPECT_EQ(confirm->_mainTextLabel->text, T("HISTOIRE_LONGUE_CONFIRM_NORMALE_EXPLI"));
    confirm->No();
    // Twice the half-second wait: had the No started the normal story anyway, its step would be
    // recorded by now.
    Engine::StepSeconds(1);
    EXPECT_EQ(selector->DisplayState(), Shown::SHOWN) << "declined: the offer stays";
    EXPECT_TRUE(story->RecordedForTests().stepRequests.empty());

    selector->UI_ClickOnMoreInfos();
    UI_Alert* alert = UI_Alert::Instance();
    ASSERT_EQ(alert->DisplayState(), Shown::SHOWN);
    EXPECT_EQ(alert->_mainTextLabel->text, T("SECRET_SCENE_MOREINFOS"));
    alert->Yes();
    EXPECT_EQ(selector->DisplayState(), Shown::SHOWN);

    selector->UI_GoToNormalStory();
    confirm->Yes();
    EXPECT_EQ(selector->DisplayState(), Shown::HIDDEN);
    EXPECT_TRUE(selector->gameObject()->activeSelf()) << "its fade hides it; the wait runs on it";
    // The two waits bracket the half second: at 0.45 s nothing has been asked for, at 0.55 s the
    // step has.
    Engine::StepSeconds(0.45);
    EXPECT_TRUE(story->RecordedForTests().stepRequests.empty());
    Engine::StepSeconds(0.1);
    EXPECT_EQ(story->RecordedForTests().stepRequests, std::vector<std::string>{"2"})
        << "the row's own next value";
}

// The preview is identified by the sprite's name. Templates are registered as small builders, then
// each case plays a row with its own background columns and shows the offer.
TEST_F(SecretOffer, PreviewShowsTheFirstBackgroundFromItsTemplate) {
    auto renderer = [](engine::GameObject* go, const std::string& sprite) {
        go->AddComponent<engine::SpriteRenderer>()->sprite =
            std::make_shared<engine::Sprite>(engine::Sprite{sprite, {}});
    };
    // A background template draws on its own object; a collectible on its two children.
    auto background = [renderer](std::string sprite) {
        // The builder is kept by the registry and runs after this call has returned, so it
        // captures the sprite name by value. A reference to the parameter would dangle.
        return [renderer, sprite](engine::Transform* parent) {
            auto* go = engine::GameObject::Create("background", parent);
            renderer(go, sprite);
            return go;
        };
    };
    auto collectible = [renderer](std::string sprite) {
        return [renderer, sprite](engine::Transform* parent) {
            auto* go = engine::GameObject::Create("collectible", parent);
            renderer(engine::GameObject::Create("Image", go->transform()), sprite);
            renderer(engine::GameObject::Create("ImageOff", go->transform()), sprite + "_off");
            return go;
        };
    };
    engine::Prefab::Register("BG/harbour", background("bg_harbour"));
    // "both" exists under BG/ and GAIN/ with different sprites, so the name shown tells which of
    // the two was looked up first. "cave" exists only under GAIN/.
    engine::Prefab::Register("BG/both", background("bg_both"));
    engine::Prefab::Register("GAIN/both", collectible("gain_both"));
    engine::Prefab::Register("GAIN/cave", collectible("cave"));

    // A preview of "before" means that the image was left untouched. In the last case bg1img is
    // filled but has no template, and the valid bg2img is not tried in its place.
    struct Case {
        const char* name;
        Json columns;
        const char* preview;
    } cases[] = {
        {"background template", {{"bg1img", "Harbour"}}, "bg_harbour"},
        {"zoom words name the same image", {{"bg1img", "harbour_zoom"}}, "bg_harbour"},
        {"first filled slot", {{"bg3img", "harbour"}}, "bg_harbour"},
        {"backgrounds first", {{"bg1img", "both"}}, "bg_both"},
        {"found only among the collectibles", {{"bg1img", "cave"}}, "cave"},
        {"no background", Json::object(), "before"},
        {"no template", {{"bg1img", "nowhere"}}, "before"},
        {"only the first filled slot counts", {{"bg1img", "nowhere"}, {"bg2img", "harbour"}}, "before"},
    };
    int phrase = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        selector->Hide();
        // Puts a known sprite back before each case. Otherwise a case that finds nothing would
        // still show the picture of the case before it.
        selector->_imageNormalStory->sprite = std::make_shared<engine::Sprite>(engine::Sprite{"before", {}});
        Json columns = c.columns;
        columns["text"] = "x";
        // The row has to be current before Show, because the preview is taken from its columns.
        // Each case plays under a new phrase number.
        Play(phrase++, columns);
        selector->Show();
        ASSERT_TRUE(selector->_imageNormalStory->sprite);
        EXPECT_EQ(selector->_imageNormalStory->sprite->name, c.preview);
    }
}
