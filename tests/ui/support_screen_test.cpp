// The help screen against the in-process game server (its questions, answer panel, fault
// switches and the "faq" report) and the contact button's three ways to reach support.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameTest.h"
#include "InProcessGameServer.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "engine/RichText.h"
#include "engine/Scene.h"
#include "framework/ConfigSettings.h"
#include "framework/LocationCheck.h"
#include "framework/i18n.h"
#include "platform/webview/WebView.h"
#include "player/SavesManager.h"
#include "scenes/GlobalPopups.h"
#include "scenes/SupportScreens.h"
#include "services/support/HDKTService.h"
#include "services/tracking/TrackingService.h"
#include "story/HistoireEngine.h"
#include "tools/gameserver/GameServer.h"
#include "ui/screens/ContactUs.h"
#include "ui/screens/UI_MenuButton.h"
#include "ui/screens/UI_Support.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/UI_Alert.h"

using engine::Engine;
using engine::GameObject;
using State = KorvUI::DisplayStateAttribute;

namespace {
// Keeps custom events in memory so that a test can count them and compare their contents. It marks
// itself initialized without contacting any service.
class CustomEventTracker : public Tracker {
public:
    void Init() override { SetAsInitialized(); }
    void TrackCustomEvent(const std::string& name, const TrackingParameters& parameters, bool,
                          bool) override {
        // An event without "pagesViewed" is stored with an empty second value, so the tests tell
        // events apart by name and read the second value only where they expect a report.
        events.emplace_back(name,
                            parameters.Find("pagesViewed") ? parameters.Find("pagesViewed")->ToString() : "");
    }
    std::vector<std::pair<std::string, std::string>> events;  // name, pagesViewed
};

// Brings up the screen under test against a local server. The order in SetUp matters: the server
// and settings come first, then the scene that builds the widgets, and last the tracker that
// listens to what they report.
class SupportFixture : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The server gets the same crypto key as the client's settings, and the host is then
        // pointed at it, so requests made by the screen land here and show up in Requests().
        server = testsupport::ServeInProcess(settings->cryptoKey);
        settings->host = server->BaseUrl();
        // A short timeout keeps the fault test quick, because an unanswered request has to run out
        // before the error can appear.
        settings->requestTimeoutSeconds = 2;
        // The builder must be registered before the load that runs it. The global popups are built
        // too because the fault test looks for its message in UI_Alert, and the frame stepped
        // after loading comes before the screen's Instance is read.
        engine::SceneManager::RegisterScene("Main", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            scenes::BuildSupportScreens();
        });
        engine::SceneManager::LoadSceneImmediate("Main");
        Engine::Step();
        screen = UI_Support::Instance.get();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use the
        // screen pointer without checking it again.
        ASSERT_TRUE(screen);
        tracker = GameObject::Create("Tracker")->AddComponent<CustomEventTracker>();
        TrackingService::Instance()->_trackersList.emplace_back(tracker);
    }
    // Show only starts the opening, since the list comes from a server reply. This steps frames
    // until the screen reports SHOWN, and callers assert the result because the wait can run out.
    bool Open() {
        screen->Show();
        return StepFramesUntil([&] { return screen->DisplayState() == State::SHOWN; });
    }
    // Reads the buttons from the grid itself rather than from the screen's text lists. Filtering
    // on IsAlive leaves out destroyed children, which lets a test check the grid straight after
    // Hide without stepping a frame.
    std::vector<GameObject*> Questions() const {
        std::vector<GameObject*> out;
        for (engine::Transform* t : screen->_supportPopupGrid->transform()->children())
            if (t->gameObject()->IsAlive()) out.push_back(t->gameObject());
        return out;
    }
    static std::string Label(GameObject* question) {
        return question->transform()->Find("Question")->gameObject()->GetComponent<engine::RichText>()->text;
    }
    // Tests for a missing alert before touching it, so it can serve as a polled condition while no
    // alert exists yet. Both the shown state and the exact text must match.
    bool AlertShows(const std::string& text) const {
        UI_Alert* alert = UI_Alert::Instance();
        return alert && alert->DisplayState() == State::SHOWN && alert->_mainTextLabel->text == text;
    }
    std::shared_ptr<gameserver::GameServer> server;
    UI_Support* screen = nullptr;
    CustomEventTracker* tracker = nullptr;
};
}  // namespace

class SupportScreenTest : public SupportFixture {};

TEST_F(SupportScreenTest, OneButtonPerQuestionInThePlayersLanguageWithPadNavigation) {
    // The language is set before opening because the request carries it as the "lg" field, and the
    // server's reply to that request supplies the French label checked below.
    i18n::GetInstance()->SetLocalLanguage("FR");
    ASSERT_TRUE(Open());
    auto requests = server->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().action, "getfaq");
    EXPECT_TRUE(std::count(requests.back().fields.begin(), requests.back().fields.end(),
                           std::pair<std::string, std::string>{"lg", "FR"}));
    auto questions = Questions();
    ASSERT_EQ(questions.size(), 6u);
    EXPECT_EQ(Label(questions[0]), "Comment obtenir plus d'énergie ?");
    EXPECT_EQ(screen->questions[0], Label(questions[0]));

    // The pad path is one vertical chain: close button, question 0, and so on down to question 5.
    // The links are checked from both sides at the top, and the last question has no link
    // downwards, so the path ends there.
    auto* close =
        screen->_supportPopup->transform()->Find("CloseBtn")->gameObject()->GetComponent<engine::Button>();
    auto button = [&](size_t i) { return questions[i]->GetComponent<engine::Button>(); };
    EXPECT_EQ(button(0)->navigation.selectOnUp.get(), close);
    EXPECT_EQ(button(0)->navigation.selectOnDown.get(), button(1));
    EXPECT_EQ(button(5)->navigation.selectOnUp.get(), button(4));
    EXPECT_FALSE(button(5)->navigation.selectOnDown);
    EXPECT_EQ(close->navigation.selectOnDown.get(), button(0));
    // Opening also moves the selection to the first question, which gives the pad a starting point
    // in that chain.
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), questions[0]);
}

TEST_F(SupportScreenTest, TheAnswerShowsTheButtonsItsActionNames) {
    // Replaces the server's own list with one question per action value. The texts are built from
    // the action, for example "Q fb" and "R fb", so a mixed-up index shows in the comparison.
    server->AddAction("getfaq", [](const gameserver::ActionRequest&) {
        engine::Json list = engine::Json::array();
        for (const char* act : {"none", "fb", "fbonly", "email", "fbpage", "banque", "other"})
            list.push_back({{"q", std::string("Q ") + act}, {"r", std::string("R ") + act}, {"act", act}});
        // The "faq" field is a string that itself contains the JSON list, so the list is dumped to
        // text before it goes into the reply.
        return engine::Json{{"faq", engine::DumpJson(list)}};
    });
    ASSERT_TRUE(Open());
    // Collects names in the fixed order of this list, and the expected rows must follow the same
    // order. For "email" the first button is inactive and the next two are active, which gives
    // ContactUs then SiCela.
    auto shown = [&] {
        std::vector<std::string> names;
        for (auto* go : {&screen->_fbLiaisonBtn, &screen->_contactUsBtn, &screen->_siCela,
                         &screen->_fbPageBtn, &screen->_shopBtn})
            if ((*go)->activeSelf()) names.push_back((*go)->name());
        return names;
    };
    // Row i belongs to action i of the reply above. "none" and the unknown "other" both expect no
    // button, so an unrecognised action still shows its answer text alone.
    const std::vector<std::vector<std::string>> expected{
        {}, {"FBLink", "ContactUs", "SiCela"}, {"FBLink"}, {"ContactUs", "SiCela"}, {"FBPage"}, {"Shop"}, {}};
    for (size_t i = 0; i < expected.size(); ++i) {
        Questions()[i]->GetComponent<engine::Button>()->Press();
        EXPECT_EQ(shown(), expected[i]) << screen->actions[i];
        EXPECT_EQ(screen->_textReponse->GetComponent<engine::RichText>()->text, screen->reponses[i]);
        EXPECT_EQ(screen->_panelReponse->DisplayState(), State::SHOWN);
        screen->CloseReponse();
    }
    // The list has seven entries, so valid indexes run from 0 to 6. These two calls sit just
    // outside either end, and the panel closed by the loop must stay closed.
    screen->OpenReponse(-1);
    screen->OpenReponse(7);
    EXPECT_EQ(screen->_panelReponse->DisplayState(), State::HIDDEN) << "an index outside the list is ignored";
}

// The answer panel keeps to the widgets its answer shows: stacked inside it without overlapping,
// the panel shorter when fewer show, and no gap where a hidden button would be.
TEST_F(SupportScreenTest, TheAnswerPanelStacksOnlyItsShownWidgetsInsideIt) {
    server->AddAction("getfaq", [](const gameserver::ActionRequest&) {
        engine::Json list = engine::Json::array();
        // The order runs from most buttons to fewest: three for "fb", one for "banque" and none
        // for "none". The height comparisons after the loop depend on it.
        for (const char* act : {"fb", "banque", "none"})
            list.push_back({{"q", std::string("Q ") + act}, {"r", std::string("R ") + act}, {"act", act}});
        return engine::Json{{"faq", engine::DumpJson(list)}};
    });
    ASSERT_TRUE(Open());
    auto rectOf = [](GameObject* go) {
        return engine::RectTransformUtility::PixelRect(*go->GetComponent<engine::RectTransform>());
    };
    std::vector<float> heights;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(screen->actions[i]);
        Questions()[i]->GetComponent<engine::Button>()->Press();
        // A frame passes between the press and the measuring, so the rectangles are not read in
        // the middle of the change.
        Engine::Step();
        GameObject* panel = screen->_panelReponse->gameObject();
        const engine::Rect box = rectOf(panel);
        std::vector<engine::Rect> rows;
        // Inactive children are left out, so the rows are what the player sees. Even "none" must
        // leave one row, as the assertion below requires.
        for (engine::Transform* child : panel->transform()->children())
            if (child->gameObject()->activeSelf()) rows.push_back(rectOf(child->gameObject()));
        ASSERT_FALSE(rows.empty());
        for (size_t r = 0; r < rows.size(); ++r) {
            EXPECT_GE(rows[r].x, box.x);
            EXPECT_LE(rows[r].x + rows[r].width, box.x + box.width);
            EXPECT_GE(rows[r].y, box.y) << "row " << r << " inside the panel's foot";
            EXPECT_LE(rows[r].y + rows[r].height, box.y + box.height);
            // Top to bottom, each under the one before with no hidden row's gap between.
            if (r > 0) {
                // The y axis points up, so a row's foot is y and its top is y plus height. With
                // the upper row at y 300 and the next at y 200 with height 80, the gap is 300 -
                // 280 = 20; a negative value means overlap.
                const float gap = rows[r - 1].y - (rows[r].y + rows[r].height);
                EXPECT_GE(gap, 0) << "row " << r << " overlaps the one above";
                EXPECT_LT(gap, 60) << "row " << r;
            }
        }
        heights.push_back(box.height);
        screen->CloseReponse();
    }
    EXPECT_GT(heights[0], heights[1]) << "three widgets take more room than one";
    EXPECT_GT(heights[1], heights[2]) << "one button more than none";
}

TEST_F(SupportScreenTest, ClosingReportsTheQuestionsReadInThisOpeningOnly) {
    // Closing the screen is expected to hand the selection to a menu button, so one has to exist
    // and have had a frame before the screen opens.
    auto* menu = GameObject::Create("MenuButton")->AddComponent<UI_MenuButton>();
    Engine::Step();
    ASSERT_TRUE(Open());
    // Question 0 is opened twice on purpose. The report keeps repeats and reading order, and joins
    // the texts with no separator, hence q0 + q1 + q0 below.
    for (int id : {0, 1, 0}) screen->OpenReponse(id);
    // The texts are copied while the screen is open, so the comparisons do not depend on what Hide
    // leaves in the list.
    const std::string q0 = screen->questions[0], q1 = screen->questions[1], q2 = screen->questions[2];
    screen->Hide();
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), menu->gameObject());
    ASSERT_EQ(tracker->events.size(), 1u);
    EXPECT_EQ(tracker->events[0], (std::pair<std::string, std::string>{"faq", q0 + q1 + q0}));

    Engine::Step();
    ASSERT_TRUE(Open());
    EXPECT_EQ(Questions().size(), 6u) << "a new reply replaces the list";
    screen->OpenReponse(2);
    screen->Hide();
    ASSERT_EQ(tracker->events.size(), 2u);
    // Only q2 is expected: had the first opening's record been kept, the earlier texts would come
    // before it.
    EXPECT_EQ(tracker->events[1].second, q2);
}

TEST_F(SupportScreenTest, ASecondReplyReplacesTheList) {
    ASSERT_TRUE(Open());
    screen->Populate();
    // Six questions are already there before the second reply, so the count alone would pass at
    // once. Waiting for two requests as well makes sure the second one has reached the server.
    ASSERT_TRUE(StepFramesUntil([&] { return server->Requests().size() >= 2 && Questions().size() == 6; }));
    // The extra frames give a reply still on its way time to be applied. If it were appended
    // instead of replacing the list, the count would be 12.
    Engine::StepFrames(3);
    EXPECT_EQ(Questions().size(), 6u);
    EXPECT_EQ(screen->questions.size(), 6u);
    ASSERT_TRUE(BackButton::GetInstance());
    const auto& stack = BackButton::GetInstance()->List;
    // Filling the list twice must not register the screen twice, or it would take more than one
    // back press to leave it.
    EXPECT_EQ(
        std::count_if(stack.begin(), stack.end(), [&](const auto& e) { return e.BoundObject() == screen; }),
        1)
        << "one back-key entry for the screen";
}

TEST_F(SupportScreenTest, FaultsShowTheConnectionError) {
    for (auto fault : {gameserver::Misbehaviour::Http500, gameserver::Misbehaviour::Html,
                       gameserver::Misbehaviour::NoAnswer}) {
        server->Misbehave(fault, "getfaq");
        screen->Show();
        // The limit of 300 frames is passed explicitly because the NoAnswer case shows its error
        // only once the request timeout set in SetUp has passed.
        EXPECT_TRUE(
            StepFramesUntil([&] { return AlertShows(i18n::Translate("ERROR_CONNEXION_SERVER")); }, 300))
            << static_cast<int>(fault);
        EXPECT_NE(screen->DisplayState(), State::SHOWN);
        // The alert is dismissed before the next fault, otherwise its text would satisfy the next
        // wait at once. Behave then clears the fault before a new one is set.
        UI_Alert::Instance()->Yes();
        server->Behave();
        Engine::Step();
    }
}

TEST_F(SupportScreenTest, UnreadableFaqTextsGiveNoQuestionsAndOddFieldsReadEmpty) {
    std::string faq = "{\"q\":\"not a list\"}";
    // The handler holds a reference to the local string, so assigning to faq further down changes
    // the next reply without registering a new action.
    server->AddAction("getfaq", [&faq](const gameserver::ActionRequest&) {
        return engine::Json{{"faq", faq}};
    });
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Questions().empty());
    screen->Hide();
    Engine::Step();

    // Valid JSON with wrong types inside. The first entry has a number and a null where strings
    // belong, and the second is not an object. Both still take a place with empty strings, so the
    // question and action lists keep the same length.
    faq = "[{\"q\":5,\"r\":[1],\"act\":null}, 7]";
    ASSERT_TRUE(Open());
    EXPECT_EQ(screen->questions, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(screen->actions, (std::vector<std::string>{"", ""}));
    screen->Hide();
    Engine::Step();

    server->AddAction("getfaq", [](const gameserver::ActionRequest&) { return engine::Json::object(); });
    ASSERT_TRUE(Open()) << "a reply without \"faq\" opens an empty list";
    EXPECT_TRUE(Questions().empty());
}

// ---- ContactUs ----

class ContactUsTest : public SupportFixture {
protected:
    // The save id contains a space and an ampersand so that escaping shows in the addresses: "save
    // 1&x" must come out as "save%201%26x". The contact button is used directly, without opening
    // the screen.
    void SetUp() override {
        SupportFixture::SetUp();
        contact = screen->_contactUsBtn->GetComponent<ContactUs>();
        SavesManager::Instance()->SetId("save 1&x");
        LocationCheck::_locationCountryCode = "FR";
    }
    ContactUs* contact = nullptr;
};

TEST_F(ContactUsTest, MailModeOpensTheMailtoLineWithItsDiagnosticLines) {
    ConfigSettings::Settings()->hdkt = "mail";
    ConfigSettings::Settings()->bundleVersion = "1.2";
    engine::Device::SetDeviceModel("Pixel 9");
    contact->OnClick();
    // The expected address is spelled out in escaped form, with %0a for line breaks and %20 for
    // spaces. Only values that depend on the settings or device are inserted, and the free texts
    // among them pass through the same Escape function.
    const std::string expected = "mailto:" + settings->supportEmail +
                                 "?subject=" + ContactUs::Escape(i18n::Translate("SUPPORT_TITLE")) +
                                 "&body=%0a%0a%0a-----%0a"
                                 "Id%20:%20save%201%26x%0a"
                                 "Bundle%20:%20" +
                                 settings->bundleID + "%20/%201.2%0a" + "OS%20:%20" +
                                 ContactUs::Escape(engine::Device::OperatingSystem()) +
                                 "%0aDevice%20:%20Pixel%209%0aLang%20:%20EN%0a";
    EXPECT_EQ(engine::Device::OpenedUrls(), std::vector<std::string>{expected});
    ASSERT_EQ(tracker->events.size(), 1u);
    EXPECT_EQ(tracker->events[0].first, "game.cs");

    GameObject::Create("HistoireEngine")->AddComponent<HistoireEngine>();
    EXPECT_NE(ContactUs::MailtoAddress().find("%0aH%20:%200/0/0%0a"), std::string::npos)
        << "the story line only with a story engine";
}

TEST_F(ContactUsTest, HdktModeOpensTheTicketViewOrFallsBackToMail) {
    ConfigSettings::Settings()->hdkt = "hdkt";
    contact->OnClick();
    ASSERT_TRUE(platform::WebView::Current());
    EXPECT_TRUE(engine::Device::OpenedUrls().empty());
    EXPECT_EQ(tracker->events.size(), 2u) << "the view's own game.cs, then the button's";

    // No address has been opened up to here, so the single one found after this click must come
    // from the mail fallback.
    HDKTService::Instance()->SetActivated(false);
    contact->OnClick();
    ASSERT_EQ(engine::Device::OpenedUrls().size(), 1u);
    EXPECT_TRUE(engine::Device::OpenedUrls()[0].starts_with("mailto:"));
}

TEST_F(ContactUsTest, AnAddressTemplateGetsEachPlaceholderEscaped) {
    // Any placeholder may occur more than once: ${gameId} stands here twice, as g and g2, and both
    // must be filled in.
    ConfigSettings::Settings()->hdkt =
        "https://help.example/"
        "?c=${country}&l=${lang}&q=${qrxId}&p=${payer}&g=${gameId}&f=${fbId}&b=${bundleId}"
        "&pr=${progress}&pl=${platform}&m=${model}&g2=${gameId}";
    engine::Device::SetDeviceModel("Pixel 9");
    LocationCheck::_locationCountryCode = "F&R";
    contact->OnClick();
    ASSERT_EQ(engine::Device::OpenedUrls().size(), 1u);
    // Missing values differ by field: an absent fbId becomes empty, while qrxId and progress get a
    // readable sentence that is escaped too. The language is lower case here, unlike the "EN" in
    // the mail body.
    EXPECT_EQ(
        engine::Device::OpenedUrls()[0],
        "https://help.example/?c=F%26R&l=en&q=no%20qrx-id&p=False&g=save%201%26x&f=&b=" + settings->bundleID +
            "&pr=No%20progression%20available%20from%20app.%20Ticket%20is%20probably%20sent%20from%20home%"
            "20page."
            "&pl=Android&m=Pixel%209&g2=save%201%26x");
    // The payer value follows this stored flag, so it turns from False to True. An unknown
    // location gives an empty country, leaving only the text after the bar's left side: "|True".
    engine::PlayerPrefs::SetInt("FIRST_PURCHASE_COMPLETED", 1);
    LocationCheck::_locationCountryCode = LocationCheck::UNKNOWN_LOCATION;
    EXPECT_EQ(ContactUs::FillTemplate("${country}|${payer}"), "|True");
}
