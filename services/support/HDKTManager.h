#pragma once
// The in-game support-ticket view: builds the ticket site's address from the player's context,
// shows it in a web view inside the manager's rectangle (less an optional native navigation
// bar), follows the pages loaded (FAQ funnel, sign-in pages) for its back rules, and closes
// itself. Every context value is escaped before it goes into an address; pages are recognised
// by their address's host, never by a text found anywhere in the address. While enabled it
// listens to the engine's log: any line holding the discard line closes the view.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Canvas.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/ObjectMessage.h"
#include "engine/RectTransform.h"
#include "services/support/HDKTAsset.h"
#include "services/support/NavBarScript.h"
#include "services/support/WebViewObject.h"

class HDKTManager : public engine::Behaviour, public engine::MessageReceiver {
public:
    static constexpr const char* ObjectName = "HDKTManager";
    static constexpr const char* SupportProtocolVersion = "1.1.8";
    static constexpr const char* InfoPageResource = "infoPage";
    static constexpr const char* LoadingPageHost = "loadingpage.html";
    static constexpr const char* ErrorPageHost = "errorpage.html";
    static constexpr const char* PageHook =
        "function hdkt_onTicketCreationResult(wasTicketCreated, message) {window.location.href = "
        "'ticket://'+(wasTicketCreated?1:0)+'/'+message; };";
    static constexpr const char* BackToSecondEntryScript = "window.history.go(- window.history.length + 2);";
    static constexpr const char* LocationScript = "(function() { return window.location.toString(); })();";
    static constexpr const char* DiscardLogLine = "MUST_DISCARDS_HDKT";

    engine::Ref<WebViewObject> webViewObject;
    engine::Ref<engine::GameObject> navBarInstance;
    bool isAutonomous = false;
    bool alreadyLoaded = false;
    bool isOnFaq = true;
    bool isOnConnect = false;
    bool firstConnectPassed = false;
    bool secondConnectPassed = false;
    bool faqInFunnel = false;
    engine::Vector2 resolution;
    engine::Ref<engine::RectTransform> rt;
    engine::Ref<NavBarScript> script;
    engine::Ref<engine::Canvas> c;
    bool useNavBar = false;
    std::string navBarPrefab;  // template path
    std::string environment, hdktUID, country, language;
    bool payer = false;
    std::string inGamePlayerID, qrxID, misc;
    std::string version;

    // The hosts and sign-in services; the service hands its own settings over.
    std::shared_ptr<HDKTAsset> hosts = std::make_shared<HDKTAsset>();
    // The last ticket result the page reported (created, message).
    bool lastTicketCreated = false;
    std::string lastTicketMessage;

    void init(int left, int top, int right, int bottom);
    void setAutonomous(bool value) { isAutonomous = value; }
    void setUseNavBar(bool value);
    void showHdkt();
    std::string generateUrl() const;
    void back();
    void discardHdkt();
    void requestUrl(const std::string& scheme);
    void getUrlFromWeb(const std::string& url);

    // A sign-in provider's page, by the address's host.
    bool IsSignInPage(const std::string& url) const;
    // The publisher's account sign-in page ("/login" with a query on its test or production host).
    bool IsAccountSignInPage(const std::string& url) const;

    bool OnMessage(const std::string& method, const std::string& argument) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnLogMessage(engine::LogLevel level, std::string_view line);
    engine::Debug::Listener LogListener() {
        return engine::Debug::Listener::Bind(this, &HDKTManager::OnLogMessage);
    }
    // The back key while the view is open: the view's own back rules, and nothing under it.
    void OnBackKey();
    void OnMessageFromPage(const std::string& message);
    void OnPageError(const std::string& error);
    void OnPageLoaded(const std::string& url);
    void ApplyMargins();
    void LoadInfoPage(const std::string& host, const std::string& query);
    std::string PageNavigationBarScript() const;
};

namespace hdkt {
// The host of an address (after the scheme, before any path, query or fragment), lower case.
std::string HostOf(const std::string& url);
// Whether the host is `domain` or one of its subdomains.
bool HostIs(const std::string& host, const std::string& domain);
}  // namespace hdkt
