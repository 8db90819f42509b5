#include "app/ScreenWalker.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "debug/UI_DebugMenu.h"
#include "economy/HUDEnergyWidget.h"
#include "economy/UI_Earlybird.h"
#include "engine/AudioSource.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Device.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/RectTransformUtility.h"
#include "engine/Resources.h"
#include "engine/RichText.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "platform/webview/WebView.h"
#include "player/Energie.h"
#include "services/support/HDKTManager.h"
#include "story/UI_Dialogue.h"
#include "story/UI_UnlockedImage.h"
#include "ui/screens/BannerWidget.h"
#include "ui/screens/ClickToZoom.h"
#include "ui/screens/TimerText.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/Chrono.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/PanelLoader.h"
#include "ui/toolkit/SafeAreaInverter.h"
#include "ui/toolkit/ToggleWidget.h"
#include "ui/toolkit/UI_InterfaceBackground.h"

namespace quendal {

namespace {
constexpr uint64_t kWebViewScreenId = std::numeric_limits<uint64_t>::max() - 1;

// What a screen's own audio source plays ("playing: clip", "paused: clip"); empty when silent.
std::string MusicState(const engine::AudioSource* source) {
    if (!source || !source->isActiveAndEnabled() || !source->clip) return {};
    if (source->isPlaying()) return "playing: " + source->clip->name;
    if (source->isPaused()) return "paused: " + source->clip->name;
    return {};
}

// True when a tap on the object itself would reach a click handler on it.
bool TakesPlainTaps(const engine::GameObject* go) {
    for (auto* behaviour : go->GetComponents<engine::Behaviour>())
        if (dynamic_cast<engine::IPointerClickHandler*>(behaviour) && behaviour->isActiveAndEnabled())
            return true;
    return false;
}

// The gained-image card's close button has not come in yet: it fades in after the card's
// animation, and until then the card's only control is its zoom.
bool CloseStillComing(const UI_UnlockedImage* card) {
    const TweenUIBase* close = card->_closeBtnTweener.get();
    if (!close) return false;
    if (!close->gameObject()->activeInHierarchy()) return true;
    const auto* group = close->GetComponent<engine::CanvasGroup>();
    return group && group->alpha <= 0;
}

// The interface's own art (a skin, an icon, a pin, the spinner: the pictures of the content's
// UI folder), which says nothing a player would name.
bool InterfaceArt(const engine::Sprite& sprite) {
    if (sprite.name.starts_with("UI/")) return true;
    return sprite.texture && engine::Resources::ImageExists("Sprites/UI/" + sprite.texture->name);
}

// A label that counts time down (a countdown's, a banner's time left, the early-bird offer's):
// its text moves every second while what it says of its screen does not.
bool CountsDown(const engine::GameObject* go) {
    if (go->GetComponent<Chrono>() || go->GetComponent<TimerText>()) return true;
    const UI_Earlybird* offer = UI_Earlybird::Instance.get();
    return offer && offer->chronoText && offer->chronoText->gameObject() == go;
}

// True when a tap on the object counts towards a double tap that opens something (an image's
// zoom): one tap alone does nothing.
bool TakesDoubleTaps(const engine::GameObject* go) {
    const auto* zoom = go->GetComponent<ClickToZoom>();
    return zoom && zoom->isActiveAndEnabled();
}

// A translucent colour panel over the whole screen that takes taps: a popup's dim. A nearly
// opaque one is a page's backing, not a dim. One sized to the whole screen by its own component
// counts from the frame its popup shows, before that component's first update.
bool IsDim(const engine::Image& image, const engine::RectTransform& rect) {
    if (!image.raycastTarget || (image.sprite && image.sprite->texture)) return false;
    if (image.color.a < 0.2f || image.color.a >= 0.9f) return false;
    if (rect.GetComponent<SafeAreaInverter>()) return true;
    const engine::Rect box = engine::RectTransformUtility::PixelRect(rect);
    return box.x <= 0 && box.y <= 0 && box.x + box.width >= static_cast<float>(engine::Device::Width()) &&
           box.y + box.height >= static_cast<float>(engine::Device::Height());
}

// A text of several lines on one, for a heading.
std::string OneLine(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = engine::Trim(text.substr(0, end));
        if (!line.empty()) out += (out.empty() ? "" : " ") + std::string(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return out;
}

// Where a finger taps an object: the centre of its box, in pixels; none without a box.
std::optional<std::pair<float, float>> Spot(const engine::GameObject* go) {
    const auto* rect = go->GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    const engine::Rect box = engine::RectTransformUtility::PixelRect(*rect);
    return std::pair{box.x + box.width / 2, box.y + box.height / 2};
}

bool Inside(const engine::Rect& box, std::pair<float, float> spot) {
    return spot.first >= box.x && spot.first <= box.x + box.width && spot.second >= box.y &&
           spot.second <= box.y + box.height;
}

// One walk of the screens: what it reads goes into the walker's watch.
struct Reader {
    ScreenWalker::Watch& seen;
    std::vector<ScreenView> screens;
    // Per screen, where its controls are tapped (none for one that has no box), and the box of
    // the opaque panel the screen is, if it is one: a control beneath the opaque panel of a later
    // part of the same screen (the consent details over its switches, a slideshow over the
    // album's tiles) is hidden and out of a finger's reach.
    std::vector<std::vector<std::optional<std::pair<float, float>>>> spots;
    std::vector<std::optional<engine::Rect>> opaque;
    // The story's loading panel, drawn over every story screen: it covers what lies beneath it
    // in any screen.
    std::optional<size_t> loadingPanel;

    // The box of the screen's own panel when it is an opaque colour panel that takes taps.
    std::optional<engine::Rect> OpaquePanel(const engine::GameObject* go) {
        const auto* image = go->GetComponent<engine::Image>();
        const auto* rect = go->GetComponent<engine::RectTransform>();
        if (!image || !rect || !image->enabled()) return std::nullopt;
        // From its first frame up, as a popup's dim: a fade-in already takes the taps.
        const bool opaquePanel = seen([image] {
            return image->raycastTarget && !(image->sprite && image->sprite->texture) &&
                   image->color.a >= 0.9f;
        });
        if (!opaquePanel) return std::nullopt;
        // Drawn only inside the viewports of the scroll views it lies in.
        engine::Rect box = engine::RectTransformUtility::PixelRect(*rect);
        for (const engine::Transform* t = go->transform()->parent(); t; t = t->parent()) {
            const auto* scroll = t->gameObject()->GetComponent<engine::ScrollRect>();
            const engine::RectTransform* port = scroll ? scroll->viewport.get() : nullptr;
            if (!port) continue;
            const engine::Rect view = engine::RectTransformUtility::PixelRect(*port);
            const float left = std::max(box.x, view.x);
            const float bottom = std::max(box.y, view.y);
            const float right = std::min(box.x + box.width, view.x + view.width);
            const float top = std::min(box.y + box.height, view.y + view.height);
            if (right <= left || top <= bottom) return std::nullopt;
            box = {left, bottom, right - left, top - bottom};
        }
        return box;
    }

    void AddSpot(size_t screen, const engine::GameObject* go) {
        spots.resize(screens.size());
        spots[screen].push_back(Spot(go));
    }

    // Leaves out every screen drawn beneath the story's loading panel while it is up and opaque:
    // it covers the whole screen, so what lies under it is neither seen nor tapped (a popup
    // opened beneath it is met once the panel goes).
    void DropScreensUnderTheLoadingPanel() {
        if (!loadingPanel || *loadingPanel >= opaque.size() || !opaque[*loadingPanel]) return;
        const auto under = static_cast<std::ptrdiff_t>(*loadingPanel);
        screens.erase(screens.begin(), screens.begin() + under);
        spots.resize(std::max(spots.size(), *loadingPanel));
        spots.erase(spots.begin(), spots.begin() + under);
        opaque.erase(opaque.begin(), opaque.begin() + under);
        loadingPanel = 0;
    }

    // Leaves out the controls beneath the opaque panel of a part of the same screen drawn after
    // them: hidden, and out of a finger's reach.
    void DropControlsUnderOpaqueParts() {
        spots.resize(screens.size());
        opaque.resize(screens.size());
        for (size_t i = 0; i < screens.size(); ++i) {
            ScreenView& view = screens[i];
            for (size_t k = std::min(spots[i].size(), view.buttons.size()); k-- > 0;) {
                const auto& spot = spots[i][k];
                if (!spot) continue;
                bool hidden = false;
                for (size_t j = i + 1; j < screens.size() && !hidden; ++j)
                    hidden =
                        opaque[j] && screens[j].Outermost() == view.Outermost() && Inside(*opaque[j], *spot);
                if (!hidden) continue;
                const auto at = static_cast<std::ptrdiff_t>(k);
                view.buttons.erase(view.buttons.begin() + at);
                view.buttonLabels.erase(view.buttonLabels.begin() + at);
                if (k < view.plainTaps.size()) view.plainTaps.erase(view.plainTaps.begin() + at);
                if (k < view.doubleTaps.size()) view.doubleTaps.erase(view.doubleTaps.begin() + at);
            }
        }
    }

    // What a reader sees of a label; empty when it shows nothing.
    std::string Visible(const engine::RichText* label) {
        if (!label || !label->isActiveAndEnabled()) return {};
        if (seen([label] { return label->color.a <= 0; })) return {};
        return std::string(engine::Trim(engine::RichText::VisibleText(seen.Text(label->text))));
    }

    // The picture an image shows, named after its resource; empty when it shows none, or only
    // the interface's own art.
    std::string ImageName(const engine::Image* image) {
        if (!image || !image->isActiveAndEnabled()) return {};
        // Held by the watch, so a sprite put in its place never takes its address.
        auto sprite = seen([image] { return image->color.a <= 0 ? nullptr : image->sprite; });
        return sprite && !InterfaceArt(*sprite) ? sprite->name : std::string();
    }

    bool Dims(const engine::GameObject* go) {
        const auto* image = go->GetComponent<engine::Image>();
        const auto* rect = go->GetComponent<engine::RectTransform>();
        if (!image || !rect || !image->enabled()) return false;
        return seen([image, rect] { return IsDim(*image, *rect); });
    }

    // Counting towards their values, or showing none yet: the server's first figures are still
    // to come.
    bool CountersRunning(const HUDEnergyWidget* counters) {
        return seen([counters] {
            const Energie* energy = counters->energyScript.get();
            return !energy || energy->RewardMark() == 0 || !counters->energyReached ||
                   !counters->energyBonusReached;
        });
    }

    bool Shown(const KorvUI* ui) {
        return seen([ui] { return ui->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN; });
    }

    // A control's caption; a greyed-out one says so, since its press would do nothing.
    // Its first label is its caption; what its other labels show (a "New" pin, a tile's count)
    // follows in brackets, as it is drawn on it. A switch's tick (one glyph, neither letter nor
    // digit) is its on mark, which its "[x]" already tells; its other labels (a chapter tile's
    // "0/1") are listed.
    std::string ButtonLabel(engine::Selectable* control, bool isSwitch = false) {
        std::string caption;
        for (auto* label : control->gameObject()->GetComponentsInChildren<engine::RichText>()) {
            std::string text = Visible(label);
            if (text.empty()) continue;
            const bool onMark = engine::Utf16Length(text) == 1 && !engine::IsAsciiLetterOrDigit(text[0]);
            if (caption.empty())
                caption = std::move(text);
            else if (!isSwitch || !onMark)
                caption += " (" + OneLine(text) + ")";
        }
        if (caption.empty()) caption = control->gameObject()->name();
        if (!seen([control] { return control->IsInteractable(); })) caption += " (greyed out)";
        return caption;
    }

    std::string TapLabel(engine::GameObject* go) {
        for (auto* label : go->GetComponentsInChildren<engine::RichText>()) {
            std::string text = Visible(label);
            if (!text.empty()) return text;
        }
        return go->name();
    }

    // A button that flips a screen toolkit switch shows its state like an engine toggle.
    std::string SwitchMark(engine::GameObject* go) {
        auto* widget = go->GetComponent<ToggleWidget>();
        if (!widget) return {};
        return seen([widget] { return widget->IsOn(); }) ? "[x] " : "[ ] ";
    }

    bool IsShown(const KorvUI* ui) { return ui && ui->gameObject()->activeInHierarchy() && Shown(ui); }

    // The dialogue box as one story view; its boxes are read, not listed as screens.
    ScreenView StoryView(UI_Dialogue* dialogue) {
        ScreenView view;
        view.story = true;
        view.id = dialogue->gameObject()->GetInstanceID();
        view.name = "story";
        if (UI_DialogueSubframe* speaker = dialogue->_speakerUI.get(); IsShown(speaker))
            view.speaker = Visible(speaker->_label.get());
        if (UI_DialogueSubframe* main = dialogue->_mainDialogue.get(); IsShown(main)) {
            view.text = Visible(main->_label.get());
            view.fullText =
                std::string(engine::Trim(engine::RichText::VisibleText(seen.Text(dialogue->_rawMainText))));
            if (auto* tap = main->GetComponent<engine::Button>(); tap && tap->enabled()) view.tap = tap;
        }
        view.textDone = seen([dialogue] { return !dialogue->_typeWriterEnabled; });
        if (UI_DialogueSubframeChoice* choice = dialogue->_choiceDialogue.get(); IsShown(choice)) {
            for (auto* button : choice->GetComponentsInChildren<engine::Button>()) {
                if (!button->enabled()) continue;
                view.buttons.emplace_back(button);
                view.buttonLabels.push_back(ButtonLabel(button));
            }
            // The whole seconds left, so a running timer changes the view once a second.
            int left = seen([choice] {
                return choice->_timerRunning ? static_cast<int>(std::ceil(choice->TimeLeft())) : -1;
            });
            if (left >= 0) view.timer = "(" + std::to_string(left) + " s left)";
        }
        if (UI_DialogueSubframeInput* input = dialogue->_inputUI.get(); IsShown(input)) {
            if (auto* field = seen([input] { return input->_inputPro.get(); })) {
                view.input = field;
                seen.Text(field->text());
                // The box's own words over the field, not the field's text or a button's caption.
                for (auto* label : input->GetComponentsInChildren<engine::RichText>()) {
                    if (label->transform()->IsChildOf(field->transform()) ||
                        label->gameObject()->GetComponentInParent<engine::Button>())
                        continue;
                    if (std::string text = Visible(label); !text.empty()) {
                        view.inputPrompt = text;
                        break;
                    }
                }
            }
        }
        return view;
    }

    static void MarkDoubleTap(ScreenView& view, const engine::GameObject* go) {
        if (!TakesDoubleTaps(go)) return;
        view.doubleTaps.resize(view.buttons.size());
        view.doubleTaps.back() = true;
    }

    // A canvas of its own drawing order below a root (the energy header, drawn beneath the dims
    // over the story; a screen's own popup, such as the home's language list, drawn over the
    // rest of its screen): walked at that order.
    static bool DrawnApart(const engine::GameObject* go) {
        const auto* canvas = go->GetComponent<engine::Canvas>();
        return canvas && canvas->overrideSorting && go->transform()->parent();
    }

    // A canvas drawn apart that is a screen of its own, inside another: walked at its order too.
    static bool ScreenDrawnApart(const engine::GameObject* go) {
        return DrawnApart(go) && go->GetComponent<KorvUI>();
    }

    // The objects walked on their own, each with its drawing order: the root, the canvases drawn
    // apart below it outside every screen, and the screens drawn apart inside one.
    void DrawRoots(engine::GameObject* go, std::vector<std::pair<int, engine::GameObject*>>& roots,
                   bool inScreen = false) {
        if (!go->activeSelf()) return;
        if (!go->transform()->parent() || (inScreen ? ScreenDrawnApart(go) : DrawnApart(go)))
            roots.emplace_back(SortingOrder(go), go);
        if (go->GetComponent<UI_Dialogue>()) return;
        inScreen = inScreen || go->GetComponent<KorvUI>() != nullptr;
        for (engine::Transform* child : go->transform()->children())
            DrawRoots(child->gameObject(), roots, inScreen);
    }

    void Visit(engine::GameObject* go, int current, bool shared = false, bool root = true,
               bool backdrop = false) {
        if (!go->activeSelf()) return;
        // Walked at its own order.
        if (!root && (current < 0 ? DrawnApart(go) : ScreenDrawnApart(go))) return;
        if (auto* dialogue = go->GetComponent<UI_Dialogue>()) {
            if (Shown(dialogue)) screens.push_back(StoryView(dialogue));
            return;
        }
        if (auto* screen = go->GetComponent<KorvUI>()) {
            // Counters whose labels are those of the screen around them (the shop's): that
            // screen rests with them, so it is not listed again at each count.
            if (auto* counters = dynamic_cast<HUDEnergyWidget*>(screen); counters && current >= 0) {
                ScreenView& around = screens[static_cast<size_t>(current)];
                around.settling = CountersRunning(counters) || around.settling;
            }
            if (!Shown(screen)) return;
            ScreenView view;
            view.id = go->GetInstanceID();
            view.name = go->name();
            view.backKeyPending = screen->_registerBackButtonOnShowHide;
            if (current >= 0) view.within = screens[static_cast<size_t>(current)].Outermost();
            if (auto* counters = dynamic_cast<HUDEnergyWidget*>(screen)) {
                view.settling = CountersRunning(counters);
                view.compact = true;
            }
            if (auto* card = dynamic_cast<UI_UnlockedImage*>(screen))
                view.arriving = seen([card] { return CloseStillComing(card); });
            // Bars shown beside whatever plays: the energy header, the offer button beside it and
            // a test build's debug bar (its menu button and the autobot switch) over the dialogue
            // box. An empty line meant for the screen beneath must never press them.
            view.numbersOnly = view.compact || view.name == "UI_EarlybirdButton" ||
                               go->GetComponentInParent<UI_DebugMenu>() != nullptr;
            screens.push_back(std::move(view));
            current = static_cast<int>(screens.size()) - 1;
            opaque.resize(screens.size());
            opaque.back() = OpaquePanel(go);
            if (const PanelLoader* loader = PanelLoader::GetInstance(); loader && loader->UI() == screen)
                loadingPanel = screens.size() - 1;
            shared = dynamic_cast<UI_InterfaceBackground*>(screen) != nullptr;
            backdrop = dynamic_cast<BannerWidget*>(screen) != nullptr;
        } else if (current >= 0) {
            if (auto* group = go->GetComponent<engine::CanvasGroup>();
                group && group->enabled() && seen([group] { return group->alpha <= 0; }))
                return;
        }
        if (current >= 0) {
            auto& view = screens[static_cast<size_t>(current)];
            // The shared dim is left out: it follows its popups a poll behind, and they cover
            // through the answers they put on the back-key stack.
            view.dims = view.dims || (!shared && Dims(go));
            if (auto* button = go->GetComponent<engine::Button>(); button && button->enabled()) {
                AddSpot(static_cast<size_t>(current), go);
                view.buttons.emplace_back(button);
                view.buttonLabels.push_back(SwitchMark(go) + ButtonLabel(button));
                MarkDoubleTap(view, go);
                return;  // the labels below a button are its own
            }
            if (auto* toggle = go->GetComponent<engine::Toggle>(); toggle && toggle->enabled()) {
                AddSpot(static_cast<size_t>(current), go);
                view.buttons.emplace_back(toggle);
                const bool on = seen([toggle] { return toggle->isOn(); });
                view.buttonLabels.push_back(std::string(on ? "[x] " : "[ ] ") + ButtonLabel(toggle, true));
                return;
            }
            if (TakesPlainTaps(go)) {
                // A plain object a finger taps (a logo with a secret rhythm): numbered like a
                // button, and its labels are its own.
                AddSpot(static_cast<size_t>(current), go);
                view.buttons.emplace_back();
                view.buttonLabels.push_back(TapLabel(go));
                view.plainTaps.resize(view.buttons.size());
                view.plainTaps.back() = go;
                MarkDoubleTap(view, go);
                return;
            }
            if (auto* input = go->GetComponent<engine::InputField>();
                input && input->enabled() && !view.input) {
                view.input = input;
                seen.Text(input->text());
            }
            std::string text = Visible(go->GetComponent<engine::RichText>());
            if (!text.empty()) {
                if (view.titleLine < 0 && go->name() == "Title")
                    view.titleLine = static_cast<int>(view.lines.size());
                if (CountsDown(go)) view.clockLines.push_back(view.lines.size());
                view.lines.push_back(std::move(text));
            }
            std::string image = backdrop ? std::string() : ImageName(go->GetComponent<engine::Image>());
            if (!image.empty()) view.lines.push_back("[image: " + image + "]");
            // Read again at each check: a track change moves neither the objects nor a text.
            const engine::AudioSource* source = go->GetComponent<engine::AudioSource>();
            std::string music = source ? seen([source] { return MusicState(source); }) : std::string();
            if (!music.empty()) view.lines.push_back("[" + music + "]");
        }
        for (engine::Transform* child : go->transform()->children())
            Visit(child->gameObject(), current, shared, false, backdrop);
    }

    int SortingOrder(engine::GameObject* root) {
        auto* canvas = root->GetComponent<engine::Canvas>();
        return canvas ? seen([canvas] { return canvas->sortingOrder; }) : 0;
    }

    // The shown screen an object belongs to: the nearest one above it or on it. None when the
    // object is inactive or lies in a hidden screen first.
    std::optional<size_t> ScreenOf(const std::vector<ScreenView>& views, engine::GameObject* go) {
        if (!go || !go->activeInHierarchy()) return std::nullopt;
        for (; go; go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr) {
            const uint64_t id = go->GetInstanceID();
            auto view = std::find_if(views.begin(), views.end(), [id](auto& v) { return v.id == id; });
            if (view != views.end()) return static_cast<size_t>(view - views.begin());
            auto* ui = go->GetComponent<KorvUI>();
            if (ui && !Shown(ui)) return std::nullopt;
        }
        return std::nullopt;
    }

    // Where reachable screens begin in drawing order: at the shown screen that took the back key
    // last, the one a full-screen popup or panel registers while it is open: the screen its
    // component names (IBackKeyScreen), else the one its object lies in. Entries bound to hidden
    // screens or to plain callbacks name no screen and are passed over. A screen still
    // settling registers after every entry there now: the last of those comes first.
    size_t FirstReachable(const std::vector<ScreenView>& views) {
        BackButton* stack = BackButton::GetInstance();
        if (!stack) return 0;
        std::vector<engine::Object*> bound;
        for (const auto& entry : stack->List) bound.push_back(entry.BoundObject());
        seen.Check([stack, bound] {
            return std::equal(
                stack->List.begin(), stack->List.end(), bound.begin(), bound.end(),
                [](const auto& entry, engine::Object* object) { return entry.BoundObject() == object; });
        });
        // A shown screen that puts its Hide on the stack once its show has settled, not there yet.
        for (size_t i = views.size(); i-- > 0;) {
            if (!views[i].backKeyPending) continue;
            const uint64_t id = views[i].id;
            const bool registered = std::any_of(bound.begin(), bound.end(), [id](engine::Object* object) {
                auto* component = dynamic_cast<engine::Component*>(object);
                return component && component->gameObject()->GetInstanceID() == id;
            });
            if (!registered) return i;
        }
        for (auto entry = bound.rbegin(); entry != bound.rend(); ++entry) {
            auto* component = dynamic_cast<engine::Component*>(*entry);
            if (!component) continue;
            engine::GameObject* go = component->gameObject();
            // An entry names its screen: the one its component stands for, else its object's.
            if (auto* named = dynamic_cast<IBackKeyScreen*>(component))
                if (KorvUI* screen = named->BackKeyScreen()) go = screen->gameObject();
            if (auto index = ScreenOf(views, go)) return *index;
        }
        return 0;
    }

    // The visible web view as one screen: page title, address, the page's links, the bar's buttons.
    std::optional<ScreenView> WebViewScreen() {
        auto view = platform::WebView::Current();
        const std::string address = view ? view->Address() : std::string();
        const bool visible = view && view->visible;
        seen.Check([view, address, visible] {
            auto now = platform::WebView::Current();
            return now == view && (!now || (now->Address() == address && now->visible == visible));
        });
        if (!visible) return std::nullopt;
        ScreenView screen;
        screen.id = kWebViewScreenId;
        screen.name = "WebView";
        const platform::WebView::Page* page = platform::WebView::PageAt(address);
        screen.lines.push_back(page && !page->title.empty() ? page->title : "Web page");
        screen.titleLine = 0;
        screen.lines.push_back("Address: " + address);
        if (page)
            for (const auto& link : page->links) {
                screen.buttons.emplace_back();
                screen.buttonLabels.push_back(link.label + " (" + link.address + ")");
                screen.links.push_back(link.address);
            }
        for (HDKTManager* manager : engine::GameObject::FindObjectsOfType<HDKTManager>())
            if (manager->navBarInstance)
                for (auto* button : manager->navBarInstance->GetComponentsInChildren<engine::Button>()) {
                    screen.buttons.emplace_back(button);
                    screen.buttonLabels.push_back(ButtonLabel(button));
                    screen.links.emplace_back();
                }
        return screen;
    }
};
}  // namespace

bool ScreenWalker::Watch::Unchanged() const {
    return std::all_of(_texts.begin(), _texts.end(), [](const auto& t) { return *t.first == t.second; }) &&
           std::all_of(_checks.begin(), _checks.end(), [](const auto& check) { return check(); });
}

bool ObjectsChangedSince(uint64_t& lookedAt) {
    if (lookedAt == engine::Object::ChangeCount()) return false;
    lookedAt = engine::Object::ChangeCount();
    return true;
}

std::string ScreenView::InputLine() const {
    std::string ask = OneLine(inputPrompt);
    // The prompt's closing stop gives way to the colon the answer follows.
    while (!ask.empty() && (ask.back() == '.' || ask.back() == ' ')) ask.pop_back();
    if (ask.empty()) ask = "type a line to answer";
    return "  (" + ask + ": " + (input ? input->text() : std::string()) + ")";
}

std::string ScreenView::Render(bool debug, bool steady) const {
    // A countdown's text stands as "(counting down)" in the steady form.
    auto line = [&](size_t i) -> const std::string& {
        static const std::string counting = "(counting down)";
        return steady && std::find(clockLines.begin(), clockLines.end(), i) != clockLines.end() ? counting
                                                                                                : lines[i];
    };
    std::string block;
    if (compact && !debug) {
        if (titleLine >= 0) block = OneLine(lines[static_cast<size_t>(titleLine)]) + ":";
        for (size_t i = 0; i < lines.size(); ++i)
            if (static_cast<int>(i) != titleLine) block += " " + OneLine(line(i));
        for (size_t i = 0; i < buttons.size(); ++i)
            block += "  [" +
                     (covered ? std::string("-") : std::to_string(firstButton + static_cast<int>(i))) + "] " +
                     buttonLabels[i];
        return block + "\n";
    }
    if (debug)
        block = "== " + name + " ==\n";
    else if (titleLine >= 0)
        block = "== " + OneLine(lines[static_cast<size_t>(titleLine)]) + " ==\n";
    if (story) {
        if (!speaker.empty() || !text.empty())
            block += (speaker.empty() ? std::string() : speaker + ": ") + text + "\n";
        if (!timer.empty()) block += timer + "\n";
    }
    for (size_t i = 0; i < lines.size(); ++i)
        if (debug || static_cast<int>(i) != titleLine) block += line(i) + "\n";
    for (size_t i = 0; i < buttons.size(); ++i)
        block += "  [" + (covered ? std::string("-") : std::to_string(firstButton + static_cast<int>(i))) +
                 "] " + buttonLabels[i] + "\n";
    if (input && !covered) block += InputLine() + "\n";
    return block;
}

const std::vector<ScreenView>& ScreenWalker::Collect() {
    if (_changes == engine::Object::ChangeCount() && _watch.Unchanged()) return _views;
    _watch.Clear();
    Reader reader{_watch, {}, {}, {}, {}};
    std::vector<std::pair<int, engine::GameObject*>> roots;
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
        for (auto* root : scene->GetRootGameObjects()) reader.DrawRoots(root, roots);
    std::stable_sort(roots.begin(), roots.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& root : roots) reader.Visit(root.second, -1);
    reader.DropScreensUnderTheLoadingPanel();
    std::vector<ScreenView>& screens = reader.screens;
    size_t reachable = reader.FirstReachable(screens);
    for (size_t i = screens.size(); i-- > reachable;)
        if (screens[i].dims) {
            reachable = i;
            break;
        }
    reader.DropControlsUnderOpaqueParts();
    if (auto web = reader.WebViewScreen()) {
        screens.push_back(std::move(*web));
        reachable = screens.size() - 1;
    }
    std::vector<ScreenView> shown;
    int next = 1;
    for (size_t i = 0; i < screens.size(); ++i) {
        ScreenView& view = screens[i];
        if (view.Empty()) continue;
        view.covered = i < reachable;
        if (!view.covered) {
            view.firstButton = next;
            next += static_cast<int>(view.buttons.size());
        }
        shown.push_back(std::move(view));
    }
    _views = std::move(shown);
    _changes = engine::Object::ChangeCount();
    ++_walk;
    return _views;
}

}  // namespace quendal
