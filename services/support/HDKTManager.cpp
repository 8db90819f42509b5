/*
 * Shows the support site in a web view, with an optional native bar above it. showHdkt builds both
 * and opens a local loading page; once that has loaded, OnPageLoaded replaces it with the address
 * from generateUrl. Links with registered schemes come back to OnMessageFromPage, which closes the
 * view, steps back, records a ticket result or opens the device's browser. OnPageLoaded also keeps
 * the flags by which back chooses between a script, one step of history and closing. Closing goes
 * through discardHdkt, which a certain log line also triggers.
 */
#include "services/support/HDKTManager.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/DelayedCall.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/RectTransformUtility.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/TextAsset.h"
#include "engine/WWWForm.h"
#include "framework/ConsoleLog.h"
#include "platform/javabridge/JavaBridge.h"
#include "ui/toolkit/BackButton.h"

namespace hdkt {

std::string HostOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    // The text is cut at the path, query or fragment first, so an '@' or ':' further on is not
    // taken for part of the host.
    size_t end = url.find_first_of("/?#", start);
    std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Credentials and port are no part of the host.
    if (size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    // The port goes after the credentials, which may hold a colon of their own: "u:p@Host:80/x"
    // becomes "u:p@Host:80", then "Host:80", then "Host", and is returned as "host".
    if (size_t colon = host.find(':'); colon != std::string::npos) host.erase(colon);
    return engine::ToLowerAscii(std::move(host));
}

bool HostIs(const std::string& host, const std::string& domain) {
    if (domain.empty() || host.size() < domain.size()) return false;
    if (host == domain) return true;
    // The character before the suffix must be a dot: for domain "b.c", "x.b.c" matches and "xb.c"
    // does not. An empty domain matches nothing.
    return host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.';
}

}  // namespace hdkt

namespace {
using engine::WWWForm;

std::string BuildFact(const char* className, const char* field) {
    try {
        auto value = platform::JavaBridge::GetStaticField(className, field);
        if (const auto* text = std::get_if<std::string>(&value)) return *text;
    } catch (const platform::JavaException&) {
    }
    // A Java failure or a value that is no text gives an empty string, so the address is still
    // built, with a gap in the device description.
    return {};
}

std::string OsVersionProperty() {
    try {
        auto value = platform::JavaBridge::CallStaticMethod("java.lang.System", "getProperty",
                                                            {std::string("os.version")});
        if (const auto* text = std::get_if<std::string>(&value)) return *text;
    } catch (const platform::JavaException&) {
    }
    return {};
}

engine::Vector2 ScreenSize() {
    return {static_cast<float>(engine::Device::Width()), static_cast<float>(engine::Device::Height())};
}
}  // namespace

void HDKTManager::Awake() {
    // Recorded here so that Update reacts only to a later change of size.
    resolution = ScreenSize();
    rt = GetComponent<engine::RectTransform>();
}

void HDKTManager::OnEnable() {
    engine::Debug::AddListener(LogListener());
}

void HDKTManager::OnDisable() {
    engine::Debug::RemoveListener(LogListener());
}

void HDKTManager::OnLogMessage(engine::LogLevel, std::string_view line) {
    // The line is searched for anywhere in the message, so text added around it does not matter.
    if (line.find(DiscardLogLine) != std::string_view::npos) discardHdkt();
}

void HDKTManager::init(int left, int top, int right, int bottom) {
    if (!rt) return;
    rt->SetOffsetMin({static_cast<float>(left), static_cast<float>(bottom)});
    // Arguments are distances inward from the edges, while the upper offset counts outward, hence
    // the signs: init(10, 20, 30, 40) gives offsetMin (10, 40) and offsetMax (-30, -20).
    rt->SetOffsetMax({static_cast<float>(-right), static_cast<float>(-top)});
}

void HDKTManager::setUseNavBar(bool value) {
    // Asking for the bar has no effect without an existing prefab; the pages are then told through
    // their query to do without it.
    useNavBar = value && !navBarPrefab.empty() && engine::Prefab::Exists(navBarPrefab);
    engine::Debug::Log(std::string("Using navBar: ") + (useNavBar ? "True" : "False"));
}

namespace {
int BarHeight(const engine::Ref<NavBarScript>& script, const std::string& navBarPrefab) {
    // The live bar's height comes first, then the prefab's, then the class default, so the margins
    // can be worked out even when no bar was created.
    if (script) return script->height;
    if (const engine::GameObject* bar = engine::Prefab::Load(navBarPrefab))
        if (auto* barScript = bar->GetComponent<NavBarScript>()) return barScript->height;
    return NavBarScript{}.height;
}
}  // namespace

void HDKTManager::ApplyMargins() {
    // Does nothing before the view exists, which is why showHdkt calls it only after adding the
    // view.
    if (!webViewObject || !rt) return;
    const float s = c ? c->scaleFactor : 1.0f;
    engine::Vector2 min = rt->offsetMin(), max = rt->offsetMax();
    // The offsets count from the parent's edges; a parent that does not fill the screen (a safe
    // area, a root below a header, where a canvas fills it) adds its own distances from the
    // screen's.
    float left = 0, top = 0, right = 0, bottom = 0;
    const engine::Transform* up = rt->transform()->parent();
    if (const auto* parent =
            up && !up->GetComponent<engine::Canvas>() ? up->GetComponent<engine::RectTransform>() : nullptr) {
        const engine::Rect p = engine::RectTransformUtility::PixelRect(*parent);
        left = p.x;
        bottom = p.y;
        right = static_cast<float>(engine::Device::Width()) - (p.x + p.width);
        // The rectangle counts from the bottom edge and the margin from the top: on a screen 2000
        // high, y 100 and height 1800 leave 100 above.
        top = static_cast<float>(engine::Device::Height()) - (p.y + p.height);
    }
    // Offsets are in canvas units, and the scale factor turns them into pixels. With factor 2,
    // offsetMax.y of -20 and a bar of height 50, top grows by 40 and then by 100.
    top -= s * max.y;
    if (useNavBar) top += s * static_cast<float>(BarHeight(script, navBarPrefab));
    webViewObject->SetMargins(static_cast<int>(left + s * min.x), static_cast<int>(top),
                              static_cast<int>(right - s * max.x), static_cast<int>(bottom + s * min.y));
}

void HDKTManager::showHdkt() {
    // Cleared for each opening, or the first loading page would be taken for a return to it and
    // close the view.
    alreadyLoaded = false;
    c = gameObject()->GetComponentInParent<engine::Canvas>();
    // The view and the bar may outlive this component: they reach it through a reference.
    engine::Ref<HDKTManager> self = this;
    if (useNavBar) {
        if (engine::GameObject* bar = engine::Prefab::Instantiate(navBarPrefab, transform())) {
            navBarInstance = bar;
            script = bar->GetComponent<NavBarScript>();
            if (script) {
                script->SetBackListener([self] {
                    if (self) self->back();
                });
                script->SetExitListener([self] {
                    if (self) self->discardHdkt();
                });
            }
        }
    }
    webViewObject = gameObject()->AddComponent<WebViewObject>();
    webViewObject->Init(
        [self](const std::string& m) {
            if (self) self->OnMessageFromPage(m);
        },
        [self](const std::string& e) {
            if (self) self->OnPageError(e);
        },
        [self](const std::string& u) {
            if (self) self->OnPageLoaded(u);
        },
        false, false, "", false);
    ApplyMargins();
    webViewObject->SetVisibility(true);
    // Newest on the back-key stack: one press walks the view, not the screens below it too.
    BackButton::Register(BackButton::BackButtonCallback::Bind(this, &HDKTManager::OnBackKey));
    for (const char* scheme : {"exit://", "back://", "ticket://"}) webViewObject->RegisterURLScheme(scheme);
    // Registered like a scheme, so that links to the legal host also arrive in OnMessageFromPage,
    // which opens them outside the view.
    webViewObject->RegisterURLScheme(hosts->legalHost);
    LoadInfoPage(LoadingPageHost, "?action=loading&language=" + WWWForm::Escape(language) +
                                      "&navbar=" + (useNavBar ? "false" : "true"));
}

void HDKTManager::LoadInfoPage(const std::string& host, const std::string& query) {
    if (!webViewObject) return;
    auto page = engine::Resources::LoadText(InfoPageResource);
    // The page text comes from the resources and the address only serves as its base; OnPageLoaded
    // recognises the loading page by the host in it. A missing resource loads an empty text.
    webViewObject->LoadHTML(page ? page->text : std::string(), "http://" + host + query);
}

std::string HDKTManager::generateUrl() const {
    // One unknown value among these six is enough to fall back to the public page; version and
    // misc may be empty and are then left out.
    if (environment.empty() || hdktUID.empty() || country.empty() || language.empty() ||
        inGamePlayerID.empty() || qrxID.empty())
        return hosts->publicSupportUrl;
    std::string url = "https://";
    // Any name other than DEV and QC leads to production. For QC and version 1.2 the path becomes
    // "/hdkt_qc/1.2/" on the development host.
    if (environment == "DEV")
        url += hosts->ticketDevHost;
    else if (environment == "QC")
        url += hosts->ticketDevHost + "/hdkt_qc";
    else
        url += hosts->ticketProdHost;
    if (!version.empty()) url += "/" + WWWForm::Escape(version);
    url += "/?hdktuid=" + WWWForm::Escape(hdktUID) + "&country=" + WWWForm::Escape(country) +
           "&language=" + WWWForm::Escape(language) + "&iap=" + (payer ? "true" : "false") +
           "&igpid=" + WWWForm::Escape(inGamePlayerID) + "&qrxid=" + WWWForm::Escape(qrxID) +
           "&hdktversion=" + SupportProtocolVersion;
    url += "&platform=android";
    int apiLevel = platform::JavaBridge::GetStaticInt("android.os.Build$VERSION", "SDK_INT");
    std::string device = "android version:" + OsVersionProperty() + "(" +
                         BuildFact("android.os.Build$VERSION", "INCREMENTAL") +
                         ");android API Level:" + std::to_string(apiLevel) +
                         ";device:" + BuildFact("android.os.Build", "DEVICE") +
                         ";model:" + BuildFact("android.os.Build", "MODEL");
    // The description is escaped as a whole, because its parts are joined with semicolons and
    // colons.
    url += "&device=" + WWWForm::Escape(device);
    if (!misc.empty()) url += "&misc=" + WWWForm::Escape(misc);
    if (useNavBar) url += "&exitbtn=false";
    // The address carries the player's ids: verbose logs only.
    if (ConsoleLog::EnableVerboseLogs()) engine::Debug::Log(ConsoleLog::LogFormat("HDKTManager", "url", url));
    return url;
}

bool HDKTManager::IsSignInPage(const std::string& url) const {
    const std::string host = hdkt::HostOf(url);
    return std::any_of(hosts->signInHosts.begin(), hosts->signInHosts.end(),
                       [&](const std::string& domain) { return hdkt::HostIs(host, domain); });
}

bool HDKTManager::IsAccountSignInPage(const std::string& url) const {
    if (!url.starts_with("https://")) return false;
    const std::string host = hdkt::HostOf(url);
    // The host must be equal here, with no subdomains, unlike in IsSignInPage.
    if (host != hosts->accountTestHost && host != hosts->accountProdHost) return false;
    size_t path = url.find('/', std::string("https://").size());
    // The seven characters include the question mark, so "/login" without a query does not match.
    return path != std::string::npos && url.compare(path, 7, "/login?") == 0;
}

void HDKTManager::OnMessageFromPage(const std::string& message) {
    if (message.starts_with("exit:")) {
        discardHdkt();
    } else if (message.starts_with("back:")) {
        back();
    } else if (message.starts_with("ticket:")) {
        // "ticket://<1 or 0>/<message>"; anything shorter carries no result.
        if (message.size() < 11) return;
        lastTicketCreated = message[9] == '1';
        lastTicketMessage = message.substr(11);
        if (ConsoleLog::EnableVerboseLogs())
            engine::Debug::Log(ConsoleLog::LogFormat(
                "HDKTManager", lastTicketCreated ? "ticket created" : "ticket refused", lastTicketMessage));
    } else if (hdkt::HostOf(message) == hosts->legalHost) {
        engine::Device::OpenURL(message);
    }
}

void HDKTManager::OnPageError(const std::string& error) {
    size_t tab = error.find('\t');
    if (tab == std::string::npos) return;
    const std::string code = error.substr(0, tab), description = error.substr(tab + 1);
    // The error page is shown for these two codes only; other errors leave the view as it is.
    if (code != "-1009" && code != "-2") return;
    LoadInfoPage(ErrorPageHost, "?action=error&language=" + WWWForm::Escape(language) +
                                    "&navbar=" + (useNavBar ? "false" : "true") +
                                    "&message=" + WWWForm::Escape(description + " (" + code + ")") +
                                    "&errorcode=" + WWWForm::Escape(code));
}

std::string HDKTManager::PageNavigationBarScript() const {
    const std::string& images = hosts->staticHost;
    // The script runs as soon as it is evaluated. The bar is fixed over the page, so a spacer of
    // the same 35 pixels pushes the content down from under it. Its two links use the back and
    // exit schemes and so end up in OnMessageFromPage.
    return "(function() {"
           "var bar = document.createElement('div');"
           "bar.style.cssText = 'position:fixed;top:0;left:0;width:100%;min-height:35px;background:#fff;"
           "border:1px solid #fff;z-index:99999;';"
           "bar.innerHTML = \"<a href='back://'><img src='" +
           images +
           "hdkt/back.png' style='position:absolute;height:31px;left:2px;top:2px;' "
           "ontouchstart=\\\"this.style.height='15px'\\\"></a>"
           "<a href='exit://'><img src='" +
           images +
           "hdkt/close.png' style='position:absolute;height:31px;right:2px;top:2px;' "
           "ontouchstart=\\\"this.style.height='15px'\\\"></a>\";"
           "var spacer = document.createElement('div');spacer.style.height='35px';"
           "document.body.insertBefore(spacer, document.body.firstChild);"
           "document.body.appendChild(bar);})();";
}

void HDKTManager::OnPageLoaded(const std::string& url) {
    if (!webViewObject) return;
    const bool loadingPage = url.find(LoadingPageHost) != std::string::npos;
    if (!loadingPage) {
        // Sign-in pages get a bar drawn into the page only when there is no native one.
        if (!useNavBar && IsSignInPage(url)) webViewObject->EvaluateJS(PageNavigationBarScript());
        webViewObject->EvaluateJS(PageHook);
    } else if (alreadyLoaded) {
        discardHdkt();  // the player went back to the loading page
        // The view is gone after the discard, so nothing below may run.
        return;
    } else {
        alreadyLoaded = true;
        webViewObject->LoadURL(generateUrl());
    }
    if (IsSignInPage(url)) isOnConnect = true;
    if (url.find("&faq=ok") != std::string::npos) {
        faqInFunnel = true;
        // The first marked page sets the first flag, the next one the second; further ones change
        // nothing until back clears them.
        if (!firstConnectPassed)
            firstConnectPassed = true;
        else if (!secondConnectPassed)
            secondConnectPassed = true;
        isOnFaq = false;
        isOnConnect = false;
    } else {
        isOnFaq = true;
    }
}

void HDKTManager::back() {
    if (script) {
        const int h = script->height;
        // The bar is shifted by 10 and put back after a tenth of a second, as an answer to the
        // press. The reference covers a bar destroyed in between.
        script->SetMargins(10, 0, 0, h);
        engine::Ref<NavBarScript> bar = script;
        engine::DelayedCall::Call(script.get(), 0.1f, [bar, h] {
            if (bar) bar->SetMargins(0, 0, 0, h);
        });
    }
    if (!webViewObject) return;
    // Until a marked page has been seen, the page is asked for its address; if the answer is the
    // account login page, getUrlFromWeb closes the view.
    if (!faqInFunnel) requestUrl("");
    const bool canGoBack = webViewObject->CanGoBack();
    // Three cases: with history and either the second marked page passed or a sign-in page
    // reached, a script does the stepping and the flags start over; without history the view
    // closes; otherwise it goes back one step.
    if (canGoBack && (secondConnectPassed || isOnConnect)) {
        isOnFaq = true;
        isOnConnect = false;
        firstConnectPassed = false;
        secondConnectPassed = false;
        webViewObject->EvaluateJS(BackToSecondEntryScript);
    } else if (!canGoBack) {
        discardHdkt();
    } else {
        // Forgotten with the step back, so the next marked page counts as the first again.
        firstConnectPassed = false;
        webViewObject->GoBack();
    }
}

void HDKTManager::OnBackKey() {
    back();
    // The stack took this entry off for the press: the view keeps the key while it stays open.
    if (webViewObject)
        BackButton::Register(BackButton::BackButtonCallback::Bind(this, &HDKTManager::OnBackKey));
}

void HDKTManager::discardHdkt() {
    BackButton::Unregister(BackButton::BackButtonCallback::Bind(this, &HDKTManager::OnBackKey));
    if (script) script->SetMargins(0, 0, 10, script->height);
    if (webViewObject) engine::Object::Destroy(webViewObject.get());
    // Cleared at once, so a repeated call finds no view to destroy, and back, OnBackKey and Update
    // see that it is closed.
    webViewObject = nullptr;
    if (navBarInstance) engine::Object::Destroy(navBarInstance.get());
    navBarInstance = nullptr;
    // Comes last because this component sits on the object being destroyed.
    if (isAutonomous) engine::Object::Destroy(gameObject());
}

void HDKTManager::requestUrl(const std::string& scheme) {
    if (webViewObject)
        webViewObject->EvaluateJSWithEngineCallback(LocationScript, ObjectName, "getUrlFromWeb", scheme);
}

void HDKTManager::getUrlFromWeb(const std::string& url) {
    // The line alone closes the view: every enabled manager hears it.
    if (IsAccountSignInPage(url)) engine::Debug::Log(DiscardLogLine);
}

bool HDKTManager::OnMessage(const std::string& method, const std::string& argument) {
    // The name must stay the same as the one requestUrl passes, or the page's answer is refused.
    if (method != "getUrlFromWeb") return false;
    getUrlFromWeb(argument);
    return true;
}

void HDKTManager::Update() {
    // With a back-key stack in the scene the key reaches the view through it (OnBackKey).
    if (!BackButton::GetInstance() && engine::Input::GetKeyDown(engine::KeyCode::Escape)) back();
    if (!webViewObject) return;
    engine::Vector2 size = ScreenSize();
    // Margins are in pixels, so a rotation or resize makes them stale; they are worked out again
    // only when the size differs.
    if (size == resolution) return;
    resolution = size;
    if (c) ApplyMargins();
}
