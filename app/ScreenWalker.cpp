#include "app/ScreenWalker.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "app/Covers.h"
#include "app/Titles.h"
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
#include "engine/Time.h"
#include "engine/Toggle.h"
#include "platform/webview/WebView.h"
#include "story/UI_Dialogue.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/CountdownLabel.h"
#include "ui/toolkit/DoubleTapTarget.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/ReadingMark.h"
#include "ui/toolkit/SafeAreaInverter.h"
#include "ui/toolkit/ToggleWidget.h"

namespace quendal {

namespace {
constexpr uint64_t kWebViewScreenId = std::numeric_limits<uint64_t>::max() - 1;

// What a screen's own audio source plays, by the track's title ("Playing: Harbour Waltz"); empty when silent.
std::string MusicState(const engine::AudioSource* source) {
    if (!source || !source->isActiveAndEnabled() || !source->clip) return {};
    if (source->isPlaying()) return titles::Playing(source->clip->name);
    if (source->isPaused()) return titles::Paused(source->clip->name);
    return {};
}

// True when a tap on the object itself would reach a click handler on it.
bool TakesPlainTaps(const engine::GameObject* go) {
    for (auto* behaviour : go->GetComponents<engine::Behaviour>())
        if (dynamic_cast<engine::IPointerClickHandler*>(behaviour) && behaviour->isActiveAndEnabled())
            return true;
    return false;
}

// The interface's own art (a skin, an icon, a pin, the spinner), as its builder names it, which
// says nothing a player would name.
bool InterfaceArt(const engine::Sprite& sprite) {
    return sprite.name.starts_with("UI/");
}

// A label that counts time down (a countdown's, a banner's time left, the early-bird offer's):
// its text moves every second while what it says of its screen does not.
bool CountsDown(const engine::GameObject* go) {
    return go->GetComponent<CountdownLabel>() != nullptr;
}

// True when a tap on the object counts towards a double tap that opens something (an image's
// zoom): one tap alone does nothing.
bool TakesDoubleTaps(const engine::GameObject* go) {
    for (auto* component : go->GetComponents<engine::Component>())
        if (const auto* target = dynamic_cast<const IDoubleTapTarget*>(component);
            target && target->OpensOnDoubleTap())
            return true;
    return false;
}

// What a builder marked the object as, for a reader of the screens; none when unmarked.
std::optional<ReadingMark::Kind> MarkedAs(const engine::GameObject* go) {
    const auto* mark = go->GetComponent<ReadingMark>();
    return mark ? std::optional(mark->kind) : std::nullopt;
}

// A translucent colour panel over the whole screen that takes taps: a popup's dim. A nearly
// opaque one is a page's backing, not a dim. One sized to the whole screen by its own component
// counts from the frame its popup shows, before that component's first update.
bool IsDim(const engine::Image& image, const engine::RectTransform& rect) {
    if (PanelCover(image) != CoverKind::Dims) return false;
    if (rect.GetComponent<SafeAreaInverter>()) return true;
    const engine::Rect box = engine::RectTransformUtility::PixelRect(rect);
    return box.x <= 0 && box.y <= 0 && box.x + box.width >= static_cast<float>(engine::Device::Width()) &&
           box.y + box.height >= static_cast<float>(engine::Device::Height());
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

// What a screen's role says of the objects below it, down to the next screen.
struct Below {
    bool sharedDim = false;  // the shared dim: its dim covers nothing
    bool backdrop = false;   // pictures behind a screen: scenery, not listed
};

// One walk of the screens: what it reads goes into the walker's watch.
struct Reader {
    ScreenWalker::Watch& seen;
    std::vector<ScreenView> screens;
    // Per screen, the rows open where the walk is: the path of their places, each in the parts
    // of the one before, from the screen's own parts.
    std::vector<std::vector<size_t>> rows;
    // Per screen, the box of the opaque panel the screen is, if it is one: a control beneath the
    // opaque panel of a later part of the same screen (the consent details over its switches, a
    // slideshow over the album's tiles) is hidden and out of a finger's reach.
    std::vector<std::optional<engine::Rect>> opaque;
    // The story's loading panel, drawn over every story screen: it covers what lies beneath it
    // in any screen.
    std::optional<size_t> loadingPanel;
    // The screens met that cover others by their role, shown or not (Covers.h).
    std::vector<engine::Ref<KorvUI>> covers;

    // The box of the screen's own panel when it is an opaque colour panel that takes taps.
    std::optional<engine::Rect> OpaquePanel(const engine::GameObject* go) {
        const auto* image = go->GetComponent<engine::Image>();
        const auto* rect = go->GetComponent<engine::RectTransform>();
        if (!image || !rect || !image->enabled()) return std::nullopt;
        // From its first frame up, as a popup's dim: a fade-in already takes the taps.
        const bool opaquePanel = seen([image] { return PanelCover(*image) == CoverKind::Opaque; });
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

    // Where the parts of screen `index` go now: into its innermost open row, else the screen.
    std::vector<ScreenPart>& PartsOf(size_t index) {
        rows.resize(screens.size());
        std::vector<ScreenPart>* parts = &screens[index].parts;
        for (size_t at : rows[index]) parts = &(*parts)[at].parts;
        return *parts;
    }

    void Add(size_t index, ScreenPart part) { PartsOf(index).push_back(std::move(part)); }

    // The box of the first part a screen shows: where a reading by place puts it.
    void Place(size_t index, const engine::GameObject* go) {
        ScreenView& view = screens[index];
        if (view.place) return;
        if (const auto* rect = go->GetComponent<engine::RectTransform>())
            view.place = engine::RectTransformUtility::PixelRect(*rect);
    }

    void AddText(size_t index, std::string text, const engine::GameObject* go, bool countsDown = false) {
        Place(index, go);
        ScreenPart part;
        part.text = std::move(text);
        part.countsDown = countsDown;
        part.spot = Spot(go);
        Add(index, std::move(part));
    }

    // A numbered entry of screen `index`, in its place among the parts.
    void AddControl(size_t index, ScreenControl control) {
        ScreenView& view = screens[index];
        ScreenPart part;
        part.kind = ScreenPart::Kind::Control;
        part.control = view.controls.size();
        view.controls.push_back(std::move(control));
        Add(index, std::move(part));
    }

    void OpenRow(size_t index) {
        ScreenPart row;
        row.kind = ScreenPart::Kind::Row;
        std::vector<ScreenPart>& parts = PartsOf(index);
        parts.push_back(std::move(row));
        rows[index].push_back(parts.size() - 1);
    }

    // Closes the innermost open row; one that showed nothing is left out.
    void CloseRow(size_t index) {
        rows[index].pop_back();
        std::vector<ScreenPart>& parts = PartsOf(index);
        if (!parts.empty() && parts.back().kind == ScreenPart::Kind::Row && parts.back().parts.empty())
            parts.pop_back();
    }

    bool InRow(size_t index) {
        rows.resize(screens.size());
        return !rows[index].empty();
    }

    // An opaque plate of a row (a save's badge) hides the texts and marks the row drew before it
    // where it lies: a badge drawn over another in its place is the one a player reads.
    void HideUnderAPlate(size_t index, const engine::GameObject* go) {
        const auto* rect = go->GetComponent<engine::RectTransform>();
        if (!rect || !OpaquePart(go)) return;
        const engine::Rect box = engine::RectTransformUtility::PixelRect(*rect);
        std::erase_if(PartsOf(index), [&box](const ScreenPart& p) {
            return (p.kind == ScreenPart::Kind::Text || p.kind == ScreenPart::Kind::Mark) && p.spot &&
                   Inside(box, *p.spot);
        });
    }

    // Leaves out every screen drawn beneath the story's loading panel while it is up and opaque:
    // it covers the whole screen, so what lies under it is neither seen nor tapped (a popup
    // opened beneath it is met once the panel goes).
    void DropScreensUnderTheLoadingPanel() {
        if (!loadingPanel || *loadingPanel >= opaque.size() || !opaque[*loadingPanel]) return;
        const auto under = static_cast<std::ptrdiff_t>(*loadingPanel);
        screens.erase(screens.begin(), screens.begin() + under);
        opaque.erase(opaque.begin(), opaque.begin() + under);
        loadingPanel = 0;
    }

    // Leaves out the controls and texts beneath the opaque panel of a part of the same screen
    // drawn after them: hidden, and out of a finger's reach.
    void DropPartsUnderOpaqueParts() {
        opaque.resize(screens.size());
        for (size_t i = 0; i < screens.size(); ++i) {
            ScreenView& view = screens[i];
            auto hidden = [&](const std::optional<std::pair<float, float>>& spot) {
                for (size_t j = i + 1; spot && j < screens.size(); ++j)
                    if (opaque[j] && screens[j].Outermost() == view.Outermost() && Inside(*opaque[j], *spot))
                        return true;
                return false;
            };
            for (size_t k = view.controls.size(); k-- > 0;)
                if (hidden(view.controls[k].spot)) DropControl(view, k);
            std::function<void(std::vector<ScreenPart>&)> dropTexts = [&](std::vector<ScreenPart>& parts) {
                std::erase_if(parts, [&](const ScreenPart& p) {
                    return (p.kind == ScreenPart::Kind::Text || p.kind == ScreenPart::Kind::Mark) &&
                           hidden(p.spot);
                });
                for (ScreenPart& part : parts) dropTexts(part.parts);
                // A row whose words and controls are hidden says nothing: its pin is said of them.
                std::erase_if(parts, [](const ScreenPart& p) {
                    return p.kind == ScreenPart::Kind::Row &&
                           std::all_of(p.parts.begin(), p.parts.end(), [](const ScreenPart& in) {
                               return in.kind == ScreenPart::Kind::Mark;
                           });
                });
            };
            dropTexts(view.parts);
        }
    }

    // Takes entry `k` out of the view, with its part.
    static void DropControl(ScreenView& view, size_t k) {
        view.controls.erase(view.controls.begin() + static_cast<std::ptrdiff_t>(k));
        std::function<void(std::vector<ScreenPart>&)> drop = [&](std::vector<ScreenPart>& parts) {
            std::erase_if(parts, [k](const ScreenPart& p) {
                return p.kind == ScreenPart::Kind::Control && p.control == k;
            });
            for (ScreenPart& part : parts) {
                if (part.kind == ScreenPart::Kind::Control && part.control > k) --part.control;
                drop(part.parts);
            }
        };
        drop(view.parts);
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
        return sprite && !InterfaceArt(*sprite) ? titles::Picture(sprite->name) : std::string();
    }

    // The object is an opaque colour panel that takes taps (PanelCover).
    bool OpaquePart(const engine::GameObject* go) {
        const auto* image = go->GetComponent<engine::Image>();
        if (!image || !image->enabled()) return false;
        return seen([image] { return PanelCover(*image) == CoverKind::Opaque; });
    }

    bool Dims(const engine::GameObject* go) {
        const auto* image = go->GetComponent<engine::Image>();
        const auto* rect = go->GetComponent<engine::RectTransform>();
        if (!image || !rect || !image->enabled()) return false;
        return seen([image, rect] { return IsDim(*image, *rect); });
    }

    // Counters (a screen of that role) still running towards their values.
    bool CountersSettling(const KorvUI* screen) {
        if (screen->Role() != KorvUI::ScreenRole::Counters) return false;
        return seen([screen] { return screen->CountersSettling(); });
    }

    // A shown screen's controls still coming in. They start coming as it shows, which the walk
    // notices by itself: only their arrival is watched.
    bool ControlsArriving(const KorvUI* screen) {
        if (!screen->ControlsArriving()) return false;
        seen.Check([screen] { return screen->ControlsArriving(); });
        return true;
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
        // A mark drawn on it says its words while it shows (a row lit as the last opened).
        for (auto* mark : control->gameObject()->GetComponentsInChildren<ReadingMark>())
            if (mark->kind == ReadingMark::Kind::Mark && !mark->words.empty() &&
                seen([mark] { return engine::CanvasGroup::GroupAlpha(mark->gameObject()) > 0; }))
                caption += " (" + mark->words + ")";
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

    // The dialogue box as one story view, read through what the box tells of itself; its boxes
    // are not listed as screens. Which of its parts are up is watched in one reading.
    ScreenView StoryView(const UI_Dialogue& dialogue) {
        ScreenView view;
        view.story = true;
        view.id = dialogue.gameObject()->GetInstanceID();
        view.name = "story";
        const UI_Dialogue* box = &dialogue;
        const UI_Dialogue::ShownParts parts = seen([box] { return box->Shown(); });
        view.speaker = Visible(parts.speaker);
        if (parts.main) {
            view.text = Visible(parts.main);
            view.fullText =
                std::string(engine::Trim(engine::RichText::VisibleText(seen.Text(box->FullText()))));
            view.tap = dialogue.TapArea();
        }
        view.textDone = parts.typewriterDone;
        if (parts.choices) {
            for (engine::Button* button : dialogue.ChoiceButtons()) {
                ScreenControl choice;
                choice.control = button;
                choice.label = ButtonLabel(button);
                view.controls.push_back(std::move(choice));
            }
            // The whole seconds left, so a running timer changes the view once a second.
            if (parts.choiceSecondsLeft >= 0)
                view.timer = "(" + std::to_string(parts.choiceSecondsLeft) + " s left)";
        }
        if (parts.input) ReadInputBox(dialogue, *parts.input, view);
        return view;
    }

    // The input box: its field, the box's own words over it as the prompt, and its Confirm,
    // numbered as the choices are.
    void ReadInputBox(const UI_Dialogue& dialogue, engine::InputField& field, ScreenView& view) {
        view.input = &field;
        seen.Text(field.text());
        for (const engine::RichText* label : dialogue.InputBoxWords())
            if (std::string text = Visible(label); !text.empty()) {
                view.inputPrompt = std::move(text);
                break;
            }
        for (engine::Button* button : dialogue.InputBoxButtons()) {
            ScreenControl confirm;
            confirm.kind = ScreenControl::Kind::Confirm;
            confirm.control = button;
            confirm.label = ButtonLabel(button);
            view.controls.push_back(std::move(confirm));
        }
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
        const auto* screen = go->GetComponent<KorvUI>();
        if (screen && screen->Role() == KorvUI::ScreenRole::DialogueBox) return;
        inScreen = inScreen || screen != nullptr;
        for (engine::Transform* child : go->transform()->children())
            DrawRoots(child->gameObject(), roots, inScreen);
    }

    // Walks an object and what lies below it: a screen opens a view of its own, any other object
    // adds what it shows to the view of the screen it lies in (`current`, -1 outside every screen).
    // The screens opened below a layout read by place are marked as its.
    void Visit(engine::GameObject* go, int current, Below below = {}, bool root = true) {
        if (MarkedAs(go) != ReadingMark::Kind::ByPlace) return VisitObject(go, current, below, root);
        const size_t from = screens.size();
        VisitObject(go, current, below, root);
        for (size_t i = from; i < screens.size(); ++i)
            if (!screens[i].byPlace) screens[i].byPlace = go->GetInstanceID();
    }

    void VisitObject(engine::GameObject* go, int current, Below below, bool root) {
        if (!go->activeSelf()) return;
        // Walked at its own order.
        if (!root && (current < 0 ? DrawnApart(go) : ScreenDrawnApart(go))) return;
        const std::optional<ReadingMark::Kind> marked = MarkedAs(go);
        const bool row = current >= 0 && marked == ReadingMark::Kind::Row;
        if (auto* screen = go->GetComponent<KorvUI>()) {
            if (IsCover(*screen)) covers.emplace_back(screen);
            if (screen->Role() == KorvUI::ScreenRole::DialogueBox) {
                if (const auto* dialogue = dynamic_cast<const UI_Dialogue*>(screen);
                    dialogue && Shown(screen))
                    screens.push_back(StoryView(*dialogue));
                return;
            }
            // Counters whose labels are those of the screen around them (the shop's): that
            // screen rests with them, so it is not listed again at each count.
            if (current >= 0) {
                ScreenView& around = screens[static_cast<size_t>(current)];
                around.settling = CountersSettling(screen) || around.settling;
            }
            if (!Shown(screen)) return;
            // A screen that lies in a row (a row's mark, its sign-in) is read into the row; one
            // that is an opaque panel over the row (a locked tile's explanation) stays a part of
            // its own, which hides what it lies over. A screen that is a row is one of its own,
            // read as the row.
            const bool intoRow = !row && current >= 0 && InRow(static_cast<size_t>(current)) &&
                                 (marked == ReadingMark::Kind::Mark || !OpaquePart(go));
            if (!intoRow) {
                current = OpenView(go, *screen, current);
                below = {screen->Role() == KorvUI::ScreenRole::SharedDim,
                         screen->Role() == KorvUI::ScreenRole::Backdrop};
            }
        } else if (current >= 0 && FadedOut(go)) {
            return;
        }
        if (current < 0) {
            for (engine::Transform* child : go->transform()->children())
                Visit(child->gameObject(), current, below, false);
            return;
        }
        const auto index = static_cast<size_t>(current);
        if (row) OpenRow(index);
        if (marked == ReadingMark::Kind::Mark) {
            // What it says: its own words, else what it shows (a pin's "New").
            ScreenPart mark;
            mark.kind = ScreenPart::Kind::Mark;
            mark.text = go->GetComponent<ReadingMark>()->words;
            mark.spot = Spot(go);
            Place(index, go);
            for (auto* label : go->GetComponentsInChildren<engine::RichText>())
                if (std::string shown = Visible(label); mark.text.empty() && !shown.empty())
                    mark.text = OneLine(shown);
            if (!mark.text.empty()) Add(index, std::move(mark));
            if (row) CloseRow(index);
            return;
        }
        if (!row && InRow(index)) HideUnderAPlate(index, go);
        // The labels below a control are its own.
        if (!ReadObject(go, index, below, marked == ReadingMark::Kind::Title))
            for (engine::Transform* child : go->transform()->children())
                Visit(child->gameObject(), current, below, false);
        if (row) CloseRow(index);
    }

    // A canvas group at alpha 0 inside a screen hides its part.
    bool FadedOut(const engine::GameObject* go) {
        auto* group = go->GetComponent<engine::CanvasGroup>();
        return group && group->enabled() && seen([group] { return group->alpha <= 0; });
    }

    // A shown screen's view, read from its role and what it tells of its state; returns its index.
    int OpenView(engine::GameObject* go, const KorvUI& screen, int current) {
        ScreenView view;
        view.id = go->GetInstanceID();
        view.name = go->name();
        view.backKeyPending = screen._registerBackButtonOnShowHide;
        if (current >= 0) view.within = screens[static_cast<size_t>(current)].Outermost();
        view.settling = CountersSettling(&screen);
        view.compact = screen.Role() == KorvUI::ScreenRole::Counters;
        view.arriving = ControlsArriving(&screen);
        // Bars shown beside whatever plays: the energy header, the offer button beside it and
        // a test build's debug bar (its menu button and the autobot switch) over the dialogue
        // box. An empty line meant for the screen beneath must never press them.
        view.numbersOnly = view.compact || InSideBar(go);
        screens.push_back(std::move(view));
        opaque.resize(screens.size());
        opaque.back() = OpaquePanel(go);
        if (HidesFromTheListing(screen, opaque.back().has_value())) loadingPanel = screens.size() - 1;
        return static_cast<int>(screens.size()) - 1;
    }

    // The object is a side bar's screen, or lies in one.
    static bool InSideBar(const engine::GameObject* go) {
        for (const engine::Transform* t = go->transform(); t; t = t->parent())
            if (const auto* ui = t->gameObject()->GetComponent<KorvUI>();
                ui && ui->Role() == KorvUI::ScreenRole::SideBar)
                return true;
        return false;
    }

    // Adds what an object inside a screen shows to its view; true when the object is a control,
    // whose labels are its own.
    bool ReadObject(engine::GameObject* go, size_t index, Below below, bool title) {
        ScreenView& view = screens[index];
        // The shared dim is left out: it follows its popups a poll behind, and they cover
        // through the answers they put on the back-key stack.
        view.dims = view.dims || (!below.sharedDim && Dims(go));
        if (ReadControl(go, index)) return true;
        if (auto* input = go->GetComponent<engine::InputField>(); input && input->enabled() && !view.input) {
            view.input = input;
            seen.Text(input->text());
        }
        std::string text = Visible(go->GetComponent<engine::RichText>());
        if (!text.empty()) {
            // Its first title heads the screen; any other reads as a text.
            const bool heads = title && !HasTitle(view.parts);
            AddText(index, std::move(text), go, CountsDown(go));
            if (heads) PartsOf(index).back().kind = ScreenPart::Kind::Title;
        }
        std::string image = below.backdrop ? std::string() : ImageName(go->GetComponent<engine::Image>());
        if (!image.empty()) AddText(index, "[image: " + image + "]", go);
        // Read again at each check: a track change moves neither the objects nor a text.
        const engine::AudioSource* source = go->GetComponent<engine::AudioSource>();
        std::string music = source ? seen([source] { return MusicState(source); }) : std::string();
        if (!music.empty()) AddText(index, "[" + music + "]", go);
        return false;
    }

    // A button, a switch or a plain object a finger taps, numbered in the view of screen `index`;
    // false when the object is none of them.
    bool ReadControl(engine::GameObject* go, size_t index) {
        ScreenControl control;
        control.spot = Spot(go);
        control.doubleTap = TakesDoubleTaps(go);
        if (auto* button = go->GetComponent<engine::Button>(); button && button->enabled()) {
            control.control = button;
            control.label = SwitchMark(go) + ButtonLabel(button);
        } else if (auto* toggle = go->GetComponent<engine::Toggle>(); toggle && toggle->enabled()) {
            control.control = toggle;
            // A switch as drawn: one that draws no mark of its state reads as the button it looks.
            if (!toggle->graphic) {
                control.label = ButtonLabel(toggle);
            } else {
                const bool on = seen([toggle] { return toggle->isOn(); });
                control.label = std::string(on ? "[x] " : "[ ] ") + ButtonLabel(toggle, true);
            }
        } else if (TakesPlainTaps(go)) {
            // A plain object a finger taps (a logo with a secret rhythm): numbered like a
            // button, and its labels are its own.
            control.kind = ScreenControl::Kind::Tap;
            control.object = go;
            control.label = TapLabel(go);
        } else {
            return false;
        }
        // A key of its own for the whole play, out of the running numbering.
        if (const auto* mark = go->GetComponent<ReadingMark>();
            mark && mark->kind == ReadingMark::Kind::Key && !mark->words.empty())
            control.key = mark->words[0];
        Place(index, go);
        AddControl(index, std::move(control));
        return true;
    }

    static bool HasTitle(const std::vector<ScreenPart>& parts) {
        return std::any_of(parts.begin(), parts.end(), [](const ScreenPart& p) {
            return p.kind == ScreenPart::Kind::Title ||
                   (p.kind == ScreenPart::Kind::Row && HasTitle(p.parts));
        });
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

    // The visible web view as one screen: page title, its texts, its links, the bar's buttons.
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
        ScreenPart title;
        title.kind = ScreenPart::Kind::Title;
        title.text = page && !page->title.empty() ? page->title : "Web page";
        screen.parts.push_back(std::move(title));
        if (page)
            for (const std::string& text : page->texts) {
                ScreenPart said;
                said.text = text;
                screen.parts.push_back(std::move(said));
            }
        auto add = [&screen](ScreenControl control) {
            ScreenPart part;
            part.kind = ScreenPart::Kind::Control;
            part.control = screen.controls.size();
            screen.controls.push_back(std::move(control));
            screen.parts.push_back(std::move(part));
        };
        if (page)
            for (const auto& link : page->links) {
                ScreenControl entry;
                entry.kind = ScreenControl::Kind::Link;
                entry.label = link.label;
                entry.address = link.address;
                add(std::move(entry));
            }
        // The controls the game lays beside the view (the ticket view's bar): those of the object
        // the view reports to.
        if (engine::GameObject* owner = engine::GameObject::Find(view->objectName))
            for (auto* button : owner->GetComponentsInChildren<engine::Button>()) {
                ScreenControl entry;
                entry.control = button;
                entry.label = ButtonLabel(button);
                add(std::move(entry));
            }
        return screen;
    }
};

// Puts the screens of each layout read by place (ReadingMark::ByPlace) in the order its picture
// reads: line by line from the top, each line from the left. A screen's place is its first
// part's box; one whose middle lies above the foot of a line's topmost screen is on that line.
// Those in reach are ordered apart from the covered ones, and a screen with nothing placed keeps
// its slot.
void OrderByPlace(std::vector<ScreenView>& screens) {
    auto top = [&screens](size_t i) { return screens[i].place->y + screens[i].place->height; };
    for (size_t from = 0, to = 0; from < screens.size(); from = to) {
        const ScreenView& first = screens[from];
        for (to = from + 1; to < screens.size() && screens[to].byPlace == first.byPlace &&
                            screens[to].covered == first.covered;
             ++to) {
        }
        if (!first.byPlace) continue;
        std::vector<size_t> slots;
        for (size_t i = from; i < to; ++i)
            if (screens[i].place) slots.push_back(i);
        std::vector<size_t> order = slots;
        std::stable_sort(order.begin(), order.end(), [&top](size_t a, size_t b) { return top(a) > top(b); });
        for (auto line = order.begin(); line != order.end();) {
            const float foot = screens[*line].place->y;
            const auto end = std::find_if(line + 1, order.end(), [&screens, foot](size_t i) {
                return screens[i].place->y + screens[i].place->height / 2 < foot;
            });
            std::stable_sort(line, end, [&screens](size_t a, size_t b) {
                return screens[a].place->x < screens[b].place->x;
            });
            line = end;
        }
        std::vector<ScreenView> read;
        for (size_t i : order) read.push_back(std::move(screens[i]));
        for (size_t k = 0; k < slots.size(); ++k) screens[slots[k]] = std::move(read[k]);
    }
}
}  // namespace

bool ScreenWalker::Watch::Unchanged() const {
    return std::all_of(_texts.begin(), _texts.end(), [](const auto& t) { return *t.first == t.second; }) &&
           std::all_of(_checks.begin(), _checks.end(), [](const auto& check) { return check(); });
}

bool ScreenWalker::HiddenFromAPicture(int order) const {
    return std::any_of(_covers.begin(), _covers.end(), [order](const engine::Ref<KorvUI>& cover) {
        return cover && HidesFromAPicture(*cover, order);
    });
}

bool ObjectsChangedSince(uint64_t& lookedAt) {
    if (lookedAt == engine::Object::ChangeCount()) return false;
    lookedAt = engine::Object::ChangeCount();
    return true;
}

void ScreenWalker::HoldWhileArriving(std::vector<ScreenView>& screens) {
    std::set<uint64_t> arriving;
    for (const ScreenView& view : screens)
        if (view.arriving) arriving.insert(view.Outermost());
    const float now = engine::Time::unscaledTime;
    std::erase_if(_arrivingSince, [&arriving](const auto& entry) { return !arriving.count(entry.first); });
    float until = std::numeric_limits<float>::max();
    for (ScreenView& view : screens) {
        if (!arriving.count(view.Outermost())) continue;
        const float deadline = _arrivingSince.try_emplace(view.Outermost(), now).first->second + ArrivalLimit;
        view.arriving = now < deadline;
        if (view.arriving) until = std::min(until, deadline);
    }
    // Walked again when the first hold runs out, though nothing else changed.
    if (until < std::numeric_limits<float>::max())
        _watch.Check([until] { return engine::Time::unscaledTime < until; });
}

const std::vector<ScreenView>& ScreenWalker::Collect() {
    if (_changes == engine::Object::ChangeCount() && _watch.Unchanged()) return _views;
    _watch.Clear();
    Reader reader{_watch, {}, {}, {}, {}, {}};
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
    reader.DropPartsUnderOpaqueParts();
    if (auto web = reader.WebViewScreen()) {
        screens.push_back(std::move(*web));
        reachable = screens.size() - 1;
    }
    HoldWhileArriving(screens);
    for (size_t i = 0; i < screens.size(); ++i) {
        screens[i].covered = i < reachable;
        screens[i].drawn = i;
    }
    OrderByPlace(screens);
    std::vector<ScreenView> shown;
    int next = 1;
    for (ScreenView& view : screens) {
        titles::LeaveOutNamedPictures(view);
        if (view.Empty()) continue;
        if (!view.covered) {
            view.firstButton = next;
            next += view.Numbered();
        }
        shown.push_back(std::move(view));
    }
    _views = std::move(shown);
    _covers = std::move(reader.covers);
    _changes = engine::Object::ChangeCount();
    ++_walk;
    return _views;
}

}  // namespace quendal
