/*
 * Drives a Java web view through the bridge and passes its reports to three callbacks given at
 * Init. Commands go out through Call and state is read through Flag; both do nothing without a web
 * view and turn a Java exception into a log line. Reports come back as named messages to
 * OnMessage, which picks the matching handler. The webView pointer is the shared switch: Init sets
 * it, while a failed Init or OnDestroy clears it.
 */
#include "services/support/WebViewObject.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

using platform::JavaArguments;
using platform::JavaBridge;
using platform::JavaValue;

// The callbacks are stored before any Java object exists, so a report arriving during creation
// already finds them. Java is given the game object's name as the return address for its reports,
// so renaming the object afterwards would break the link.
void WebViewObject::Init(Callback jsCB, Callback errCB, Callback loadCB, bool transparent,
                         bool /*enableWKWebView*/, const std::string& jsInterfaceName, bool useNewActivity) {
    onJS = std::move(jsCB);
    onError = std::move(errCB);
    onLoaded = std::move(loadCB);
    try {
        auto callbacks = JavaBridge::NewObject(CallbackInterfaceClass, {gameObject()->name()});
        webView = JavaBridge::NewObject(useNewActivity ? NewActivityWebViewClass : WebViewClass);
        JavaBridge::CallMethod(webView, "Init", {callbacks, transparent, jsInterfaceName});
    } catch (const platform::JavaException& e) {
        engine::Debug::LogError(std::string("WebViewObject: ") + e.what());
        // The exception may come from the Java "Init" call, after webView was already assigned.
        // Dropping it keeps later calls from reaching a half-initialised view.
        webView.reset();
    }
}

// An empty value is returned for a missing web view and for a failed call alike, so callers cannot
// tell the two apart.
JavaValue WebViewObject::Call(const std::string& method, const JavaArguments& arguments) {
    if (!webView) return {};
    try {
        return JavaBridge::CallMethod(webView, method, arguments);
    } catch (const platform::JavaException& e) {
        engine::Debug::LogError(std::string("WebViewObject: ") + e.what());
        return {};
    }
}

// Reads a field of the Java object rather than calling a method. A value that is not a bool counts
// as false, as do a missing view and an exception.
bool WebViewObject::Flag(const std::string& field) {
    if (!webView) return false;
    try {
        JavaValue value = JavaBridge::GetField(webView, field);
        const bool* b = std::get_if<bool>(&value);
        return b && *b;
    } catch (const platform::JavaException& e) {
        engine::Debug::LogError(std::string("WebViewObject: ") + e.what());
        return false;
    }
}

void WebViewObject::SetMargins(int left, int top, int right, int bottom) {
    Call("SetMargins", {int32_t{left}, int32_t{top}, int32_t{right}, int32_t{bottom}});
}

void WebViewObject::SetMarginsInPercent(float left, float top, float right, float bottom) {
    Call("SetMarginsInPercent", {left, top, right, bottom});
}

// The early return keeps the visibility flag unchanged while no web view exists, so GetVisibility
// does not report a view that was never created as shown.
void WebViewObject::SetVisibility(bool v) {
    if (!webView) return;
    Call("SetVisibility", {v});
    visibility = v;
}

void WebViewObject::SetTransparency(bool t) {
    Call("SetTransparency", {t});
}

void WebViewObject::RegisterURLScheme(const std::string& scheme) {
    if (!scheme.empty()) Call("registerURLScheme", {scheme});
}

void WebViewObject::UnRegisterURLScheme(const std::string& scheme) {
    if (!scheme.empty()) Call("unregisterURLScheme", {scheme});
}

void WebViewObject::LoadURL(const std::string& url) {
    if (!url.empty()) Call("LoadURL", {url});
}

void WebViewObject::LoadHTML(const std::string& html, const std::string& baseUrl) {
    if (!html.empty()) Call("LoadHTML", {html, baseUrl});
}

void WebViewObject::EvaluateJS(const std::string& js) {
    Call("EvaluateJS", {js});
}

void WebViewObject::EvaluateJSWithEngineCallback(const std::string& js, const std::string& objectName,
                                                 const std::string& methodName, const std::string& scheme) {
    Call("EvaluateJSWithEngineCallback", {js, objectName, methodName, scheme});
}

void WebViewObject::GoBack() {
    Call("GoBack");
}

void WebViewObject::GoForward() {
    Call("GoForward");
}

bool WebViewObject::CanGoBack() {
    return Flag("canGoBack");
}

bool WebViewObject::CanGoForward() {
    return Flag("canGoForward");
}

// Each of the three report handlers tests its callback first, because calling an empty
// std::function throws.
void WebViewObject::CallFromJS(const std::string& message) {
    if (onJS) onJS(message);
}

void WebViewObject::CallOnError(const std::string& error) {
    if (onError) onError(error);
}

void WebViewObject::CallOnLoaded(const std::string& url) {
    if (onLoaded) onLoaded(url);
}

// Names must match exactly, including case. False tells the sender that the method is unknown
// here; a known method returns true even when no callback is set.
bool WebViewObject::OnMessage(const std::string& method, const std::string& argument) {
    if (method == "CallFromJS")
        CallFromJS(argument);
    else if (method == "CallOnError")
        CallOnError(argument);
    else if (method == "CallOnLoaded")
        CallOnLoaded(argument);
    else if (method == "CallOnClosed")
        CallOnClosed();
    else if (method == "SetKeyboardVisible")
        SetKeyboardVisible(argument);
    else
        return false;
    return true;
}

// Destroy has to be sent before the reset, because Call does nothing once webView is empty. After
// the reset, any late command is ignored.
void WebViewObject::OnDestroy() {
    if (!webView) return;
    Call("Destroy");
    webView.reset();
}
