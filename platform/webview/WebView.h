#pragma once
// Stand-in for the publisher's Android web view, behind the Java bridge under its three class
// names: the callback interface (constructed with the name of the scene object it reports to)
// and the two web-view classes (in-activity and new-activity), which behave alike.
//
// A view keeps a history (loads drop the entries ahead; back and forward walk it; the Java
// fields "canGoBack" and "canGoForward" follow), the registered schemes (a navigation to one
// is reported as a message and not loaded), the scripts it ran and what it was told (margins,
// visibility). Each load reports its address at the next frame; an address scripted with an
// error reports that error instead ("code", a tab, a description) and is not entered in the
// history. Script results are scripted per script text; "window.location.toString()" answers
// the current address and "window.history.go(...)" moves in the history. Reports reach the
// scene object by name (engine::ObjectMessage): "CallFromJS", "CallOnError", "CallOnLoaded".
//
// Pages: a scripted site gives the page at an address (the longest scripted prefix) a title,
// texts and links, drawn as the page shows them (no address bar); Follow navigates from the current page as a
// tap on a link does.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class JavaObject;

class WebView {
public:
    static constexpr const char* PluginClass = "com.varnok.webview.CWebViewPlugin";
    static constexpr const char* WrapperClass = "com.varnok.webview.CWebviewWrapper";
    static constexpr const char* InterfaceClass = "com.varnok.engine.CWebViewPluginInterfaceEngine";

    struct Link {
        std::string label;
        std::string address;
    };
    struct Page {
        std::string title;
        std::vector<Link> links;
        std::vector<std::string> texts;  // what the page says, above its links
    };

    // One Java web view as the stand-in sees it.
    struct View {
        std::string javaClass;
        std::string objectName;  // where reports go
        bool transparent = false;
        std::string jsInterfaceName;
        bool visible = false;
        int margins[4] = {0, 0, 0, 0};  // left, top, right, bottom
        std::vector<std::string> history;
        int index = -1;  // current entry, -1 before the first load
        std::vector<std::string> schemes;
        std::vector<std::string> scripts;  // EvaluateJS and EvaluateJSWithEngineCallback, in order
        std::string html;                  // the last LoadHTML's text
        bool destroyed = false;
        // The Java object, until "Destroy" (its owner calls it before letting go).
        JavaObject* java = nullptr;

        std::string Address() const { return index >= 0 ? history[index] : std::string(); }
    };

    // Defines the three classes on the bridge (again after the bridge was reset).
    static void Install();

    static void SetPage(std::string addressPrefix, Page page);
    // The page at an address: the longest scripted prefix; none when nothing matches.
    static const Page* PageAt(const std::string& address);
    static void SetError(std::string address, std::string error);
    static void SetScriptResult(std::string script, std::string result);

    // Views not destroyed, oldest first; every view ever made, destroyed ones included.
    static std::vector<std::shared_ptr<View>> LiveViews();
    static std::vector<std::shared_ptr<View>> AllViews();
    // The newest live view, or null.
    static std::shared_ptr<View> Current();

    // A navigation from the page (a tapped link): a registered scheme becomes a message,
    // anything else loads.
    static void Follow(View& view, const std::string& address);

    // Scripted pages, errors and results gone, no view; the classes defined again.
    static void ResetForTests();
};

}  // namespace platform
