// The support-ticket view: the web-view component over the Java stand-in, the navigation bar,
// the manager's address, margins, page callbacks and back rules, and the service's checks.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameTest.h"
#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/WWWForm.h"
#include "framework/ConsoleLog.h"
#include "framework/ConsoleLogSettingsAsset.h"
#include "framework/LocationCheck.h"
#include "platform/javabridge/JavaBridge.h"
#include "platform/webview/WebView.h"
#include "scenes/SupportScreens.h"
#include "services/support/HDKTManager.h"
#include "services/support/HDKTService.h"
#include "services/support/NavBarScript.h"
#include "services/support/WebViewObject.h"
#include "services/tracking/TrackingService.h"
#include "ui/toolkit/BackButton.h"

using engine::Engine;
using engine::GameObject;
using platform::JavaBridge;
using platform::WebView;

namespace {
// Tests the support view in layers, each with a fixture of its own: WebViewObject over the Java
// bridge, the navigation bar, HDKTManager, which drives both, and HDKTService, which opens the
// manager. Loads, errors and scheme links reach the callbacks at the next engine step and not
// inside the call, so a check of what a callback did comes after a step. WebView::Current() gives
// the Java-side view, whose history, scripts, schemes and margins the tests read directly. Has
// looks for an exact entry in the list of recorded bridge calls.
bool Has(const std::vector<std::string>& all, const std::string& item) {
    return std::find(all.begin(), all.end(), item) != all.end();
}

// Keeps the custom events it is handed, so that the service tests can read the name, the
// parameters and both flags of each.
class CustomEventTracker : public Tracker {
public:
    CustomEventTracker() { _trackerType = TrackerType::NOT_DEFINED; }
    // There is nothing to wait for, so it counts as initialised at once.
    void Init() override { SetAsInitialized(); }
    void TrackCustomEvent(const std::string& name, const TrackingParameters& parameters, bool energy,
                          bool progress) override {
        events.push_back({name, parameters, energy, progress});
    }
    struct Event {
        std::string name;
        TrackingParameters parameters;
        bool energy, progress;
    };
    std::vector<Event> events;
};
}  // namespace

// ---- WebViewObject ----

class WebViewObjectTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The name matters: the Java view gets it as objectName and sends its reports to the
        // object of that name.
        go = GameObject::Create("Viewer");
        view = go->AddComponent<WebViewObject>();
    }
    void Init(bool newActivity = false) {
        // Each callback fills a list of its own, so a report that takes the wrong path shows up in
        // the wrong list.
        view->Init([this](const std::string& m) { messages.push_back(m); },
                   [this](const std::string& e) { errors.push_back(e); },
                   [this](const std::string& u) { loads.push_back(u); }, false, false, "", newActivity);
    }
    // Counts method calls only; entries for constructed objects start with "New " and are left
    // out.
    size_t JavaCalls() const {
        return static_cast<size_t>(
            std::count_if(JavaBridge::Calls().begin(), JavaBridge::Calls().end(),
                          [](const std::string& c) { return c.starts_with("Call "); }));
    }
    GameObject* go = nullptr;
    WebViewObject* view = nullptr;
    std::vector<std::string> messages, errors, loads;
};

TEST_F(WebViewObjectTest, NothingIsForwardedBeforeInitOrForEmptyArguments) {
    // There is no Java view before Init, so each of these calls has to return without reaching the
    // bridge.
    view->SetMargins(1, 2, 3, 4);
    view->SetVisibility(true);
    view->LoadURL("https://a.example/");
    view->GoBack();
    EXPECT_FALSE(view->CanGoBack());
    EXPECT_FALSE(view->GetVisibility()) << "no web view: nothing stored either";
    EXPECT_EQ(JavaCalls(), 0u);

    Init();
    // Init may make calls of its own, so the empty arguments are measured against the count after
    // it and not against zero.
    const size_t afterInit = JavaCalls();
    view->RegisterURLScheme("");
    view->UnRegisterURLScheme("");
    view->LoadURL("");
    view->LoadHTML("", "http://base/");
    EXPECT_EQ(JavaCalls(), afterInit);
    EXPECT_EQ(view->GetScale(), 1);
    view->SetKeyboardVisible("true");
    EXPECT_TRUE(view->IsKeyboardVisible());
    // Only lower-case true switches the flag on; other spellings such as True switch it off.
    view->SetKeyboardVisible("True");
    EXPECT_FALSE(view->IsKeyboardVisible());
}

TEST_F(WebViewObjectTest, InitMakesTheJavaObjectsByTheirClassNamesReportingToTheObjectName) {
    // With a new activity asked for, the view is of the wrapper class. The destruction test below
    // passes false and meets CWebViewPlugin instead.
    Init(true);
    EXPECT_TRUE(Has(JavaBridge::Calls(), "New com.varnok.engine.CWebViewPluginInterfaceEngine"));
    EXPECT_TRUE(Has(JavaBridge::Calls(), "New com.varnok.webview.CWebviewWrapper"));
    auto java = WebView::Current();
    ASSERT_TRUE(java);
    EXPECT_EQ(java->javaClass, WebView::WrapperClass);
    EXPECT_EQ(java->objectName, "Viewer");
    view->SetMargins(1, 2, 3, 4);
    view->SetVisibility(true);
    EXPECT_EQ((std::vector<int>(java->margins, java->margins + 4)), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(java->visible && view->GetVisibility());
}

TEST_F(WebViewObjectTest, ReportsArriveAtTheNextFrameByName) {
    Init();
    // An error is a code, a tab and a text. WebViewObject passes it on whole; taking it apart is
    // left to the manager.
    WebView::SetError("https://down.example/", "-1009\tThe Internet connection appears to be offline.");
    view->RegisterURLScheme("ticket://");
    view->LoadURL("https://a.example/");
    view->LoadURL("ticket://1/done");
    view->LoadURL("https://down.example/");
    EXPECT_TRUE(loads.empty() && messages.empty() && errors.empty()) << "nothing inside the call";
    Engine::Step();
    EXPECT_EQ(loads, std::vector<std::string>{"https://a.example/"});
    EXPECT_EQ(messages, std::vector<std::string>{"ticket://1/done"});
    EXPECT_EQ(errors, std::vector<std::string>{"-1009\tThe Internet connection appears to be offline."});
    // Neither the scheme link nor the failed page enters the history.
    EXPECT_EQ(WebView::Current()->history, std::vector<std::string>{"https://a.example/"});
}

TEST_F(WebViewObjectTest, HistoryBackForwardAndTheCanGoFields) {
    Init();
    for (const char* page : {"https://a.example/1", "https://a.example/2", "https://a.example/3"})
        view->LoadURL(page);
    EXPECT_TRUE(view->CanGoBack());
    EXPECT_FALSE(view->CanGoForward());
    view->GoBack();
    view->GoBack();
    EXPECT_FALSE(view->CanGoBack());
    EXPECT_TRUE(view->CanGoForward());
    view->GoBack();  // nothing before the first page
    // The position is page 1 here, with 2 and 3 ahead of it. Loading page 4 drops those two, which
    // leaves pages 1 and 4.
    view->LoadURL("https://a.example/4");
    EXPECT_EQ(WebView::Current()->history,
              (std::vector<std::string>{"https://a.example/1", "https://a.example/4"}));
    // The history has two entries, so the script asks for go(-2 + 1), one page back.
    view->EvaluateJS("window.history.go(- window.history.length + 1);");
    EXPECT_EQ(WebView::Current()->Address(), "https://a.example/1");
    // Moving through the history reports a load just as opening a new page does.
    Engine::Step();
    EXPECT_EQ(loads.back(), "https://a.example/1");
}

TEST_F(WebViewObjectTest, ScriptResultGoesToTheNamedObjectsMethod) {
    // Stores the method and argument together, which shows that each result went to the method
    // named in its own call.
    struct Receiver : engine::Behaviour, engine::MessageReceiver {
        bool OnMessage(const std::string& method, const std::string& argument) override {
            got.push_back(method + "=" + argument);
            return true;
        }
        std::vector<std::string> got;
    };
    auto* receiver = GameObject::Create("Listener")->AddComponent<Receiver>();
    Init();
    WebView::SetScriptResult("answer()", "42");
    view->LoadURL("https://a.example/here");
    view->EvaluateJSWithEngineCallback("answer()", "Listener", "Got", "");
    // No result was set for this script; it is answered with the address of the current page.
    view->EvaluateJSWithEngineCallback("(function() { return window.location.toString(); })();", "Listener",
                                       "Url", "");
    Engine::Step();
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"Got=42", "Url=https://a.example/here"}));
}

TEST_F(WebViewObjectTest, DestructionDestroysTheJavaViewAndDropsPendingReports) {
    Init();
    view->LoadURL("https://a.example/");
    // The shared pointer keeps the Java view readable after its owner is gone.
    auto java = WebView::Current();
    engine::Object::Destroy(go);
    EXPECT_TRUE(java->destroyed);
    EXPECT_TRUE(Has(JavaBridge::Calls(), "Call com.varnok.webview.CWebViewPlugin Destroy"));
    // The load from before the destruction would be delivered in this step, so it has to be
    // dropped with the object.
    Engine::Step();
    EXPECT_TRUE(loads.empty());
}

TEST_F(WebViewObjectTest, AMissingJavaClassLeavesNoWebView) {
    // Removed before Init, so that creating the view fails. The log is cleared next, which ties
    // the exception line to Init.
    JavaBridge::RemoveClass(WebView::PluginClass);
    log.Clear();
    Init();
    EXPECT_FALSE(view->webView);
    EXPECT_TRUE(log.Contains("ClassNotFoundException"));
    view->LoadURL("https://a.example/");  // still guarded
    EXPECT_FALSE(view->CanGoBack());
}

// ---- NavBarScript ----

class NavBarScriptTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Builds the templates, so it has to come before Instantiate.
        scenes::BuildSupportScreens();
        bar = engine::Prefab::Instantiate(scenes::kHDKTNavBarTemplate, nullptr);
        script = bar->GetComponent<NavBarScript>();
    }
    GameObject* Child(const char* name) { return bar->transform()->Find(name)->gameObject(); }
    GameObject* bar = nullptr;
    NavBarScript* script = nullptr;
};

TEST_F(NavBarScriptTest, MarginsAreTheRectanglesOffsetsAndStartSetsTheResting) {
    auto* rect = bar->GetComponent<engine::RectTransform>();
    // The first value goes to offsetMin.x as it is and the third is negated into offsetMax.x. The
    // second becomes offsetMax.y, and the fourth reaches offsetMin.y as -41, one below its
    // negative.
    script->SetMargins(10, 20, 30, 40);
    EXPECT_EQ(rect->offsetMin(), (engine::Vector2{10, -41}));
    EXPECT_EQ(rect->offsetMax(), (engine::Vector2{-30, 20}));
    // Start runs in this step and overwrites the margins set above, so margins that are to last
    // have to be set after it.
    Engine::Step();
    EXPECT_EQ(rect->offsetMin(), (engine::Vector2{0, -46}));
    EXPECT_EQ(rect->offsetMax(), (engine::Vector2{0, 0}));
}

TEST_F(NavBarScriptTest, ListenersShowTheirButtonAndAMissingButtonIsLogged) {
    EXPECT_FALSE(Child("Back")->activeSelf());
    int backs = 0;
    script->SetBackListener([&] { ++backs; });
    // Setting a listener is what shows a button; Exit has none yet and stays hidden.
    EXPECT_TRUE(Child("Back")->activeSelf());
    EXPECT_FALSE(Child("Exit")->activeSelf());
    Child("Back")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(backs, 1);

    // Immediate, because the button has to be gone when SetExitListener looks for it in the same
    // frame.
    engine::Object::DestroyImmediate(Child("Exit"));
    log.Clear();
    script->SetExitListener([] {});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Trying to set a Exit listener, but no exit button present");
}

// ---- HDKTManager ----

class HDKTManagerTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scenes::BuildSupportScreens();
        canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        // A scale of 2 makes canvas units and screen pixels differ, so a margin that skipped the
        // conversion would be noticed.
        canvasObject->AddComponent<engine::Canvas>()->scaleFactor = 2;
    }
    // Gives a manager that is set up but not shown. The six context fields are all filled, since a
    // single empty one makes generateUrl return the public support site.
    HDKTManager* Make(bool navBar) {
        GameObject* go = engine::Prefab::Instantiate(scenes::kHDKTManagerTemplate, canvasObject->transform());
        auto* m = go->GetComponent<HDKTManager>();
        m->setUseNavBar(navBar);
        m->init(100, 60, 100, 60);
        // Closing an autonomous manager destroys its whole object, so the tests detect a closed
        // view by Find returning null.
        m->isAutonomous = true;
        m->environment = "DEV";
        m->hdktUID = "quendal";
        m->country = "FR";
        m->language = "fr";
        m->inGamePlayerID = "device-1";
        m->qrxID = "qrx-9";
        return m;
    }
    // Shown, past the loading page, on the ticket site.
    HDKTManager* Open(bool navBar = false) {
        HDKTManager* m = Make(navBar);
        m->showHdkt();
        Engine::Step();  // the loading page loads, the ticket site is asked for
        Engine::Step();  // the ticket site loads
        return m;
    }
    static std::shared_ptr<WebView::View> View() { return WebView::Current(); }
    // Follows a link as the page would, then steps so that the manager's callback has run before
    // the test looks.
    static void Load(const std::string& url) {
        WebView::Follow(*View(), url);
        Engine::Step();
    }
    GameObject* canvasObject = nullptr;
};

TEST_F(HDKTManagerTest, TicketAddressEscapesEveryValue) {
    HDKTManager* m = Make(false);
    m->country = "FR&x=1";
    m->hdktUID = "a b";
    m->inGamePlayerID = "id/1?";
    m->qrxID = "no qrx-id";
    m->misc = "Facebook ID:;Progression:1/2/3";
    // Fixes the API level that ends up in the device part of the address.
    JavaBridge::SetStaticInt("android.os.Build$VERSION", "SDK_INT", 30);
    const std::string url = m->generateUrl();
    // Cut at &device= because the test does not fix the whole device text; below, only its known
    // start is searched for.
    EXPECT_EQ(url.substr(0, url.find("&device=")),
              "https://tickets-dev.varnok.example/?hdktuid=a%20b&country=FR%26x%3D1&language=fr&iap=false"
              "&igpid=id%2F1%3F&qrxid=no%20qrx-id&hdktversion=1.1.8&platform=android");
    EXPECT_NE(
        url.find("&device=android%20version%3A4.19.113%281%29%3Bandroid%20API%20Level%3A30%3Bdevice%3A"),
        std::string::npos);
    EXPECT_TRUE(url.ends_with("&misc=Facebook%20ID%3A%3BProgression%3A1%2F2%2F3")) << url;
    // Without the native bar the address has no exitbtn part at all; with the bar it ends in
    // exitbtn=false.
    EXPECT_EQ(url.find("exitbtn"), std::string::npos);
}

TEST_F(HDKTManagerTest, HostsByEnvironmentVersionPayerAndTheBar) {
    HDKTManager* m = Make(true);
    m->payer = true;
    // The version becomes a folder in front of the query: v2 gives /v2/?hdktuid=...
    m->version = "v2";
    EXPECT_TRUE(m->generateUrl().starts_with("https://tickets-dev.varnok.example/v2/?hdktuid=quendal"));
    EXPECT_NE(m->generateUrl().find("&iap=true&"), std::string::npos);
    EXPECT_TRUE(m->generateUrl().ends_with("&exitbtn=false"));
    // Cleared so that hdkt_qc is the only folder in the next address.
    m->version.clear();
    m->environment = "QC";
    EXPECT_TRUE(m->generateUrl().starts_with("https://tickets-dev.varnok.example/hdkt_qc/?"));
    m->environment = "PROD";
    EXPECT_TRUE(m->generateUrl().starts_with("https://tickets.varnok.example/?"));
}

TEST_F(HDKTManagerTest, AnyEmptyContextFieldOpensThePublicSupportSite) {
    // The pointer to member blanks a different field of a newly made manager each time, which
    // shows that each field is enough on its own.
    for (std::string HDKTManager::*field :
         {&HDKTManager::environment, &HDKTManager::hdktUID, &HDKTManager::country, &HDKTManager::language,
          &HDKTManager::inGamePlayerID, &HDKTManager::qrxID}) {
        HDKTManager* m = Make(false);
        m->*field = "";
        EXPECT_EQ(m->generateUrl(), "https://support.varnok.example/");
        engine::Object::DestroyImmediate(m->gameObject());
    }
}

TEST_F(HDKTManagerTest, TheAddressGoesToTheVerboseLogOnly) {
    auto gates = std::make_shared<ConsoleLogSettingsAsset>();
    gates->enableVerbose = false;
    ConsoleLog::Instance()->_consoleLogSettings = gates;
    HDKTManager* m = Make(false);
    log.Clear();
    m->generateUrl();
    // The address carries the player id, so the id serves as the mark of a logged address.
    EXPECT_FALSE(log.Contains("device-1"));
    // The console log holds the same asset through a shared pointer, so the switch takes effect
    // without assigning it again.
    gates->enableVerbose = true;
    m->generateUrl();
    EXPECT_TRUE(log.Contains("device-1"));
}

TEST_F(HDKTManagerTest, MarginsFollowTheRectangleTheCanvasScaleAndTheBar) {
    // init was given 100, 60, 100, 60 in canvas units; times the scale of 2 that makes 200, 120,
    // 200, 120 pixels.
    Make(false)->showHdkt();
    EXPECT_EQ((std::vector<int>(View()->margins, View()->margins + 4)),
              (std::vector<int>{200, 120, 200, 120}));
    // The first manager has to be gone, so that View() below is the second one's view.
    engine::Object::DestroyImmediate(View() ? GameObject::Find("HDKTManager") : nullptr);
    // The bar adds 45 canvas units to the second margin: (60 + 45) * 2 = 210. At scale 1, further
    // down, it is 60 + 45 = 105.
    Make(true)->showHdkt();
    EXPECT_EQ((std::vector<int>(View()->margins, View()->margins + 4)),
              (std::vector<int>{200, 210, 200, 120}));
    // Both values change before a single step: the new size sets off the recalculation, and the
    // new scale goes into it.
    engine::Device::SetScreenSize(1920, 1080);
    canvasObject->GetComponent<engine::Canvas>()->scaleFactor = 1;
    Engine::Step();
    ASSERT_TRUE(View());
    EXPECT_EQ((std::vector<int>(View()->margins, View()->margins + 4)), (std::vector<int>{100, 105, 100, 60}))
        << "a new screen size computes them again";
}

TEST_F(HDKTManagerTest, LoadingPageThenTheTicketSiteOnceWithTheHookInjected) {
    HDKTManager* m = Make(false);
    m->showHdkt();
    // Kept for the whole test, so that destroyed can still be read after the manager has let go of
    // the view.
    auto view = View();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->visible);
    EXPECT_EQ(view->schemes,
              (std::vector<std::string>{"exit://", "back://", "ticket://", "legal.varnok.example"}));
    EXPECT_EQ(view->Address(), "http://loadingpage.html?action=loading&language=fr&navbar=true");
    EXPECT_NE(view->html.find("<html"), std::string::npos);
    // This step reports the loading page, at which the manager asks for the ticket site. The next
    // one reports the ticket site, at which the hook goes in; one script after two loads means the
    // loading page got none.
    Engine::Step();
    EXPECT_TRUE(m->alreadyLoaded);
    Engine::Step();
    EXPECT_TRUE(view->Address().starts_with("https://tickets-dev.varnok.example/?hdktuid=quendal"));
    EXPECT_EQ(view->scripts, std::vector<std::string>{HDKTManager::PageHook});
    // Once alreadyLoaded is set, arriving at the loading page means the player went back past the
    // ticket site, so the view closes instead of loading the site again.
    Load(view->history[0]);  // back on the loading page
    EXPECT_TRUE(view->destroyed);
    EXPECT_FALSE(GameObject::Find("HDKTManager")) << "autonomous: the whole object goes";
}

TEST_F(HDKTManagerTest, PageErrorsShowTheErrorPageForTwoCodesOnly) {
    struct Case {
        std::string error;
        bool errorPage;
    };
    // The code is the text before the tab. -1009 and -2 bring up the error page and -6 does not;
    // without a tab even -1009 is ignored.
    for (const Case& c : {Case{"-1009\tNo connection", true}, Case{"-2\tHost lookup failed", true},
                          Case{"-6\tConnection refused", false}, Case{"-1009 no tab", false}}) {
        HDKTManager* m = Open();
        WebView::SetError("https://down.example/", c.error);
        // Taken before the failing load, because an ignored error must not add a page.
        const size_t before = View()->history.size();
        Load("https://down.example/");
        if (c.errorPage) {
            // Rebuilds the expected address from the error: "-2\tHost lookup failed" gives the
            // message "Host lookup failed (-2)", escaped, and errorcode=-2.
            const std::string code = c.error.substr(0, c.error.find('\t'));
            EXPECT_EQ(
                View()->Address(),
                "http://errorpage.html?action=error&language=fr&navbar=true&message=" +
                    engine::WWWForm::Escape(c.error.substr(c.error.find('\t') + 1) + " (" + code + ")") +
                    "&errorcode=" + code)
                << c.error;
        } else {
            EXPECT_EQ(View()->history.size(), before) << c.error;
        }
        // Closes the view at the end of each row, so the next row starts with no other manager in
        // the scene.
        m->isAutonomous = true;
        m->discardHdkt();
        Engine::Step();
    }
}

TEST_F(HDKTManagerTest, PageMessages) {
    HDKTManager* m = Open();
    // The second link has its digit but no slash and text after it, so it is still too short to
    // count.
    for (const char* shortTicket : {"ticket:", "ticket://1"}) {
        WebView::Follow(*View(), shortTicket);
        Engine::Step();
    }
    EXPECT_TRUE(m->lastTicketMessage.empty() && !m->lastTicketCreated) << "too short: ignored";
    // 1 stands for a created ticket and 0 for a refused one; the text after the next slash is kept
    // as the message.
    Load("ticket://1/Your ticket was sent");
    EXPECT_TRUE(m->lastTicketCreated);
    EXPECT_EQ(m->lastTicketMessage, "Your ticket was sent");
    Load("ticket://0/Refused");
    EXPECT_FALSE(m->lastTicketCreated);

    // Added as a scheme so that the next address reaches the message handler at all. It names the
    // legal host only in its query, so it must not be opened in the browser.
    View()->schemes.push_back("https://other.example/");
    Load("https://other.example/?legal.varnok.example");
    Load("https://legal.varnok.example/terms");
    EXPECT_EQ(engine::Device::OpenedUrls(), std::vector<std::string>{"https://legal.varnok.example/terms"})
        << "the legal host is the address's host";
    Load("exit://");
    EXPECT_FALSE(GameObject::Find("HDKTManager"));
}

TEST_F(HDKTManagerTest, BackRulesOverAScriptedHistory) {
    // From the first page after the loading page: back to it, which closes the view.
    Open();
    GameObject::Find("HDKTManager")->GetComponent<HDKTManager>()->back();
    Engine::Step();
    Engine::Step();
    EXPECT_FALSE(GameObject::Find("HDKTManager"));

    // From a sign-in page: to the second history entry.
    HDKTManager* m = Open();
    // The ticket site is entry 1 of the history; entry 0 is the loading page.
    const std::string ticket = View()->Address();
    Load("https://tickets-dev.varnok.example/faq?x=1&faq=ok");
    // firstConnectPassed is set here, so that back() can be seen to clear it further down.
    EXPECT_TRUE(m->faqInFunnel && m->firstConnectPassed && !m->isOnFaq);
    Load("https://m.facebook.com/login?next=1");
    EXPECT_TRUE(m->isOnConnect);
    Load("https://tickets-dev.varnok.example/more");
    Load("https://accounts.google.com/signin");
    // The history now holds loading page, ticket, faq, login, more and sign-in, with the position
    // at 5. One page back would be "more", so landing on the ticket site shows the jump to entry
    // 1.
    m->back();
    EXPECT_EQ(View()->Address(), ticket);
    EXPECT_TRUE(m->isOnFaq && !m->isOnConnect && !m->firstConnectPassed);

    // An ordinary page: one page back; with nowhere to go: closed.
    Load("https://tickets-dev.varnok.example/page");
    m->back();
    EXPECT_EQ(View()->Address(), ticket);
    Engine::Step();
    ASSERT_TRUE(View()->index == 1);
    View()->history.erase(View()->history.begin());  // a history of one page
    // The erase above goes past the view's own bookkeeping, so the index and the canGoBack field
    // are set by hand to match a single page.
    View()->index = 0;
    View()->java->fields["canGoBack"] = false;
    m->back();
    EXPECT_FALSE(GameObject::Find("HDKTManager"));
}

// With a back-key stack in the scene the open view holds its newest entry, kept over a press
// that leaves it open and gone once it closes.
TEST_F(HDKTManagerTest, TheOpenViewHoldsTheBackKeyStacksNewestEntry) {
    auto* stack = GameObject::Create("BackButton")->AddComponent<BackButton>();
    Engine::Step();
    int belowPressed = 0;
    BackButton::Register([&belowPressed] { ++belowPressed; });
    HDKTManager* m = Open();
    // Counts only the entries bound to this manager. The entry registered above is left out, and a
    // double registration would give 2.
    auto held = [&] {
        return std::count_if(stack->List.begin(), stack->List.end(),
                             [m](const auto& entry) { return entry.BoundObject() == m; });
    };
    ASSERT_EQ(held(), 1);
    EXPECT_EQ(stack->List.back().BoundObject(), m);

    const std::string ticket = View()->Address();
    Load("https://tickets-dev.varnok.example/page");
    // The queued key is handled in the next step.
    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    Engine::Step();
    EXPECT_EQ(View()->Address(), ticket) << "one page back, once";
    EXPECT_EQ(held(), 1);
    EXPECT_EQ(belowPressed, 0);

    // The entry has to go with the close itself, as held() is read without a step in between.
    m->discardHdkt();
    EXPECT_EQ(held(), 0);
    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    Engine::Step();
    EXPECT_EQ(belowPressed, 1) << "the next press reaches the entry below";
}

TEST_F(HDKTManagerTest, SignInPagesAreRecognisedByHost) {
    HDKTManager* m = Make(false);
    // signIn and account are independent answers: the login page on accounts-dev is only an
    // account page, while /profile on the accounts host is only a sign-in page.
    struct Case {
        const char* url;
        bool signIn, account;
    };
    // The host has to match as a whole. A known name in the query, in the path or at the front of
    // a longer host does not count.
    for (const Case& c : {Case{"https://m.facebook.com/login", true, false},
                          Case{"https://tickets-dev.varnok.example/?next=facebook", false, false},
                          Case{"https://accounts.varnok.example/login?from=hdkt", true, true},
                          Case{"https://accounts-dev.varnok.example/login?x", false, true},
                          Case{"https://evil.example/accounts.varnok.example/login?", false, false},
                          Case{"https://accounts.varnok.example.evil.example/login?", false, false},
                          Case{"https://accounts.varnok.example/profile?login?", true, false}}) {
        EXPECT_EQ(m->IsSignInPage(c.url), c.signIn) << c.url;
        EXPECT_EQ(m->IsAccountSignInPage(c.url), c.account) << c.url;
    }
}

TEST_F(HDKTManagerTest, TheAccountSignInPageClosesTheViewWhenBackAsksForTheAddress) {
    Open();
    Load("https://accounts.varnok.example/login?from=hdkt");
    // Cleared after the page has loaded, so the line looked for below must come from back().
    log.Clear();
    GameObject::Find("HDKTManager")->GetComponent<HDKTManager>()->back();
    // back() asks the page for its address by script, and the answer arrives with the next step,
    // so the view closes only then.
    Engine::Step();
    EXPECT_TRUE(log.Contains("MUST_DISCARDS_HDKT"));
    EXPECT_FALSE(GameObject::Find("HDKTManager"));
}

TEST_F(HDKTManagerTest, TheBarsBackButtonPressesThenRestsAndTheBarInjectsNoPageBar) {
    HDKTManager* m = Open(true);
    auto* rect = m->navBarInstance->GetComponent<engine::RectTransform>();
    EXPECT_TRUE(View()->history.back().ends_with("&exitbtn=false"));
    Load("https://m.facebook.com/login");
    EXPECT_EQ(View()->scripts.back(), HDKTManager::PageHook);
    // One hook each for the ticket site and the sign-in page; an injected page bar would make a
    // third script.
    EXPECT_EQ(View()->scripts.size(), 2u) << "hooks only: the native bar is used";
    // The press shifts the bar by 10 units, and within the 0.12 seconds stepped below it is back
    // at 0.
    m->navBarInstance->transform()->Find("Back")->gameObject()->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(rect->offsetMin().x, 10);
    Engine::StepSeconds(0.12);
    EXPECT_EQ(rect->offsetMin().x, 0);
    m->navBarInstance->transform()->Find("Exit")->gameObject()->GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(GameObject::Find("HDKTManager"));
}

TEST_F(HDKTManagerTest, WithoutTheBarSignInPagesGetThePageBar) {
    Open(false);
    Load("https://m.facebook.com/login");
    // The ticket site's hook, then the page bar, then the sign-in page's hook: the bar goes in
    // before the hook of the same page.
    ASSERT_EQ(View()->scripts.size(), 3u);
    EXPECT_NE(View()->scripts[1].find("back://"), std::string::npos);
    EXPECT_NE(View()->scripts[1].find("z-index:99999"), std::string::npos);
    EXPECT_EQ(View()->scripts[2], HDKTManager::PageHook);
}

// ---- HDKTService ----

class HDKTServiceTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scenes::BuildSupportScreens();
        service = HDKTService::Instance();
        // Fixes the country that the service copies into the manager's context.
        LocationCheck::_locationCountryCode = "FR";
        tracking = GameObject::Create("TrackingService")->AddComponent<TrackingService>();
        tracker = GameObject::Create("Tracker")->AddComponent<CustomEventTracker>();
        // Added to the list by hand, so that the service's custom event reaches this tracker.
        tracking->_trackersList.emplace_back(tracker);
    }
    HDKTService* service = nullptr;
    TrackingService* tracking = nullptr;
    CustomEventTracker* tracker = nullptr;
};

TEST_F(HDKTServiceTest, ChecksInOrderWithTheirLogLines) {
    struct Case {
        std::function<void(HDKTService*)> change;
        std::string line;
    };
    // Each row breaks one condition. The row that destroys UI is last because the loop puts back
    // only the settings and the prefab.
    const std::vector<Case> cases{
        {[](HDKTService* s) { s->_hdktManagerPrefab.clear(); }, "Cannot instantiate HDKT Manager"},
        {[](HDKTService* s) { s->_settings.reset(); }, "Make sure there is a scriptable object settings"},
        {[](HDKTService* s) { s->_settings->_hdktID.clear(); }, "There is no ID set."},
        {[](HDKTService* s) { s->SetActivated(false); }, "HDKT Not activated"},
        {[](HDKTService*) { engine::Object::DestroyImmediate(GameObject::Find("UI")); }, "Canvas not found"},
    };
    for (const Case& c : cases) {
        // A copy of the asset and not a second pointer to it: a row may change the asset in place,
        // and a shared one would carry the damage into the next row.
        auto kept = std::make_shared<HDKTAsset>(*service->_settings);
        auto prefab = service->_hdktManagerPrefab;
        c.change(service);
        log.Clear();
        EXPECT_FALSE(service->OpenHDKT()) << c.line;
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
        service->_settings = kept;
        service->_hdktManagerPrefab = prefab;
    }
    // An opening that was refused must not be tracked.
    EXPECT_TRUE(tracker->events.empty());
}

TEST_F(HDKTServiceTest, InTheEditorNothingOpensAndNothingIsLogged) {
    engine::Application::isEditor = true;
    log.Clear();
    EXPECT_FALSE(service->OpenHDKT());
    // The flag is global, so it is put back before the check and cannot carry over into another
    // test.
    engine::Application::isEditor = false;
    // The refusals above each log a line, so an empty log shows that the editor case returns
    // before any of those checks.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(HDKTServiceTest, OpensUnderTheUIRootWithTheContextFilled) {
    // Comes back below as the totalPurchases parameter of the tracked event.
    engine::PlayerPrefs::SetInt("iapTotalPurchases", 3);
    ASSERT_TRUE(service->OpenHDKT());
    HDKTManager* m = service->_hdktManager.get();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->transform()->parent(), HDKTService::GetUIRoot());
    EXPECT_EQ(m->hdktUID, scenes::kHDKTProductId);
    EXPECT_EQ(m->environment, "PROD") << "not a test build";
    EXPECT_EQ(m->country, "FR");
    // A fixed text fills the field when there is no id; left empty, it would make generateUrl
    // return the public support site.
    EXPECT_EQ(m->qrxID, "no qrx-id");
    EXPECT_FALSE(m->payer);
    EXPECT_TRUE(m->isAutonomous);
    // Only the two ends of misc are compared; what follows "Bundle:" is left open.
    EXPECT_TRUE(m->misc.starts_with("Facebook ID:;Bundle:"));
    EXPECT_TRUE(m->misc.ends_with(
        ";Progression:No progression available from app. Ticket is probably sent from home page."));
    EXPECT_TRUE(m->webViewObject);
    EXPECT_NE(m->generateUrl().find("&iap=false&"), std::string::npos);
    ASSERT_EQ(tracker->events.size(), 1u);
    EXPECT_EQ(tracker->events[0].name, "game.cs");
    EXPECT_EQ(tracker->events[0].parameters.Find("totalPurchases")->ToString(), "3");
    EXPECT_TRUE(tracker->events[0].progress && !tracker->events[0].energy);
}

TEST_F(HDKTServiceTest, TheUIRootFallsBackToTheHomeCanvas) {
    engine::Object::DestroyImmediate(GameObject::Find("UI"));
    EXPECT_EQ(HDKTService::GetUIRoot(), nullptr);
    GameObject* home = GameObject::Create("UI_accueil");
    GameObject* first = GameObject::Create("First", home->transform());
    // A second child shows that the first one is taken, and not the last or the home object
    // itself.
    GameObject::Create("Second", home->transform());
    EXPECT_EQ(HDKTService::GetUIRoot(), first->transform());
}
