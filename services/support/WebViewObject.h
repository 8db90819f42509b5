#pragma once
// The component that drives the native web view drawn over the game. Every operation forwards
// to the publisher's Java web view through the Java bridge; the Java side reports messages,
// errors and loaded addresses back to this component by its object's name. Nothing is
// forwarded before Init or after destruction, nor an empty scheme, address or HTML text. A
// Java exception is logged and swallowed: the game keeps running without its web view.
#include <functional>
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/ObjectMessage.h"
#include "platform/javabridge/JavaBridge.h"

class WebViewObject : public engine::Behaviour, public engine::MessageReceiver {
public:
    using Callback = std::function<void(const std::string&)>;

    static constexpr const char* CallbackInterfaceClass = "com.varnok.engine.CWebViewPluginInterfaceEngine";
    static constexpr const char* WebViewClass = "com.varnok.webview.CWebViewPlugin";
    static constexpr const char* NewActivityWebViewClass = "com.varnok.webview.CWebviewWrapper";

    Callback onJS;
    Callback onError;
    Callback onLoaded;
    bool visibility = false;
    std::shared_ptr<platform::JavaObject> webView;
    bool mIsKeyboardVisible = false;

    void Init(Callback jsCB, Callback errCB, Callback loadCB, bool transparent, bool enableWKWebView,
              const std::string& jsInterfaceName, bool useNewActivity);

    void SetMargins(int left, int top, int right, int bottom);
    void SetMarginsInPercent(float left, float top, float right, float bottom);
    void SetVisibility(bool v);
    bool GetVisibility() const { return visibility; }
    void SetTransparency(bool t);
    void RegisterURLScheme(const std::string& scheme);
    void UnRegisterURLScheme(const std::string& scheme);
    void LoadURL(const std::string& url);
    void LoadHTML(const std::string& html, const std::string& baseUrl);
    void EvaluateJS(const std::string& js);
    void EvaluateJSWithEngineCallback(const std::string& js, const std::string& objectName,
                                      const std::string& methodName, const std::string& scheme);
    void GoBack();
    void GoForward();
    bool CanGoBack();
    bool CanGoForward();
    float GetScale() const { return 1; }
    void SetCenterPositionWithScale(engine::Vector2 /*center*/, engine::Vector2 /*scale*/) {}
    void SetKeyboardVisible(const std::string& pIsVisible) { mIsKeyboardVisible = pIsVisible == "true"; }
    bool IsKeyboardVisible() const { return mIsKeyboardVisible; }

    // Reports from the Java side.
    void CallFromJS(const std::string& message);
    void CallOnError(const std::string& error);
    void CallOnLoaded(const std::string& url);
    void CallOnClosed() {}

    bool OnMessage(const std::string& method, const std::string& argument) override;

protected:
    void OnDestroy() override;

private:
    // A call on the Java web view; nothing without one.
    platform::JavaValue Call(const std::string& method, const platform::JavaArguments& arguments = {});
    bool Flag(const std::string& field);
};
