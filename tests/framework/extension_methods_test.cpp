/*
 * Drives the text, scroll, angle, shake, crop and camera helpers of ExtensionMethods and compares
 * what they return or change. Many tests keep a table of inputs and expected results and run it in
 * one loop, with the input in the failure message so that a broken row can be found. Shakes need
 * frames, so their tests use a fixture on EngineTest: they start a shake, step the engine, then
 * judge the callbacks and the final position. The clipboard and camera tests change shared device
 * or engine state without a fixture and reset it themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "framework/ExtensionMethods.h"

using engine::Vector3;

// One letter can carry several marks and lose them all: U+1EDF is an o with a horn and a hook
// above, and comes back as a plain o. The stroked L has no decomposition in Unicode, so it stays
// while the accents around it go.
TEST(ExtensionMethods, RemoveDiacriticsDropsNonSpacingMarksOnly) {
    // The invalid-byte row is written as two adjacent literals because a hex escape takes every
    // hex digit that follows, and the letter e is one.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"\u00C9l\u00E9onore", "Eleonore"},
        {"fa\u00E7ade", "facade"},
        {"\u00D1and\u00FA", "Nandu"},
        {"Ph\u1EDF", "Pho"},
        {"a\u0308", "a"},                      // a decomposed mark goes too
        {"\u0141\u00F3d\u017A", "\u0141odz"},  // a stroke is part of the letter, not a mark
        {"\u0439", "\u0438"},                  // the breve of short i is a mark
        {"\uD55C\uAE00", "\uD55C\uAE00"},      // Hangul syllables come back composed
        {"  \t", "  \t"},
        {"", ""},
        {"\xff"
         "e\xcc\x81",
         "\uFFFD"
         "e"},  // invalid bytes become the replacement character
    };
    for (const auto& c : cases) EXPECT_EQ(ExtensionMethods::RemoveDiacritics(c.in), c.out) << c.in;
}

// A CR LF pair counts as one line end, and a lone CR or a lone LF counts too, so the first text
// gives four lines and no empty one between a and b.
TEST(ExtensionMethods, TextAssetToListSplitsAtEveryLineEnd) {
    using Lines = std::vector<std::string>;
    auto lines = [](std::string text) {
        return ExtensionMethods::TextAssetToList(engine::TextAsset{"t", text});
    };
    EXPECT_EQ(lines("a\r\nb\rc\nd"), (Lines{"a", "b", "c", "d"}));
    // An empty line in the middle is kept, but the line end that closes the text does not open
    // another, empty line.
    EXPECT_EQ(lines("a\n\nb\n"), (Lines{"a", "", "b"}));
    // The C++ literal holds a backslash followed by the letter n, two characters that become one
    // real newline inside the line. It does not split the list, and the single backslash at the
    // end stays as it is.
    EXPECT_EQ(lines("two\\nlines\\"), (Lines{"two\nlines\\"}));
    // Empty text has no lines at all, not one empty line.
    EXPECT_EQ(lines(""), Lines{});
    EXPECT_EQ(lines("\xEF\xBB\xBF"
                    "KEY;text\nB;b"),
              (Lines{"KEY;text", "B;b"}))
        << "a leading byte-order mark is no part of the first line";
    EXPECT_EQ(lines("A\xEF\xBB\xBF"), Lines{"A\xEF\xBB\xBF"}) << "elsewhere it is text";
    // A null asset pointer gives an empty list, so a caller need not tell a missing asset from an
    // empty one.
    EXPECT_EQ(ExtensionMethods::TextAssetToList(std::shared_ptr<engine::TextAsset>()), Lines{});
}

// The one text replacement of the game: the screens' placeholders, the share texts, the debug
// windows. An empty pattern matches nowhere (it would otherwise match at every position, for ever).
TEST(ExtensionMethods, ReplaceChangesEveryOccurrenceButNeverWhatItPutIn) {
    struct Case {
        std::string text, from, to, out;
    } cases[] = {
        {"a {X} b {X}", "{X}", "12", "a 12 b 12"},
        {"aaa", "a", "aa", "aaaaaa"},  // the replacement holds the pattern: read past it
        {"abab", "ab", "", ""},
        {"${lang}=${lang}", "${lang}", "fr", "fr=fr"},
        {"none here", "{X}", "1", "none here"},
        {"", "{X}", "1", ""},
        {"unchanged", "", "x", "unchanged"},
        {"", "", "x", ""},
    };
    // Each row is copied because Replace edits its first argument in place; after the call, c.text
    // is the result and no longer the input.
    for (auto c : cases) {
        ExtensionMethods::Replace(c.text, c.from, c.to);
        EXPECT_EQ(c.text, c.out) << "'" << c.from << "' -> '" << c.to << "'";
    }
}

// Only the first semicolon of a line separates, so "K1;text; with ;more" keeps two semicolons in
// its text. Spaces around keys and texts are kept, which makes " K4 " a different key from "K4". A
// key with nothing after the separator is still an entry, with an empty text.
TEST(ExtensionMethods, LocalizationDictionaryKeepsTextsAsWrittenAndSkipsKeylessLines) {
    engine::TextAsset asset{
        "fr", "K1;text; with ;more\nno separator\n;starts with one\nK2;two\\nlines\r\nK3;\n K4 ; spaced "};
    auto table = ExtensionMethods::ToLocalizationDictionary(asset);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(*table,
              (ExtensionMethods::LocalizationDictionary{
                  {"K1", "text; with ;more"}, {"K2", "two\nlines"}, {"K3", ""}, {" K4 ", " spaced "}}));
}

// A repeated key costs the whole table, not just the repeated line: B is lost here although it is
// unique. The optional second argument receives the key that was repeated.
TEST(ExtensionMethods, LocalizationDictionaryFailsWholeOnADuplicateKey) {
    std::string duplicate;
    auto table =
        ExtensionMethods::ToLocalizationDictionary(engine::TextAsset{"fr", "A;1\nB;2\nA;3"}, &duplicate);
    EXPECT_FALSE(table.has_value());
    EXPECT_EQ(duplicate, "A");
    // A null asset is not a failure. The result holds an empty table, while a duplicate key gives
    // no table, so callers can tell the two apart by has_value.
    auto none = ExtensionMethods::ToLocalizationDictionary(std::shared_ptr<engine::TextAsset>());
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

// The result joins the first letters of the first and last word, so a middle name is skipped. A
// hyphenated name counts as one word, and an ending such as "jr." or "III" is dropped before the
// last word is chosen. "Henry viii" therefore gives H alone, but XIV is not taken as such an
// ending and gives LX. A name without letters gives an empty text.
TEST(ExtensionMethods, ExtractInitialsFromName) {
    struct Case {
        std::string name, initials;
    } cases[] = {
        {"Mary Ann Smith", "MS"},
        {"jean-marc pascal jr.", "JP"},
        {"", ""},
        {"Marie", "M"},
        {"anne marie", "AM"},
        {"John Paul George Ringo", "JO"},  // four words do not match: the cleaned name's start
        {"  \u00C9mile\u00A0\u00A0Zola III ", "\u00C9Z"},
        {"Henry viii", "H"},
        {"Louis XIV", "LX"},
        {"R2-D2 C3PO", "RC"},
        {"12345 !!", ""},
        {"\u00DF \u00E4rger", "\u00DF\u00C4"},  // one-to-one upper case: sharp s stays one letter
        // Astral letters: two UTF-16 units would split the pair, so one letter is kept.
        {"\U0001D400lice \U0001D401ob", "\U0001D400"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtensionMethods::ExtractInitialsFromName(c.name), c.initials) << c.name;
}

// A vertical position of 1 is the top and 0 the bottom. A child at -700 in a height of 1000 lies
// at 1 - 0.7 = 0.3; that is not above half, so 0.1 is taken off and 0.2 remains. At -950 the same
// step gives -0.05, which is clamped to 0.
TEST(ExtensionMethods, ScrollPositionBringsAChildIntoViewAndSurvivesEmptyContent) {
    struct Case {
        float childY, height, position;
    } cases[] = {
        {-50, 1000, 1.0f},   // 0.95 + 0.1, clamped
        {-500, 1000, 0.4f},  // 0.5 is not above half: 0.1 toward the bottom
        {-700, 1000, 0.2f}, {-950, 1000, 0.0f}, {-50, 0, 1.0f},  // no content height: the top
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ExtensionMethods::GetVerticalNormalizedPositionToBringChildIntoView({0, 0}, {0, c.childY},
                                                                                        c.height),
                    c.position, 1e-6)
            << c.childY << " in " << c.height;
    }
    EXPECT_NEAR(
        ExtensionMethods::GetHorizontalNormalizedPositionToBringChildIntoView({100, 0}, {400, 0}, 1000), 1.0f,
        1e-6);
    // Without a content width the horizontal form answers 0, while the vertical form answers 1
    // without a height.
    EXPECT_EQ(ExtensionMethods::GetHorizontalNormalizedPositionToBringChildIntoView({0, 0}, {0, 0}, 0), 0.0f);
}

TEST(ExtensionMethods, CopyToClipboardGoesThroughTheDevice) {
    ExtensionMethods::CopyToClipboard("SAVE-1234");
    EXPECT_EQ(engine::Device::Clipboard(), "SAVE-1234");
    // No fixture cleans up after this test, so it asks for the reset itself once the clipboard has
    // been checked.
    testsupport::ResetRunState();
}

// The two arguments are points, and only the direction from the first to the second counts;
// starting at (5, 5) instead of the origin would expose a helper that used the second point alone.
// Left is 90 and right is 270, so the result does not turn negative. Two equal points have no
// direction and give 0.
TEST(ExtensionMethods, Angle360MeasuresFromUpCounterClockwise) {
    struct Case {
        Vector3 to;
        float degrees;
    } cases[] = {{{0, 1, 0}, 0},   {{-1, 0, 0}, 90}, {{0, -1, 0}, 180},
                 {{1, 0, 0}, 270}, {{-1, 1, 0}, 45}, {{0, 0, 0}, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(ExtensionMethods::Angle360({5, 5, 0}, Vector3{5, 5, 0} + c.to), c.degrees, 1e-4)
            << c.to.x << "," << c.to.y;
}

class Shake : public testsupport::EngineTest {
protected:
    // Measures over all three axes, so an unwanted move in depth would count as well.
    static float Distance(Vector3 a, Vector3 b) {
        Vector3 d = a - b;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
};

// Follows one shake frame by frame. The rest position lies away from the origin, so a shake that
// moved about zero, or ended there, would be noticed.
TEST_F(Shake, StaysAboutTheRestPositionAndEndsThere) {
    auto* camera = engine::GameObject::Create("camera");
    const Vector3 rest{100, 200, -10};
    // Has to be set before the shake starts, because the shake takes the position it finds then as
    // the one to return to.
    camera->transform()->localPosition = rest;
    int calls = 0;
    ExtensionMethods::Shake(camera->transform(), 5, 1, 15, 0.7f, [&] { ++calls; });

    float farthest = 0;
    // The position is read before each step, so the first pass sees the transform as the call to
    // Shake left it.
    for (int frame = 0; frame < 60; ++frame) {
        Vector3 p = camera->transform()->localPosition;
        farthest = std::max(farthest, Distance(p, rest));
        EXPECT_EQ(p.z, rest.z);
        engine::Engine::Step();
    }
    // Offsets are at most the intensity on each axis, and every later cycle is smaller.
    EXPECT_GT(farthest, 0.5f);
    // An offset of at most 1 on both x and y lies at most the square root of 2, about 1.414, from
    // the rest position; 1.5 leaves a little room for rounding.
    EXPECT_LE(farthest, 1.5f);
    // Compared exactly: the last step has to put the stored rest position back, since adding and
    // removing offsets could leave a rounding error.
    EXPECT_EQ(camera->transform()->localPosition, rest);
    EXPECT_EQ(calls, 1);
    // This list names the transforms being shaken. An entry left behind would make later shakes of
    // the same transform be refused.
    EXPECT_TRUE(ExtensionMethods::_shakeTrList.empty());
}

// A refused shake is dropped, not queued: its callback never runs, so code that waits for that
// callback would wait for ever. Once the first shake has ended, the same transform is accepted
// again.
TEST_F(Shake, ASecondShakeOfTheSameTransformIsRefusedUntilTheFirstEnds) {
    auto* t = engine::GameObject::Create("camera")->transform();
    std::vector<std::string> calls;
    ExtensionMethods::Shake(t, 0, 1, 15, 0.7f, [&] { calls.push_back("first"); });
    ExtensionMethods::Shake(t, 3, 1, 15, 0.7f, [&] { calls.push_back("refused"); });
    engine::Engine::StepFrames(30);
    ExtensionMethods::Shake(t, 0, 1, 15, 0.7f, [&] { calls.push_back("later"); });
    engine::Engine::StepFrames(30);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "later"}));
    EXPECT_EQ(t->localPosition, Vector3{});
}

TEST_F(Shake, ADestroyedTransformNeverBlocksAnotherOne) {
    // The new object may well reuse the destroyed one's memory: only identity may count.
    auto* gone = engine::GameObject::Create("gone");
    // This callback must not run at all. Destroying the object ends its shake silently, so whoever
    // started it gets no notice.
    ExtensionMethods::Shake(gone->transform(), 5, 1, 15, 0.7f,
                            [] { FAIL() << "a destroyed shake called back"; });
    engine::Object::DestroyImmediate(gone);
    auto* next = engine::GameObject::Create("next");
    int calls = 0;
    ExtensionMethods::Shake(next->transform(), 1, 1, 15, 0.7f, [&] { ++calls; });
    engine::Engine::StepFrames(60);
    EXPECT_EQ(calls, 1);
}

// This form moves a position through a getter and a setter and is not held to one shake at a time,
// so both callbacks are expected.
TEST_F(Shake, PositionFormRunsShakesOfOneRectangleTogether) {
    auto* hud = engine::GameObject::Create("hud");
    Vector3 anchored{30, 40, 0};
    // Both lambdas refer to the local variable, so the shakes have to end before the test returns;
    // the 60 frames below see to that.
    ExtensionMethods::ShakePosition position{hud, [&] { return anchored; }, [&](Vector3 p) { anchored = p; }};
    int calls = 0;
    ExtensionMethods::Shake(position, 0, 2, 15, 0.7f, [&] { ++calls; });
    engine::Engine::Step();
    // Starts one frame after the first, while the rectangle may be off its rest. With an intensity
    // of 2 on x and y, that error is at most the square root of 8, about 2.83, hence the bound of
    // 3 below.
    ExtensionMethods::Shake(position, 2, 2, 15, 0.7f, [&] { ++calls; });
    engine::Engine::StepFrames(60);
    EXPECT_EQ(calls, 2);
    // The second shake took its rest mid-shake of the first, so only closeness is certain.
    EXPECT_LE(Distance(anchored, {30, 40, 0}), 3.0f);
}

// The wanted rectangle is cut down to the part that overlaps the source, and no overlap gives
// null. The last row is there for overflow: 2147483000 plus 2147483000 does not fit in an int, and
// a wrapped sum could pass for a valid right edge.
TEST(ExtensionMethods, CropTextureCutsInsideTheSourceOnly) {
    // Every pixel gets its own colour from its column and row, so a cut taken from the wrong place
    // cannot match by chance.
    auto source = std::make_shared<engine::Texture2D>(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) source->SetPixel(x, y, {x / 4.0f, y / 4.0f, 0, 1});
    // A left of -1 with a width of 3 covers columns -1 to 1; only 0 and 1 exist, so the cut starts
    // at 0 and is 2 wide.
    struct Case {
        int left, top, width, height;
        int x0, y0, w, h;  // expected cut; w 0 for none
    } cases[] = {
        {1, 1, 2, 2, 1, 1, 2, 2},     {-1, 0, 3, 1, 0, 0, 2, 1},  // a negative start shortens the cut
        {2, 1, 10, 10, 2, 1, 2, 2},                               // running past the edge stops there
        {-2, -2, 20, 20, 0, 0, 4, 3}, {-5, 0, 3, 3, 0, 0, 0, 0},  // entirely left of the texture
        {4, 0, 1, 1, 0, 0, 0, 0},                                 // starting at the right edge
        {0, 5, 2, 2, 0, 0, 0, 0},     {0, 0, 0, 3, 0, 0, 0, 0},  {2147483000, 0, 2147483000, 1, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto cut = ExtensionMethods::CropTexture(source, c.left, c.top, c.width, c.height);
        std::string what = std::to_string(c.left) + "," + std::to_string(c.top) + " " +
                           std::to_string(c.width) + "x" + std::to_string(c.height);
        // These rows expect no texture, so the loop moves on before anything reads through the
        // null pointer.
        if (c.w == 0) {
            EXPECT_EQ(cut, nullptr) << what;
            continue;
        }
        ASSERT_TRUE(cut) << what;
        ASSERT_EQ(cut->width(), c.w) << what;
        ASSERT_EQ(cut->height(), c.h) << what;
        // Compares with the source shifted by the cut's origin: in the first row, pixel (0, 0) of
        // the cut must equal pixel (1, 1) of the source.
        for (int i = 0; i < c.h; ++i)
            for (int j = 0; j < c.w; ++j)
                EXPECT_EQ(cut->GetPixel32(j, i), source->GetPixel32(c.x0 + j, c.y0 + i)) << what;
    }
    EXPECT_EQ(ExtensionMethods::CropTexture(nullptr, 0, 0, 1, 1), nullptr);
}

// The orthographic size is half the visible height, so 5 gives a height of 10. The width follows
// from the screen's shape: 10 * 1080 / 1920 = 5.625. The centre is the camera's own position,
// depth included.
TEST(ExtensionMethods, OrthographicBoundsIsWhatTheCameraSees) {
    engine::Engine::Reset();
    engine::Device::SetScreenSize(1080, 1920);
    auto* go = engine::GameObject::Create("Camera");
    go->transform()->localPosition = {1, 2, -10};
    auto* camera = go->AddComponent<engine::Camera>();
    camera->orthographicSize = 5;
    engine::Bounds b = ExtensionMethods::OrthographicBounds(camera);
    EXPECT_EQ(b.center, (Vector3{1, 2, -10}));
    EXPECT_FLOAT_EQ(b.size.x, 5.625f);
    EXPECT_FLOAT_EQ(b.size.y, 10);
    EXPECT_EQ(b.size.z, 0);
    // A null camera gives default bounds, so the helper can be called before a camera exists.
    EXPECT_EQ(ExtensionMethods::OrthographicBounds(nullptr), engine::Bounds{});
    // The screen size is shared state and would otherwise carry over into later tests.
    engine::Device::ResetForTests();
    engine::Engine::Reset();
}
