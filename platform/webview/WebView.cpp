/*
 * Emulates Java web views in memory: methods defined on the bridge find a view through the integer
 * id in the Java object's fields, change it, and post the outcome to a named scene object. One
 * static State holds the views beside the scripted pages, errors and script results. Navigation
 * from Java, a script or Follow goes through Load or Move, and both end in Loaded when the current
 * entry changes. A callback given to the compositor draws the newest live view. Install has to run
 * before a view is constructed, so it is called during static initialisation and again on a reset.
 */
#include "platform/webview/WebView.h"

#include <map>
#include <optional>

#include "engine/Device.h"
#include "engine/ObjectMessage.h"
#include "engine/RunReset.h"
#include "engine/Text.h"
#include "engine/render/Compositor.h"
#include "platform/javabridge/JavaBridge.h"

namespace platform {

namespace {
constexpr const char* ViewIdField = "viewId";
constexpr const char* ObjectNameField = "objectName";

struct State {
    std::map<std::string, WebView::Page> pages;
    std::map<std::string, std::string> errors;
    std::map<std::string, std::string> results;
    std::vector<std::shared_ptr<WebView::View>> views;
};
// Built on the first call, so a caller that runs during static initialisation still finds a
// constructed State.
State& S() {
    static State state;
    return state;
}

template <class T>
T Arg(const JavaArguments& args, size_t i, T fallback = {}) {
    // A missing argument and one of another type both give the fallback; nothing is converted, so
    // an int32_t passed where a bool is asked for reads as false.
    if (i < args.size())
        if (const T* v = std::get_if<T>(&args[i])) return *v;
    return fallback;
}

std::shared_ptr<WebView::View> ViewOf(const JavaObject& self) {
    auto found = self.fields.find(ViewIdField);
    if (found == self.fields.end()) return nullptr;
    const int32_t* id = std::get_if<int32_t>(&found->second);
    // The id is an index into the view list, which is why Destroy only marks a view: erasing it
    // would shift the ids of later ones. Callers take the null result as "do nothing".
    if (!id || *id < 0 || *id >= static_cast<int32_t>(S().views.size())) return nullptr;
    auto view = S().views[*id];
    return view->destroyed ? nullptr : view;
}

// A destroyed view reports nothing more, even what it sent before: another object of the same
// name may be listening by then.
std::function<bool()> WhileAlive(const WebView::View& view) {
    for (const auto& held : S().views)
        if (held.get() == &view) {
            // Holding the view weakly lets a waiting message outlast it without keeping it alive.
            // The loop is needed to find the owning pointer, as the caller passes only a
            // reference.
            std::weak_ptr<WebView::View> weak = held;
            return [weak] {
                auto live = weak.lock();
                return live && !live->destroyed;
            };
        }
    return [] { return false; };
}

void Report(const WebView::View& view, const char* method, std::string argument) {
    if (!view.objectName.empty())
        engine::ObjectMessage::Post(view.objectName, method, std::move(argument), WhileAlive(view));
}

std::string HostOf(const std::string& address) {
    size_t start = address.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = address.find_first_of("/?#", start);
    return address.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A scheme with "://" matches the address's start; a bare host matches the address's host.
bool Registered(const WebView::View& view, const std::string& address) {
    for (const std::string& scheme : view.schemes) {
        if (scheme.find("://") != std::string::npos ? address.starts_with(scheme) : HostOf(address) == scheme)
            return true;
    }
    return false;
}

void Loaded(std::shared_ptr<WebView::View> view, JavaObject& self) {
    // With three entries and index 1 both fields are true; at index 2 only canGoBack is.
    self.fields["canGoBack"] = view->index > 0;
    self.fields["canGoForward"] = view->index + 1 < static_cast<int>(view->history.size());
    Report(*view, "CallOnLoaded", view->Address());
}

void Load(JavaObject& self, const std::string& address) {
    auto view = ViewOf(self);
    if (!view) return;
    // The order matters: a registered address is reported as a message even if an error is
    // scripted for it. Neither early return touches the history or the Java fields.
    if (Registered(*view, address)) {
        Report(*view, "CallFromJS", address);
        return;
    }
    auto error = S().errors.find(address);
    if (error != S().errors.end()) {
        Report(*view, "CallOnError", error->second);
        return;
    }
    // Drops the entries ahead of the current one. With A, B, C and index 0, loading D leaves A, D
    // and index 1. Before the first load index is -1, and the sum wraps to 0.
    view->history.resize(static_cast<size_t>(view->index) + 1);
    view->history.push_back(address);
    view->index = static_cast<int>(view->history.size()) - 1;
    Loaded(view, self);
}

void Move(JavaObject& self, int delta) {
    auto view = ViewOf(self);
    if (!view) return;
    int target = view->index + delta;
    // A target outside the history is ignored whole, not clamped: -3 from index 1 moves nothing
    // and reports nothing.
    if (delta == 0 || target < 0 || target >= static_cast<int>(view->history.size())) return;
    view->index = target;
    Loaded(view, self);
}

// "window.history.go(<sum>)" where the terms are whole numbers or window.history.length.
std::optional<int> HistoryDelta(const std::string& script, int length) {
    const std::string head = "window.history.go(";
    if (!script.starts_with(head)) return std::nullopt;
    size_t close = script.find(')', head.size());
    if (close == std::string::npos) return std::nullopt;
    std::string body = script.substr(head.size(), close - head.size());
    // The length is put in as text before the sum is read. With three entries
    // "1-window.history.length" becomes "1-3", which totals -2: from the last entry back to the
    // first.
    engine::ReplaceAll(body, "window.history.length", std::to_string(length));
    int total = 0, sign = 1;
    bool any = false;
    for (size_t i = 0; i < body.size();) {
        char c = body[i];
        if (c == ' ') {
            ++i;
        } else if (c == '-' || c == '+') {
            // Signs combine until a number uses them, so "--2" adds 2. The sign then returns to
            // plus.
            sign = c == '-' ? -sign : sign;
            ++i;
        } else if (engine::IsAsciiDigit(c)) {
            int n = 0;
            while (i < body.size() && engine::IsAsciiDigit(body[i])) n = n * 10 + (body[i++] - '0');
            total += sign * n;
            sign = 1;
            any = true;
        } else {
            // Any other character gives up the whole parse, and Run then treats the script as an
            // ordinary one.
            return std::nullopt;
        }
    }
    if (!any) return std::nullopt;
    return total;
}

std::string Run(JavaObject& self, const std::string& script) {
    auto view = ViewOf(self);
    if (!view) return {};
    // Recorded before it is interpreted, so history moves and scripts without a scripted result
    // are listed too.
    view->scripts.push_back(script);
    // Tests whether a delta was parsed, not its value: a delta of 0 also returns here, without
    // moving.
    if (auto delta = HistoryDelta(script, static_cast<int>(view->history.size()))) {
        Move(self, *delta);
        return {};
    }
    // This matches anywhere in the script and wins over a scripted result; the lookup below needs
    // the exact full text.
    if (script.find("window.location.toString()") != std::string::npos) return view->Address();
    auto found = S().results.find(script);
    return found == S().results.end() ? std::string() : found->second;
}

void DefineView(const char* javaClass) {
    JavaBridge::DefineClass(javaClass);
    auto method = [javaClass](const char* name, JavaBridge::Method m) {
        JavaBridge::DefineMethod(javaClass, name, std::move(m));
    };
    // The handler keeps the pointer, not a copy of the name, so javaClass must point to text that
    // lives as long as the bridge's definitions, as the class constants do.
    method("<init>", [javaClass](JavaObject& self, const JavaArguments&) -> JavaValue {
        auto view = std::make_shared<WebView::View>();
        view->javaClass = javaClass;
        // The size before the push is the index this view is about to get, so the id must be taken
        // before push_back.
        self.fields[ViewIdField] = static_cast<int32_t>(S().views.size());
        self.fields["canGoBack"] = false;
        self.fields["canGoForward"] = false;
        view->java = &self;
        S().views.push_back(view);
        return {};
    });
    method("Init", [](JavaObject& self, const JavaArguments& args) -> JavaValue {
        auto view = ViewOf(self);
        if (!view) return {};
        // The callback object carries the name its own constructor stored. The name is copied into
        // the view; if there is no callback or no name, the view keeps the one it had.
        if (auto callback = Arg<std::shared_ptr<JavaObject>>(args, 0)) {
            auto name = callback->fields.find(ObjectNameField);
            if (name != callback->fields.end())
                if (const auto* text = std::get_if<std::string>(&name->second)) view->objectName = *text;
        }
        view->transparent = Arg<bool>(args, 1);
        view->jsInterfaceName = Arg<std::string>(args, 2);
        return {};
    });
    method("SetMargins", [](JavaObject& self, const JavaArguments& args) -> JavaValue {
        // A margin that is not passed becomes 0 instead of keeping its old value.
        if (auto view = ViewOf(self))
            for (size_t i = 0; i < 4; ++i) view->margins[i] = Arg<int32_t>(args, i);
        return {};
    });
    method("SetMarginsInPercent", [](JavaObject&, const JavaArguments&) -> JavaValue { return {}; });
    method("SetVisibility", [](JavaObject& self, const JavaArguments& args) -> JavaValue {
        if (auto view = ViewOf(self)) view->visible = Arg<bool>(args, 0);
        return {};
    });
    method("SetTransparency", [](JavaObject& self, const JavaArguments& args) -> JavaValue {
        if (auto view = ViewOf(self)) view->transparent = Arg<bool>(args, 0);
        return {};
    });
    method("registerURLScheme", [](JavaObject& self, const JavaArguments& args) -> JavaValue {
        if (auto view = ViewOf(self)) view->schemes.push_back(Arg<std::string>(args, 0));
        return {};
    });
    method("unregisterURLScheme", [](JavaObject& self, const JavaArguments& args) -> JavaValue {
        // Removes every equal entry, so one call undoes repeated registrations.
        if (auto view = ViewOf(self)) std::erase(view->schemes, Arg<std::string>(args, 0));
        return {};
    });
    method("LoadURL", [](JavaObject& self, const JavaArguments& args) -> JavaValue {
        Load(self, Arg<std::string>(args, 0));
        return {};
    });
    method("LoadHTML", [](JavaObject& self, const JavaArguments& args) -> JavaValue {
        // The text is only stored; the second argument is then loaded like any address, and the
        // text stays even if that load ends in a message or an error.
        if (auto view = ViewOf(self)) view->html = Arg<std::string>(args, 0);
        Load(self, Arg<std::string>(args, 1));
        return {};
    });
    method("EvaluateJS", [](JavaObject& self, const JavaArguments& args) -> JavaValue {
        Run(self, Arg<std::string>(args, 0));
        return {};
    });
    method("EvaluateJSWithEngineCallback", [](JavaObject& self, const JavaArguments& args) -> JavaValue {
        std::string result = Run(self, Arg<std::string>(args, 0));
        std::string objectName = Arg<std::string>(args, 1), methodName = Arg<std::string>(args, 2);
        // An empty result is still posted; only a missing view, object name or method name stops
        // the answer.
        auto view = ViewOf(self);
        if (view && !objectName.empty() && !methodName.empty())
            engine::ObjectMessage::Post(std::move(objectName), std::move(methodName), std::move(result),
                                        WhileAlive(*view));
        return {};
    });
    method("GoBack", [](JavaObject& self, const JavaArguments&) -> JavaValue {
        Move(self, -1);
        return {};
    });
    method("GoForward", [](JavaObject& self, const JavaArguments&) -> JavaValue {
        Move(self, 1);
        return {};
    });
    method("Destroy", [](JavaObject& self, const JavaArguments&) -> JavaValue {
        // A second call finds no view and just writes the same two fields again.
        if (auto view = ViewOf(self)) {
            view->destroyed = true;
            view->java = nullptr;
        }
        self.fields["canGoBack"] = false;
        self.fields["canGoForward"] = false;
        return {};
    });
}
}  // namespace

namespace {
// The visible view as the device would draw it over the game, inside its margins: the page's
// title, its texts and its links, on the page's white.
std::vector<engine::render::Compositor::NativeView> DrawnViews() {
    using Compositor = engine::render::Compositor;
    auto view = WebView::Current();
    // Only the newest live view counts: if it is hidden, nothing is drawn, even when an older one
    // is visible.
    if (!view || !view->visible) return {};
    const int width = engine::Device::Width(), height = engine::Device::Height();
    const int* m = view->margins;  // left, top, right, bottom
    Compositor::NativeView drawn;
    // The second value is the bottom margin, so the rectangle is placed from the bottom edge. On a
    // 1000 by 2000 screen, margins 0, 100, 0, 200 give 0, 200, 1000, 1700.
    drawn.rect = {static_cast<float>(m[0]), static_cast<float>(m[3]), static_cast<float>(width - m[0] - m[2]),
                  static_cast<float>(height - m[1] - m[3])};
    const std::string address = view->Address();
    const WebView::Page* page = WebView::PageAt(address);
    drawn.lines.push_back(
        {page && !page->title.empty() ? page->title : "Web page", 48, {0.1f, 0.1f, 0.12f, 1}, true});
    if (page)
        for (const std::string& text : page->texts)
            drawn.lines.push_back({text, 30, {0.2f, 0.2f, 0.24f, 1}, false});
    if (page)
        for (const WebView::Link& link : page->links)
            drawn.lines.push_back({link.label, 36, {0.1f, 0.3f, 0.75f, 1}, false});
    return {drawn};
}
}  // namespace

void WebView::Install() {
    engine::render::Compositor::SetNativeLayer(DrawnViews);
    JavaBridge::DefineClass(InterfaceClass);
    JavaBridge::DefineMethod(InterfaceClass, "<init>",
                             [](JavaObject& self, const JavaArguments& args) -> JavaValue {
                                 self.fields[ObjectNameField] = Arg<std::string>(args, 0);
                                 return {};
                             });
    DefineView(PluginClass);
    DefineView(WrapperClass);
}

// Present from the start, as the publisher's classes are in the application package.
[[maybe_unused]] const bool installedAtStart = (WebView::Install(), true);

void WebView::SetPage(std::string addressPrefix, Page page) {
    S().pages[std::move(addressPrefix)] = std::move(page);
}

const WebView::Page* WebView::PageAt(const std::string& address) {
    const Page* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [prefix, page] : S().pages)
        if (address.starts_with(prefix) && (!best || prefix.size() > bestLength)) {
            best = &page;
            bestLength = prefix.size();
        }
    return best;
}

void WebView::SetError(std::string address, std::string error) {
    // Errors are looked up by the exact address, unlike pages, which match by prefix.
    S().errors[std::move(address)] = std::move(error);
}

void WebView::SetScriptResult(std::string script, std::string result) {
    S().results[std::move(script)] = std::move(result);
}

std::vector<std::shared_ptr<WebView::View>> WebView::LiveViews() {
    std::vector<std::shared_ptr<View>> out;
    for (const auto& view : S().views)
        if (!view->destroyed) out.push_back(view);
    return out;
}

std::vector<std::shared_ptr<WebView::View>> WebView::AllViews() {
    return S().views;
}

std::shared_ptr<WebView::View> WebView::Current() {
    auto live = LiveViews();
    return live.empty() ? nullptr : live.back();
}

void WebView::Follow(View& view, const std::string& address) {
    // Load works from the Java object, because the id and the canGoBack and canGoForward fields
    // live there.
    if (view.destroyed || !view.java) return;
    Load(*view.java, address);
}

void WebView::ResetForTests() {
    // Emptying the view list makes ids start at 0 again.
    S() = State{};
    Install();
}

}  // namespace platform

namespace {
const engine::RunReset runReset("platform::WebView", engine::ResetStage::Platform,
                                &platform::WebView::ResetForTests);
}  // namespace
