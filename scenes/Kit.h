#pragma once
// The widget kit the scene builders lay every screen out with: one style (text sizes, colours,
// spacing, the button picture), labels and buttons whose text fits its box, panels, the popup
// frame over the dimmed game, lists, tab strips, and placement measured from the edges of the
// parent (a screen's parent is its canvas's safe area), so a builder reads as the screen's
// structure and a style change is made here once.
#include <string>

#include "engine/Delegate.h"
#include "engine/Math.h"
#include "engine/RichText.h"
#include "engine/Texture2D.h"
#include "scenes/SceneObjects.h"

namespace engine {
class Button;
class GameObject;
class Image;
class LayoutGroup;
class RectTransform;
class Toggle;
class Transform;
}  // namespace engine

namespace scenes::kit {

// Text sizes.
inline constexpr float kTitleSize = 52;
inline constexpr float kTextSize = 40;
inline constexpr float kButtonTextSize = 36;
inline constexpr float kSmallTextSize = 30;
inline constexpr float kPinTextSize = 26;
// A line of text is this many times its size high.
inline constexpr float kLineHeight = 1.3f;
// A label may shrink to this share of its size to fit its box rather than be cut.
inline constexpr float kShrinkFloor = 0.6f;

// Spacing: between a screen's edge and what it holds, inside a panel, between stacked widgets.
inline constexpr float kMargin = 40;
inline constexpr float kPadding = 50;
inline constexpr float kSpacing = 28;
// Between the rows of the menu's pages (settings, news, the language list) and the debug tools'
// dense rows.
inline constexpr float kPageRowSpacing = 20;
inline constexpr float kDebugRowSpacing = 6;
// A widget's content (a row's texts and buttons, a header's labels) from the widget's edge.
inline constexpr float kInset = 20;
// The screen's corner buttons (the story's sound button, the home's language button) from the
// corner of the safe area.
inline constexpr engine::Vector2 kCornerInset{30, 30};
// The button picture's rim: what lies on a button (its label, a pin, a mark) keeps this far in
// from its sides and from its top and foot.
inline constexpr engine::Vector2 kRim{24, 8};

// Sizes.
inline constexpr engine::Vector2 kButtonSize{600, 110};
inline constexpr engine::Vector2 kSmallButtonSize{280, 90};
inline constexpr engine::Vector2 kCloseButtonSize{400, 100};
inline constexpr engine::Vector2 kTabSize{230, 96};
inline constexpr float kTabHeight = kTabSize.y;
// The band the story's energy header and sound button take at the top of the safe area: the
// story's full screens start below it.
inline constexpr float kHeaderHeight = 180;
// The story's side menu, along the right edge below the header: what stays in reach while it is
// open (a test build's debug bar) keeps to the left of it.
inline constexpr float kSideMenuWidth = 560;
// The top of the story's speaker tag over the dialogue box's top edge, from the foot of the safe
// area. The tag stands at either end of the box, by the side of the character speaking: what
// stands above the box's ends keeps above it.
inline constexpr float kSpeakerTagTop = 545;

// Colours. The kit owns every colour a builder paints: a screen that needs a shade of its own
// takes a named one from here (and adds it here), never a literal of its own, so the screens stay
// one palette.
// The screens' dark backing: opaque, nothing beneath ghosts through a popup.
inline constexpr engine::Color kPanelColour{0.09f, 0.13f, 0.21f, 1};
// The same, for builders that say a panel over text and pictures must stay opaque.
inline constexpr engine::Color kOpaquePanelColour{kPanelColour.r, kPanelColour.g, kPanelColour.b, 1};
inline constexpr engine::Color kRowColour{0.14f, 0.19f, 0.29f, 1};
inline constexpr engine::Color kDimColour{0, 0, 0, 0.6f};
inline constexpr engine::Color kTextColour{1, 1, 1, 1};
inline constexpr engine::Color kMutedTextColour{0.75f, 0.78f, 0.85f, 1};
// A "New" mark written on the button picture: light enough to read on its blue.
inline constexpr engine::Color kPinColour{1, 0.62f, 0.56f, 1};
// The gold of the button picture's rim.
inline constexpr engine::Color kRimColour{0.85f, 0.64f, 0.16f, 1};
// A dark band under a text that lies over a light backdrop (the home's episode line and credits).
inline constexpr engine::Color kBandColour{kPanelColour.r, kPanelColour.g, kPanelColour.b, 0.9f};
// The story's loading ring, faded in from clear to white.
inline constexpr engine::Color kRingColour{1, 1, 1, 0};
// A light wash over a picture that marks it (the row opened last).
inline constexpr engine::Color kHighlightColour{1, 1, 1, 0.3f};
// Nothing: a widget that takes taps or holds a layout but paints nothing of its own.
inline constexpr engine::Color kClearColour{0, 0, 0, 0};
// The dark behind the story's stage and its loading panel.
inline constexpr engine::Color kBackdropColour{0.05f, 0.06f, 0.09f, 1};
// The black the story fades through between its scenes.
inline constexpr engine::Color kBlackColour{0, 0, 0, 1};
// Behind a picture shown alone (the image viewer): nearly black.
inline constexpr engine::Color kViewerColour{0, 0, 0, 0.92f};
// The story's energy header and the early-bird bar beside it: the stage shows faintly through.
inline constexpr engine::Color kHeaderColour{0.05f, 0.06f, 0.1f, 0.8f};
// The shop's backing, darker than the panels, and its rows, one step lighter on it: the
// kit's row colour would read blue on the shop's near-black.
inline constexpr engine::Color kShopColour{0.08f, 0.08f, 0.12f, 1};
inline constexpr engine::Color kShopRowColour{0.16f, 0.17f, 0.23f, 1};
// The home's loading band over its backdrop, and its gauge.
inline constexpr engine::Color kLoadingColour{0.05f, 0.07f, 0.12f, 0.75f};
inline constexpr engine::Color kGaugeColour{0.4f, 0.75f, 0.45f, 1};
// A switch's mark when on (and a note that an action is done), and when off.
inline constexpr engine::Color kOnColour{0.15f, 0.8f, 0.3f, 1};
inline constexpr engine::Color kOffColour{0.5f, 0.5f, 0.5f, 1};
// The card game's plain faces: a good draw, a bad one, and the cards' backs.
inline constexpr engine::Color32 kGoodCardColour{70, 170, 90, 255};
inline constexpr engine::Color32 kBadCardColour{190, 50, 50, 255};
inline constexpr engine::Color32 kCardBackColour{40, 70, 150, 255};
// A timed choice's bar running out, and the red that pulses under the choices (clear until it
// pulses).
inline constexpr engine::Color kTimerColour{0.95f, 0.77f, 0.06f, 1};
inline constexpr engine::Color kAlarmColour{1, 0, 0, 0};

// A label of `text` (none: written at run time), shrinking to fit its box.
engine::RichText* Label(const std::string& name, engine::Transform* parent, float size,
                        const std::string& text = {},
                        engine::TextAlignmentOptions alignment = engine::TextAlignmentOptions::TopLeft);
// A label of the text key `key`, in the player's language and following a change of it.
engine::RichText* KeyLabel(const std::string& name, engine::Transform* parent, float size,
                           const std::string& key,
                           engine::TextAlignmentOptions alignment = engine::TextAlignmentOptions::TopLeft);

// A screen's title: a label that tells a reader of the screens (the terminal) it heads its
// screen, of `text` or of the text key `key`.
engine::RichText* Title(engine::Transform* parent, float size, const std::string& text = {},
                        engine::TextAlignmentOptions alignment = engine::TextAlignmentOptions::TopLeft);
engine::RichText* KeyTitle(engine::Transform* parent, float size, const std::string& key,
                           engine::TextAlignmentOptions alignment = engine::TextAlignmentOptions::TopLeft);

// A button in the button picture, its label centred over the whole of it.
struct ButtonParts {
    engine::GameObject* go = nullptr;
    engine::Button* button = nullptr;
    engine::RichText* label = nullptr;
};
ButtonParts Button(const std::string& name, engine::Transform* parent, engine::Delegate<void()> onClick = {},
                   const std::string& text = {}, float size = kButtonTextSize);
ButtonParts KeyButton(const std::string& name, engine::Transform* parent, const std::string& key,
                      engine::Delegate<void()> onClick = {}, float size = kButtonTextSize);

// A switch row in the button picture: its caption of the text key `key`, and at its left a box
// that holds a tick while the switch is on. The row is the toggle.
engine::Toggle* Switch(const std::string& name, engine::Transform* parent, const std::string& key);
// The switch's box, `side` square, under `toggle`'s object: a gold rim around a dark inside that
// holds a tick while the toggle is on (the toggle's graphic). Returns the box, to be placed.
engine::GameObject* TickBox(engine::Toggle* toggle, float side);

// An opaque panel in `colour` (the screens' dark backing by default).
engine::GameObject* Panel(const std::string& name, engine::Transform* parent,
                          engine::Color colour = kPanelColour);
// A dim over the whole screen, the safe area's margins included, under what follows it.
engine::GameObject* Dim(engine::Transform* parent);
// Makes `screen` a popup: it covers its parent, a dim over the game beneath, and an opaque
// panel of `size` in its middle, which is returned for the popup's content.
engine::GameObject* PopupFrame(engine::GameObject* screen, engine::Vector2 size);

// Backs `panel`, a popup whose screen object is its panel and holds its content directly: a
// dim over the whole screen and an opaque panel filling it (kOpaquePanelColour), beneath
// everything it holds.
void PopupBacking(engine::GameObject* panel);

// Placement in the parent's rectangle. `fromTop` / `fromBottom` measure from that edge to the
// object's near edge; `x` moves it right of the centre line.
engine::RectTransform* AtTop(engine::GameObject* go, float fromTop, engine::Vector2 size, float x = 0);
engine::RectTransform* AtBottom(engine::GameObject* go, float fromBottom, engine::Vector2 size, float x = 0);
engine::RectTransform* AtCentre(engine::GameObject* go, engine::Vector2 size, engine::Vector2 offset = {});
// Hung from the middle of the parent's left or right edge, `inset` in from it; `y` moves it up.
engine::RectTransform* AtLeft(engine::GameObject* go, float inset, engine::Vector2 size, float y = 0);
engine::RectTransform* AtRight(engine::GameObject* go, float inset, engine::Vector2 size, float y = 0);
// Hung from a corner of the parent, `inset` in from its side (x) and from its top or foot (y).
engine::RectTransform* AtTopLeft(engine::GameObject* go, engine::Vector2 inset, engine::Vector2 size);
engine::RectTransform* AtTopRight(engine::GameObject* go, engine::Vector2 inset, engine::Vector2 size);
engine::RectTransform* AtBottomLeft(engine::GameObject* go, engine::Vector2 inset, engine::Vector2 size);
engine::RectTransform* AtBottomRight(engine::GameObject* go, engine::Vector2 inset, engine::Vector2 size);
// A row across the parent, `margin` in from each side, `height` high, `fromTop` below its top.
engine::RectTransform* Band(engine::GameObject* go, float fromTop, float height, float margin = kMargin);
// A row `fromTop` below the parent's top, `height` high, `left` and `right` in from its sides.
engine::RectTransform* Span(engine::GameObject* go, float fromTop, float height, float left, float right);
// A column down the parent's right edge, `width` wide, from `fromTop` below its top to
// `fromBottom` above its foot.
engine::RectTransform* AlongRight(engine::GameObject* go, float width, float fromTop = 0,
                                  float fromBottom = 0);
// A row `fromBottom` above the parent's foot, `height` high, `left` and `right` in from its sides.
engine::RectTransform* AlongFoot(engine::GameObject* go, float fromBottom, float height, float left,
                                 float right);
// Fills the parent but for the four margins.
engine::RectTransform* Inset(engine::GameObject* go, float top, float bottom, float left = kMargin,
                             float right = kMargin);

// Lays the direct children of `panel` out top to bottom from `top`, centred, each at its own
// size (set it with AtTop first or let the defaults take it: labels the panel's inner width and
// `lines` lines of their size, buttons the button size, pictures square), kSpacing apart.
// Returns the height used, from the panel's top to the last child's bottom.
float Stack(engine::GameObject* panel, float top = kPadding, float lines = 2);

// Stacks `panel` as Stack does and centres it at `width`, as high as its column and a kPadding
// under it: a popup's panel that fits what it holds.
void FitStack(engine::GameObject* panel, float width, float lines = 2);
// Gives `label` the inner width of a column panel `width` wide and `lines` lines of its size.
engine::RichText* ColumnText(engine::RichText* label, float width, float lines);

// Keeps `panel` stacked as Stack does and as high as its column and a kPadding under it, each
// frame, about its own pivot: a widget shown or hidden at run time takes or gives back its place.
void KeepStacked(engine::GameObject* panel, float top = kPadding, float lines = 2);

// Lays the active direct children of `go` out top to bottom every frame, `spacing` apart, each
// at its own size from the left edge (give the rows the container's width): rows shown or hidden
// at run time close up at once. With `fit`, the container keeps the rows' height. The rows are
// laid out at once as well, so a row moved elsewhere keeps its place. Returns the layout, for
// its padding.
engine::LayoutGroup* Rows(engine::GameObject* go, float spacing = kSpacing, bool fit = false);

// A vertical list filling `parent` inside `padding`, its children `spacing` apart, that scrolls
// when they need more height: returns the list's content object, which the rows go in.
engine::GameObject* List(const std::string& name, engine::Transform* parent, float spacing = kSpacing / 2);

// Lays the active children of `go` out top to bottom, `spacing` apart, each at its own size,
// and keeps its height what they need, every frame: a block of rows inside a list or a page,
// whose rows may come and go at run time.
void Group(engine::GameObject* go, float spacing = kSpacing / 2);

// A tab bar that scrolls sideways, hung from `anchor` of `parent` at `position` and of `size`:
// returns its "Tabs" row, which lays the tabs out left to right; the tab reached by pad or keys
// scrolls into view.
engine::GameObject* TabStrip(engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 position,
                             engine::Vector2 size);

// Makes `view` (placed as it is) a vertical list that scrolls when its rows need more height:
// returns its content object, whose rows are laid out top to bottom `spacing` apart, each as
// wide as the list and as high as it is.
engine::GameObject* ScrollRows(engine::GameObject* view, float spacing = kSpacing / 2);

// A tabbed screen's strip of tabs and, under it, the area its pages fill.
struct TabbedPages {
    engine::GameObject* tabs = nullptr;   // the strip's "Tabs" row
    engine::GameObject* pages = nullptr;  // "Pages"
};
// The strip across `parent`, `fromTop` below its top and kTabHeight high; the pages from under
// it down to `bottom` above the parent's foot.
TabbedPages TabsAndPages(engine::GameObject* parent, float fromTop, float bottom);

}  // namespace scenes::kit
