// Characters on stage: the controller's keyed difference and speaker rules, the character
// instance's root, placing and moving, and the two layer displays with their highlight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTest.h"
#include "TempDir.h"
#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/SortingLayer.h"
#include "engine/SpriteRenderer.h"
#include "engine/render/Compositor.h"
#include "scenes/SpriteTemplates.h"
#include "stage/CharacterInstance.h"
#include "stage/CharacterInstanceDisplayLegacy.h"
#include "stage/CharacterInstanceDisplayPSD.h"
#include "stage/CharactersController.h"
#include "stage/LooksController.h"

using engine::Engine;
using State = CharacterSpeakingState;

namespace {

// The id becomes the slot number at the end of the character's key, so Slot(1, "leo_smile") is
// looked up later as "leo_1". An empty translation leaves placing to x and y, as the translation
// tests show.
SceneryParameters Slot(int32_t id, std::string name, std::string translation = "", float x = 0, float y = 0) {
    SceneryParameters p;
    p.id = id;
    p.name = std::move(name);
    p.translateExpression = std::move(translation);
    p.x = x;
    p.y = y;
    return p;
}

// "CH/<name>": one inactive child per look, each with its own renderer (order 0) and a "face"
// child (order 1); `withComponent` puts the CharacterInstance on the template.
void RegisterLegacy(const std::string& name, std::vector<std::string> looks, bool withComponent = true) {
    // The factory runs later, when a character is loaded, so the lambda holds its own copies of
    // the name, the looks and the flag. A reference capture would dangle by then.
    engine::Prefab::Register("CH/" + name, [name, looks, withComponent](engine::Transform* parent) {
        auto* go = engine::GameObject::Create(name, parent);
        for (const std::string& look : looks) {
            auto* layer = engine::GameObject::Create(look, go->transform());
            layer->AddComponent<engine::SpriteRenderer>();
            // Giving body and face different orders lets the zoom test see that an offset is added
            // to each renderer's own order: 5000 and 5001, not one value for both.
            engine::GameObject::Create("face", layer->transform())
                ->AddComponent<engine::SpriteRenderer>()
                ->sortingOrder = 1;
            // Looks start hidden, so whatever ActiveLayers finds later was switched on by the
            // display and not by the template.
            layer->SetActive(false);
        }
        // The component goes on last, so the looks are already children of the object whenever its
        // creation step runs.
        if (withComponent) go->AddComponent<CharacterInstance>();
        return go;
    });
}

// "CH/pia": a layered image: "pia_psd" holding groups of leaves and two leaves of its own.
void RegisterLayered() {
    // The tree has six leaves. Four nodes sit directly under "pia_psd" (bodies, mouths, base and
    // @shadow-k3), while the mouth leaves lie two groups deep. The tree test counts on these
    // numbers and on the order of creation.
    engine::Prefab::Register("CH/pia", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("pia", parent);
        auto* psd = engine::GameObject::Create("pia_psd", go->transform());
        // The image node starts hidden, which lets the tree test see the display turn it on. The
        // groups below it stay active and just the leaves are switched off.
        psd->SetActive(false);
        auto leaf = [](engine::Transform* under, const char* leafName) {
            auto* l = engine::GameObject::Create(leafName, under);
            l->AddComponent<engine::SpriteRenderer>();
            l->SetActive(false);
        };
        auto* bodies = engine::GameObject::Create("bodies", psd->transform());
        leaf(bodies->transform(), "body-k1");
        leaf(bodies->transform(), "body-k3");
        auto* mouths = engine::GameObject::Create("mouths", psd->transform());
        auto* inner = engine::GameObject::Create("inner", mouths->transform());
        leaf(inner->transform(), "mouth-except$k2");
        leaf(inner->transform(), "mouth-except$k3");
        leaf(psd->transform(), "base");
        leaf(psd->transform(), "@shadow-k3");
        go->AddComponent<CharacterInstance>();
        return go;
    });
}

// Looks at direct children and their own active flag, so the nested "face" objects are not listed.
// Names come out in sibling order.
std::vector<std::string> ActiveLayers(CharacterInstance* character) {
    std::vector<std::string> out;
    for (engine::Transform* layer : character->transform()->children())
        if (layer->gameObject()->activeSelf()) out.push_back(layer->gameObject()->name());
    return out;
}

// Returns the keys in the dictionary's own iteration order, which the tests compare exactly.
std::vector<std::string> Keys(const CharactersController* c) {
    std::vector<std::string> out;
    for (const auto& [key, character] : c->_dict) out.push_back(key);
    return out;
}

// A key without a character gives IDLE instead of following a null pointer. Tests that care
// whether the character exists check GetInstance separately.
State StateOf(CharactersController* c, const std::string& key) {
    CharacterInstance* character = c->GetInstance(key);
    return character ? character->DisplayComponent()->SpeakingState() : State::IDLE;
}

// Reads _instance directly instead of asking for Instance(), and treats an absent recorder or an
// absent list as no reports. Names keep the order of recording, and other asset types are filtered
// out.
std::vector<std::string> Reported(MissingAssetType type) {
    std::vector<std::string> out;
    if (auto* recorder = RuntimeMissingAssetsStacktrace::_instance.get())
        if (auto list = recorder->MissingAssets())
            for (const auto& asset : *list)
                if (asset.type == type) out.push_back(asset.assetName);
    return out;
}

// Shared ground for the controller, instance and display tests: a small cast of templates and the
// singleton controller. The aliases below give this one fixture four suite names, so results are
// grouped by the class under test.
class CharactersTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so that the templates and the controller are made in the
        // environment it prepares.
        GameTest::SetUp();
        RegisterLegacy("leo", {"leo_smile", "leo_sad_travail", "leo_angry_casual"});
        RegisterLegacy("leonie", {"leonie_smile"});
        RegisterLegacy("telephone", {"telephone"});
        RegisterLayered();
        controller = CharactersController::Instance();
    }
    // A plain pointer that does not notice destruction. The singleton test destroys its target and
    // does not use the pointer afterwards.
    CharactersController* controller = nullptr;
};

using CharactersController_ = CharactersTest;
using CharacterInstance_ = CharactersTest;
using CharacterInstanceDisplayLegacy_ = CharactersTest;
using CharacterInstanceDisplayPSD_ = CharactersTest;

}  // namespace

// ---- controller ----

TEST_F(CharactersController_, AKeptKeyIsReloadedAndASlotChangeRecreates) {
    controller->LoadCharacters({Slot(1, "leo_smile")});
    // A Ref turns false once its object is destroyed, which is how the slot change is detected
    // below. A raw pointer would dangle there.
    engine::Ref<CharacterInstance> first = controller->GetInstance("leo_1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gameObject()->name(), "leo_1");
    // The chain is controller, then "leo_root", then "leo_1": the root takes the character's name
    // and the instance takes the whole key.
    EXPECT_EQ(first->transform()->parent()->gameObject()->name(), "leo_root");
    EXPECT_EQ(first->RootObject()->transform()->parent(), controller->transform());

    // The key is built from the first word and the slot, so "leo_sad" in slot 1 is still "leo_1".
    // No look has exactly that name, and the display falls back to "leo_sad_travail".
    controller->LoadCharacters({Slot(1, "leo_sad")});
    EXPECT_EQ(controller->GetInstance("leo_1"), first.get()) << "a new expression keeps the instance";
    EXPECT_EQ(ActiveLayers(first.get()), std::vector<std::string>{"leo_sad_travail"});
    controller->LoadCharacters({Slot(1, "LEO_smile_zoom")});
    EXPECT_EQ(controller->GetInstance("leo_1"), first.get()) << "so does a zoom word, in any case";

    // Moving from slot 1 to slot 2 turns the key "leo_1" into "leo_2", so it counts as one
    // character leaving and another arriving. No frame is stepped in between: both happen inside
    // the call.
    controller->LoadCharacters({Slot(2, "leo_smile")});
    EXPECT_FALSE(first) << "slot 1's character goes at once";
    EXPECT_TRUE(controller->GetInstance("leo_2"));

    // Kept characters come before created ones, whatever the row's order.
    controller->LoadCharacters({Slot(1, "leonie_smile"), SceneryParameters::Empty, Slot(2, "leo_smile")});
    // "leo_2" was already on stage and "leonie_1" is new. The Empty entry in the middle of the row
    // adds no key.
    EXPECT_EQ(Keys(controller), (std::vector<std::string>{"leo_2", "leonie_1"}));

    engine::Ref<CharacterInstance> leo = controller->GetInstance("leo_2");
    // A row holding nothing but Empty entries clears the stage, just as a row without those
    // characters would.
    controller->LoadCharacters(std::vector<SceneryParameters>(4, SceneryParameters::Empty));
    EXPECT_TRUE(controller->_dict.empty());
    EXPECT_FALSE(leo);
    EXPECT_TRUE(controller->transform()->children().empty()) << "roots go with their characters";

    // The slot that fails comes first, so this also shows that the rest of the row is still
    // loaded.
    controller->LoadCharacters({Slot(1, "nobody_smile"), Slot(2, "leo_smile")});
    EXPECT_EQ(Keys(controller), std::vector<std::string>{"leo_2"}) << "a missing template skips its slot";
    EXPECT_TRUE(log.Contains("CharacterInstance: Character prefab could not be found: nobody"));
}

// "leo" is the start of "leonie", so matching by prefix or substring would light both. "eo" lies
// inside both names and must match neither. Case and accents are ignored and the text is cut at a
// hyphen, so "Leo-the-guard" is leo. "Leo Smith" has a space but no hyphen, and becomes an unknown
// name that is reported. "$firstname" and the empty name match nobody and are not reported.
TEST_F(CharactersController_, SpeakerNamesMatchTheCharacterNameOfEachImage) {
    struct Case {
        const char* speaker;
        State leonie, leo;
        const char* report;  // the SPEAKING_CHARACTER report, "" for none
    } cases[] = {
        {"Leo", State::NOT_SPEAKING, State::SPEAKING, ""},
        {"Léo", State::NOT_SPEAKING, State::SPEAKING, ""},
        {"Leo-the-guard", State::NOT_SPEAKING, State::SPEAKING, ""},
        {"LÉONIE", State::SPEAKING, State::NOT_SPEAKING, ""},
        {"eo", State::IDLE, State::IDLE, "eo count: 0"},
        {"Leo Smith", State::IDLE, State::IDLE, "unknown : leo smith count: 0"},
        {"$firstname", State::IDLE, State::IDLE, ""},
        {"", State::IDLE, State::IDLE, ""},
    };
    controller->LoadCharacters({Slot(1, "leonie_smile"), Slot(2, "leo_smile")});
    for (const auto& c : cases) {
        // The recorder keeps its reports from case to case. Without clearing, the exact comparison
        // below would also see earlier ones.
        RuntimeMissingAssetsStacktrace::Instance()->ClearList();
        // The same two characters stay loaded throughout, so states carry over. "eo" follows a
        // case where leonie was speaking, and so shows that an unmatched speaker puts both back to
        // IDLE.
        controller->HighlightCharacter(c.speaker);
        EXPECT_EQ(StateOf(controller, "leonie_1"), c.leonie) << c.speaker;
        EXPECT_EQ(StateOf(controller, "leo_2"), c.leo) << c.speaker;
        std::vector<std::string> expected;
        if (*c.report) expected.push_back(c.report);
        EXPECT_EQ(Reported(MissingAssetType::SPEAKING_CHARACTER), expected) << c.speaker;
    }
}

// Leo is not on stage in the first row, yet with just a phone present nothing is reported. Once
// leo stands beside the phone, the unmatched "Mira" is reported under her prepared name and leo
// returns to IDLE.
TEST_F(CharactersController_, APhoneNeverSpeaksAndAloneItIsNeverReported) {
    controller->LoadCharacters({Slot(1, "telephone")}, std::string("Leo"));
    EXPECT_EQ(StateOf(controller, "telephone_1"), State::IDLE);
    EXPECT_TRUE(Reported(MissingAssetType::SPEAKING_CHARACTER).empty());

    controller->LoadCharacters({Slot(1, "telephone"), Slot(2, "leo_smile")}, std::string("Leo"));
    EXPECT_EQ(StateOf(controller, "telephone_1"), State::IDLE);
    EXPECT_EQ(StateOf(controller, "leo_2"), State::SPEAKING);

    controller->LoadCharacters({Slot(1, "telephone"), Slot(2, "leo_smile")}, std::string("Mira"));
    EXPECT_EQ(StateOf(controller, "leo_2"), State::IDLE);
    EXPECT_EQ(Reported(MissingAssetType::SPEAKING_CHARACTER), std::vector<std::string>{"mira count: 0"});
}

// Names are lower-cased and lose their accents, and the part before a hyphen is kept. The cut wins
// over the space rule: "Anne-Marie Rose" has a space but becomes "anne", whereas "Jean Paul" has
// no hyphen and gets the "unknown : " prefix.
TEST_F(CharactersController_, SpeakerNamesArePreparedForMatching) {
    const std::pair<const char*, const char*> cases[] = {
        {"Élodie", "elodie"},
        {"Zoë", "zoe"},
        {"Anne-Marie Rose", "anne"},
        {"Jean Paul", "unknown : jean paul"},
        {"ÇÀÈ", "cae"},
        {"Maren", "maren"},
        {"Ñino-x", "nino"},
    };
    for (const auto& [raw, prepared] : cases)
        EXPECT_EQ(CharactersController::ExtractCharacterSpeakingName(raw), prepared) << raw;
}

TEST_F(CharactersController_, SpeakingListsBySlot) {
    // The type of the second argument picks the rule: a string is a speaker's name, a list of ints
    // holds slot ids. Here {1} means leonie in slot 1, so leo in slot 2 becomes NOT_SPEAKING.
    controller->LoadCharacters({Slot(1, "leonie_smile"), Slot(2, "leo_smile")}, std::vector<int>{1});
    EXPECT_EQ(StateOf(controller, "leonie_1"), State::SPEAKING);
    EXPECT_EQ(StateOf(controller, "leo_2"), State::NOT_SPEAKING);
    controller->LoadCharacters({Slot(1, "leonie_smile"), Slot(2, "leo_smile")}, std::vector<int>{0});
    EXPECT_EQ(StateOf(controller, "leonie_1"), State::SPEAKING) << "only 0: the states stay";
    // An empty list is not the same as {0}: {0} leaves the states as they were, while the empty
    // list sets both characters to NOT_SPEAKING.
    controller->LoadCharacters({Slot(1, "leonie_smile"), Slot(2, "leo_smile")}, std::vector<int>{});
    EXPECT_EQ(StateOf(controller, "leonie_1"), State::NOT_SPEAKING) << "an empty list greys everyone";
    EXPECT_EQ(StateOf(controller, "leo_2"), State::NOT_SPEAKING);
}

TEST_F(CharactersController_, HighlightSwitchedOffChangesNothing) {
    // Set before the first load, because both ways of naming a speaker are then tried, by slot
    // list and by name. "Mira" would be reported if the switch were on.
    settings->useHighlightCharacters = false;
    controller->LoadCharacters({Slot(1, "leonie_smile"), Slot(2, "leo_smile")}, std::vector<int>{1});
    controller->LoadCharacters({Slot(1, "leonie_smile"), Slot(2, "leo_smile")}, std::string("Mira"));
    // Thirty frames give a fade time to become visible, had one been started. Checking straight
    // after the load would prove little, since a fade shows its first change later.
    Engine::StepFrames(30);
    for (CharacterInstance* character : controller->ListCharactersInstances()) {
        EXPECT_FALSE(character->DisplayComponent()->_speakingStateSet);
        EXPECT_EQ(character->transform()->localScale, engine::Vector3::one());
        for (auto& r : character->DisplayComponent()->_currentLayerRenderers)
            EXPECT_EQ(r->color, engine::Color::white());
    }
    EXPECT_TRUE(Reported(MissingAssetType::SPEAKING_CHARACTER).empty());
}

TEST_F(CharactersController_, OnScreenAndZoomedOnScreen) {
    EXPECT_FALSE(controller->HasCharactersOnScreen());
    // The text sends leo 16 units sideways. Although he has barely begun to move, he already
    // counts as gone, because the destination decides and not the present position.
    controller->LoadCharacters({Slot(1, "leo_smile_zoom", "horizontalout|16|1")});
    EXPECT_FALSE(controller->HasCharactersOnScreen());
    EXPECT_FALSE(controller->HasCharactersZoomedOnScreen()) << "zoomed, but leaving";
    controller->LoadCharacters({Slot(2, "leo_smile_zoom"), Slot(1, "leonie_smile")});
    EXPECT_TRUE(controller->HasCharactersOnScreen());
    EXPECT_TRUE(controller->HasCharactersZoomedOnScreen());
    // Here it is leonie who is in close-up and who makes the answer true.
    controller->LoadCharacters({Slot(1, "leo_smile_medium"), Slot(2, "leonie_smile_closeup")});
    EXPECT_TRUE(controller->HasCharactersZoomedOnScreen()) << "a close-up counts";
    // "dezoom" contains the letters of "zoom" but must not be taken for it.
    controller->LoadCharacters({Slot(1, "leo_smile_dezoom")});
    EXPECT_FALSE(controller->HasCharactersZoomedOnScreen());
}

TEST_F(CharactersController_, AnotherControllerBecomesTheSingletonOnlyWhenThereIsNone) {
    // A second controller can exist beside the singleton, but it does not replace it.
    CharactersController* second = CharactersController::CreateInstance();
    EXPECT_NE(second, controller);
    EXPECT_EQ(CharactersController::_instance.get(), controller);
    // Destroying takes effect at once, with no frame stepped. "second" is still alive but does not
    // move up by itself: the empty place goes to the next controller created.
    engine::Object::Destroy(controller->gameObject());
    EXPECT_FALSE(CharactersController::_instance);
    CharactersController* third = CharactersController::CreateInstance();
    EXPECT_EQ(CharactersController::_instance.get(), third);
    EXPECT_EQ(third->gameObject()->name(), "CharactersController");
}

// ---- instance ----

TEST_F(CharacterInstance_, TheRootCarriesTheZoomScaleAtOnceAndItsHeightFromTheNextFrame) {
    controller->LoadCharacters({Slot(1, "leo_smile")});
    CharacterInstance* leo = controller->GetInstance("leo_1");
    engine::Transform* root = leo->RootObject()->transform();
    // The root's height is applied by the frame update and not by the load, so one step is needed
    // before reading it.
    Engine::Step();
    EXPECT_EQ(root->localScale, (engine::Vector3{1, 1, 1}));
    EXPECT_FLOAT_EQ(root->localPosition.y, -2.5f);

    controller->LoadCharacters({Slot(1, "leo_smile_zoom", "4|0")});
    EXPECT_EQ(root->localScale, (engine::Vector3{1.5f, 1.5f, 1})) << "at once";
    EXPECT_FLOAT_EQ(root->localPosition.y, -2.5f) << "until the next frame";
    Engine::Step();
    EXPECT_FLOAT_EQ(root->localPosition.y, -6);
    EXPECT_FLOAT_EQ(leo->transform()->localPosition.x, 4);
    // The root scales the character's position as well as its size, so x 4 would appear at 1.5 * 4
    // = 6. The root is shifted by 4 - 6 = -2 to make up for it.
    EXPECT_FLOAT_EQ(root->localPosition.x, -2) << "so it still stands at x 4";
    EXPECT_EQ(leo->_defaultScale, (engine::Vector3{1.5f, 1.5f, 1}));
}

// The number of parts split by "|" chooses the meaning. None: the slot's x and y. Two: placed
// there at once. Three numbers: a move to the first two, starting from the present spot.
// "horizontal|-6|3" starts at 1 + -6 = -5 and moves to the slot at (1, 2). Five: a start point, an
// end point and a last number. Four parts change nothing, so the character keeps its (3, 3).
TEST_F(CharacterInstance_, TranslationTextsPlaceAndMoveByTheirPartCount) {
    struct Case {
        const char* text;
        engine::Vector3 at;   // right after the load
        engine::Vector3 end;  // two seconds later
    } cases[] = {
        {"", {1, 2, 0}, {1, 2, 0}},                  // the slot
        {"7|-1", {7, -1, 0}, {7, -1, 0}},            // placed at once
        {"5|1|1", {3, 3, 0}, {5, 1, 0}},             // from where it stands
        {"horizontal|-6|3", {-5, 2, 0}, {1, 2, 0}},  // relative to the slot, in 3 / 3 s
        {"3|3|9|9|1", {3, 3, 0}, {9, 9, 0}},         // five parts
        {"a|b|c|d", {3, 3, 0}, {3, 3, 0}},           // neither placed nor moved
    };
    for (const auto& c : cases) {
        // Each case begins at (3, 3), a place none of the slots use, so "stayed where it was" can
        // be told apart from "went to the slot".
        controller->LoadCharacters({Slot(1, "leo_smile", "3|3")});
        CharacterInstance* leo = controller->GetInstance("leo_1");
        ASSERT_EQ(leo->transform()->localPosition, (engine::Vector3{3, 3, 0}));
        // The parameters are set by hand and followed by UpdatePosition and Load, so the text is
        // tested without the controller's decision about kept and new characters.
        leo->SetSceneryParameters(Slot(1, "leo_smile", c.text, 1, 2));
        leo->UpdatePosition();
        leo->Load();
        EXPECT_EQ(leo->transform()->localPosition, c.at) << c.text;
        Engine::StepSeconds(2);
        EXPECT_EQ(leo->transform()->localPosition, c.end) << c.text;
        // Emptying the stage destroys the instance, so the next case starts with a new one and
        // inherits no move.
        controller->LoadCharacters({});
    }
}

TEST_F(CharacterInstance_, AKeptCharacterStaysOrFinishesItsMoveFirst) {
    controller->LoadCharacters({Slot(1, "leo_smile", "", 1, 0)});
    CharacterInstance* leo = controller->GetInstance("leo_1");
    // The key "leo_1" is unchanged and the translation is empty, so the slot's new x and y of 5
    // are ignored.
    controller->LoadCharacters({Slot(1, "leo_sad", "", 5, 5)});
    EXPECT_EQ(leo->transform()->localPosition, (engine::Vector3{1, 0, 0})) << "kept: not placed again";
    // Another slot means another instance, and a new instance is placed at its slot's coordinates.
    controller->LoadCharacters({Slot(2, "leo_sad", "", 5, 5)});
    EXPECT_EQ(controller->GetInstance("leo_2")->transform()->localPosition, (engine::Vector3{5, 5, 0}));

    controller->LoadCharacters({Slot(2, "leo_sad", "horizontalout|10|3", 5, 5)});
    // Fetched again, because the "leo_1" that this pointer referred to was destroyed by the change
    // of slot.
    leo = controller->GetInstance("leo_2");
    // The destination is the slot's x plus the offset, 5 + 10 = 15. Ten frames are too few to
    // reach it, so the next load interrupts a move that is really under way.
    Engine::StepFrames(10);
    EXPECT_LT(leo->transform()->localPosition.x, 15) << "still moving";
    // This slot has x 0, but a kept character is not placed again. The pending move is completed
    // instead, and x ends at 15 and not at 0.
    controller->LoadCharacters({Slot(2, "leo_smile")});
    EXPECT_FLOAT_EQ(leo->transform()->localPosition.x, 15) << "the move ends on its destination";
}

// With no text the present x decides: 3 is on screen, -16 is off. The "out" texts are judged by
// their offset even at x 0. With four or five parts the third is the destination's x, so
// "1|2|-3|0|1" is on screen although the character stands at 20, and "far", which is not a number,
// also counts as on. The three-part "5|40|1" is on from x 30.
TEST_F(CharacterInstance_, IsOnScreenIsReadFromTheTranslationText) {
    struct Case {
        const char* text;
        float x;
        bool on;
    } cases[] = {
        {"", 3, true},
        {"", -16, false},
        {"horizontalout|16|1", 0, false},
        {"verticalout|-16|1", 0, false},
        {"5|40|1", 30, true},
        {"1|2|20|0|1", 0, false},
        {"1|2|-3|0|1", 20, true},
        {"1|2|far|0|1", 20, true},
        {"1|2|30|4", 0, false},
    };
    controller->LoadCharacters({Slot(1, "leo_smile")});
    CharacterInstance* leo = controller->GetInstance("leo_1");
    for (const auto& c : cases) {
        // Position and text are set directly and nothing is loaded or stepped, so the answer rests
        // on these two inputs alone.
        leo->transform()->localPosition.x = c.x;
        leo->SetSceneryParameters(Slot(1, "leo_smile", c.text));
        EXPECT_EQ(leo->IsOnScreen(), c.on) << c.text << " at " << c.x;
    }
}

TEST_F(CharacterInstance_, ATemplateWithoutTheComponentGetsOneAndWorks) {
    // The last argument leaves the component off the template, so the loading code has to add it
    // to the copy.
    RegisterLegacy("mira", {"mira_smile"}, false);
    controller->LoadCharacters({Slot(1, "mira_smile")});
    CharacterInstance* mira = controller->GetInstance("mira_1");
    ASSERT_TRUE(mira);
    // The message names both the object, "mira_1", and the template that was searched, "mira".
    EXPECT_TRUE(log.Contains(
        "CharacterInstance: CharacterInstance script could not be found: mira_1 : searching : mira"));
    EXPECT_EQ(ActiveLayers(mira), std::vector<std::string>{"mira_smile"});
    EXPECT_TRUE(mira->GetComponent<SpriteController>()) << "added on first need";
    EXPECT_EQ(mira->RootObject()->name(), "mira_root");
}

// Covers the route from a JSON file to a live character. What a node leaves out gets a default:
// "nell_sad" is active, "arm" takes the layer "CH" from the top of the file, and "hand" is white
// although its parent "arm" has a colour. No picture files are written, yet nodes with a "sprite"
// entry still get their renderers.
TEST_F(CharacterInstance_, TemplateFilesNestNodesAndWakeTheirComponentsInsideInstantiate) {
    testsupport::TempDir dir;
    dir.Write("content/CH/nell.json",
              R"({"layer": "CH", "components": ["SpriteController", "CharacterInstance"],
        "children": [
          {"name": "nell_smile", "active": false, "children": [
            {"name": "arm", "sprite": "CH/nell_arm", "order": 2, "color": [1, 0, 0, 0.5], "children": [
              {"name": "hand", "sprite": "CH/nell_hand", "layer": "CH_FX", "order": 3}]}]},
          {"name": "nell_sad"}]})");
    // The content root has to point at the temporary folder before the templates are registered,
    // since registration reads the "CH" files found under it.
    engine::Resources::SetContentRoot(dir / "content");
    scenes::RegisterSpriteTemplates("CH");
    // Instantiated directly and not through the controller, so no later load can account for what
    // is checked here.
    engine::GameObject* copy = engine::Prefab::Instantiate("CH/nell", controller->transform());
    ASSERT_TRUE(copy);
    auto* nell = copy->GetComponent<CharacterInstance>();
    ASSERT_TRUE(nell);
    EXPECT_TRUE(nell->RootObject()) << "its creation step ran before Instantiate returned";
    EXPECT_EQ(nell->RootObject()->name(), "nell_root");
    // The SpriteController listed in the file is the one the character uses. A second one added on
    // need would have a different address.
    EXPECT_EQ(nell->_spriteController.get(), copy->GetComponent<SpriteController>());
    // nell's children are plain looks, with no layered image node like "pia_psd", and the
    // character gets the legacy display.
    EXPECT_TRUE(dynamic_cast<CharacterInstanceDisplayLegacy*>(nell->DisplayComponent()));
    const auto& looks = copy->transform()->children();
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(looks[0]->gameObject()->name(), "nell_smile");
    EXPECT_FALSE(looks[0]->gameObject()->activeSelf());
    EXPECT_TRUE(looks[1]->gameObject()->activeSelf());
    engine::Transform* arm = looks[0]->children().at(0);
    auto* armRenderer = arm->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(armRenderer);
    EXPECT_EQ(armRenderer->color, (engine::Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(armRenderer->sortingOrder, 2);
    EXPECT_EQ(armRenderer->sortingLayerName, "CH");
    ASSERT_EQ(arm->children().size(), 1u);
    auto* hand = arm->children()[0]->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->sortingLayerName, "CH_FX");
    EXPECT_EQ(hand->sortingOrder, 3);
    EXPECT_EQ(hand->color, engine::Color::white());

    dir.Write("content/CH/odd.json", R"({"components": ["Nothing"]})");
    // Registered again so that the file just written is picked up. Its unknown component is
    // logged, but the copy is still made.
    scenes::RegisterSpriteTemplates("CH");
    EXPECT_TRUE(engine::Prefab::Instantiate("CH/odd"));
    EXPECT_TRUE(log.Contains("names the unknown component \"Nothing\""));
}

// ---- legacy display ----

TEST_F(CharacterInstanceDisplayLegacy_, ALookFallsBackToItsWorkAndCasualOutfits) {
    // The exact look name is tried first, then its outfits: "leo_sad" ends at "leo_sad_travail"
    // and "leo_angry" at "leo_angry_casual". Neither fallback is reported, since the list checked
    // below holds "leo_gone" alone.
    controller->LoadCharacters({Slot(1, "leo_sad")});
    CharacterInstance* leo = controller->GetInstance("leo_1");
    EXPECT_EQ(ActiveLayers(leo), std::vector<std::string>{"leo_sad_travail"});
    controller->LoadCharacters({Slot(1, "leo_angry")});
    EXPECT_EQ(ActiveLayers(leo), std::vector<std::string>{"leo_angry_casual"});
    controller->LoadCharacters({Slot(1, "leo_gone")});
    EXPECT_TRUE(ActiveLayers(leo).empty());
    EXPECT_TRUE(log.Contains("CharacterInstanceDisplayLegacy: Layers not found on char leo_1: leo_gone"));
    EXPECT_EQ(Reported(MissingAssetType::CHARACTER), std::vector<std::string>{"leo_gone"});

    auto* display = static_cast<CharacterInstanceDisplayLegacy*>(leo->DisplayComponent());
    // "leo_gone" shows no layer, yet the display still holds two renderers, the body and face of
    // an earlier look. The zoom test below relies on this as well.
    ASSERT_EQ(display->_currentLayerRenderers.size(), 2u);
    for (auto& r : display->_currentLayerRenderers)
        EXPECT_EQ(r->sharedMaterial, LooksController::Instance()->CharactersMaterial());
}

// Each zoom word adds an offset to the renderers' own orders 0 and 1, and the next load must
// subtract it first. Otherwise the repeated "leo_smile_zoom" would climb to 10000. "leo_gone_zoom"
// finds no look, so the renderers kept from before go from -5000 back to 0 and then to 5000. The
// final "leo_smile" shows that nothing was left behind.
TEST_F(CharacterInstanceDisplayLegacy_, ZoomSortingOffsetsAreTakenOffBeforeTheNextLoad) {
    struct Step {
        const char* name;
        int body, face;
    } steps[] = {
        {"leo_smile_zoom", 5000, 5001},
        {"leo_smile_zoom", 5000, 5001},
        {"leo_smile", 0, 1},
        {"leo_smile_closeup", 7000, 7001},
        {"leo_smile_dezoom", -5000, -4999},
        {"leo_gone_zoom", 5000, 5001},
        {"leo_smile", 0, 1},
    };
    for (const auto& s : steps) {
        // The slot stays the same in each step, so one instance lives through the whole sequence
        // and any leftover offset would add up.
        controller->LoadCharacters({Slot(1, s.name)});
        auto* display = controller->GetInstance("leo_1")->DisplayComponent();
        ASSERT_EQ(display->_currentLayerRenderers.size(), 2u);
        EXPECT_EQ(display->_currentLayerRenderers[0]->sortingOrder, s.body) << s.name;
        EXPECT_EQ(display->_currentLayerRenderers[1]->sortingOrder, s.face) << s.name;
    }
}

TEST_F(CharacterInstanceDisplayLegacy_, SpeakingGrowsAndGreysOverTheTransitionFromTheLastSettledColour) {
    // Slot 2 speaks, so leo in slot 1 is the one that turns grey. He is zoomed so that the
    // highlight's scale and the zoom's scale can be told apart.
    controller->LoadCharacters({Slot(1, "leo_smile_zoom"), Slot(2, "leonie_smile")}, std::vector<int>{2});
    CharacterInstance* leo = controller->GetInstance("leo_1");
    auto* display = leo->DisplayComponent();
    // Reads the red channel of the "face" child, found at index 1 after its body. Grey is 0.7 and
    // the full colour is 1.
    auto face = [&] { return display->_currentLayerRenderers[1]->color.r; };
    EXPECT_EQ(face(), 1) << "0.01 s after the call";
    Engine::StepSeconds(0.5);
    EXPECT_FLOAT_EQ(face(), 0.7f);
    // _currentColor is updated when a transition has finished and serves as the starting colour of
    // the next one.
    EXPECT_EQ(display->_currentColor, CharacterInstanceDisplay::_nonSpeakingColor);

    display->SetSpeakingState(State::SPEAKING);
    // Ten frames leave the fade partway, between 0.75 and 0.95, so that the next change of state
    // interrupts it.
    Engine::StepFrames(10);
    const float halfway = face();
    EXPECT_GT(halfway, 0.75f);
    EXPECT_LT(halfway, 0.95f);
    EXPECT_GT(leo->transform()->localScale.x, 1);
    EXPECT_EQ(leo->RootObject()->transform()->localScale.x, 1.5f) << "the highlight leaves the zoom alone";
    // The interrupted fade never settled, so _currentColor is still grey. The new transition
    // therefore runs from grey to grey and reads 0.7 after one step, instead of continuing from
    // the halfway colour.
    display->SetSpeakingState(State::NOT_SPEAKING);
    Engine::Step();
    EXPECT_FLOAT_EQ(face(), 0.7f) << "restarted from the last settled colour, grey";
    Engine::StepSeconds(0.5);
    EXPECT_FLOAT_EQ(face(), 0.7f);
    EXPECT_EQ(leo->transform()->localScale, engine::Vector3::one());

    display->SetSpeakingState(State::SPEAKING);
    Engine::StepSeconds(0.5);
    EXPECT_EQ(face(), 1);
    EXPECT_EQ(leo->transform()->localScale, (engine::Vector3{1.02f, 1.02f, 1.02f}));
    // The handle is cleared when the transition ends, so an empty one means that nothing is still
    // running.
    EXPECT_FALSE(display->_coroutineScaleFadingState);
}

TEST_F(CharacterInstanceDisplayLegacy_, ACharacterDestroyedMidTransitionReadsAsAbsent) {
    controller->LoadCharacters({Slot(1, "leo_smile"), Slot(2, "leonie_smile")}, std::string("Leo"));
    engine::Ref<CharacterInstanceDisplay> display = controller->GetInstance("leonie_2")->DisplayComponent();
    // Five frames put leonie's fade in progress when the next load removes her. Stepping another
    // half second afterwards would expose a transition that still touched the destroyed display.
    Engine::StepFrames(5);
    controller->LoadCharacters({Slot(1, "leo_smile")}, std::string("Leo"));
    EXPECT_FALSE(display);
    Engine::StepSeconds(0.5);
    EXPECT_EQ(Keys(controller), std::vector<std::string>{"leo_1"});
}

// Sorting with a comparison that is not a strict order is undefined behaviour in C++, so the rules
// are checked directly for each order. The names include an empty one, some without an expression
// or outfit, and some with empty parts such as "leo_" and "leo__casual".
TEST_F(CharacterInstanceDisplayLegacy_, LayerOrderIsStrictOverNamesLackingTheirParts) {
    const std::vector<std::string> names = {
        "",          "leo",     "leo_",       "_x", "leo_smile", "leo_sad_casual", "leo_smile_travail",
        "mia_angry", "a_b_c_d", "leo__casual"};
    for (auto order : {DisplayLayerSortingOrder::Character, DisplayLayerSortingOrder::Expression,
                       DisplayLayerSortingOrder::Outfit}) {
        auto less = [order](const std::string& a, const std::string& b) {
            return CharacterInstanceDisplayLegacy::LayerNameLess(a, b, order);
        };
        for (const auto& a : names) {
            EXPECT_FALSE(less(a, a)) << a;
            for (const auto& b : names) {
                if (a != b) {
                    // Demands that exactly one of the two comes first, which is more than a sort
                    // requires. Different names never tie, so the sorted result does not depend on
                    // the children's order.
                    EXPECT_NE(less(a, b), less(b, a)) << a << " / " << b;
                }
                // Transitivity over all triples: if a precedes b and b precedes c, then a must
                // precede c.
                for (const auto& c : names) {
                    if (less(a, b) && less(b, c)) {
                        EXPECT_TRUE(less(a, c)) << a << " < " << b << " < " << c;
                    }
                }
            }
        }
    }
    // The children are registered out of order on purpose. "kai" has neither expression nor outfit
    // and sorts first. By outfit, "home" precedes "work", and the two "work" looks are then
    // ordered angry before smile.
    RegisterLegacy("kai", {"kai_smile_work", "kai", "kai_angry_work", "kai_smile_home"});
    controller->LoadCharacters({Slot(1, "kai_smile_home")});
    auto* display = controller->GetInstance("kai_1")->DisplayComponent();
    EXPECT_EQ(display->GetLayersSorted(DisplayLayerSortingOrder::Expression),
              (std::vector<std::string>{"kai", "kai_angry_work", "kai_smile_home", "kai_smile_work"}));
    EXPECT_EQ(display->GetLayersSorted(DisplayLayerSortingOrder::Outfit),
              (std::vector<std::string>{"kai", "kai_smile_home", "kai_angry_work", "kai_smile_work"}));
}

TEST_F(CharacterInstanceDisplayLegacy_, ExplorerSteppingStaysInsideTheList) {
    controller->LoadCharacters({Slot(1, "leo_angry")});
    CharacterInstance* leo = controller->GetInstance("leo_1");
    auto* display = static_cast<CharacterInstanceDisplayLegacy*>(leo->DisplayComponent());
    const auto order = DisplayLayerSortingOrder::Character;  // leo_angry_casual, leo_sad_travail, leo_smile
    ASSERT_EQ(ActiveLayers(leo), std::vector<std::string>{"leo_angry_casual"}) << "the slot's look";
    // -1 stands outside the list, so the step starts from the layer that is showing: index 0,
    // "leo_angry_casual", moves on to index 1.
    display->_explorerIndex = -1;
    display->NextLayer(order);
    EXPECT_EQ(ActiveLayers(leo), std::vector<std::string>{"leo_sad_travail"})
        << "a step goes on from the shown layer";
    display->NextLayer(order);
    // The first of these two steps reaches index 2, the last name. The second would leave the list
    // and stays there. The three steps back do the same at the front: 1, 0, 0.
    display->NextLayer(order);
    EXPECT_EQ(ActiveLayers(leo), std::vector<std::string>{"leo_smile"}) << "the last name stays";
    display->PreviousLayer(order);
    display->PreviousLayer(order);
    display->PreviousLayer(order);
    EXPECT_EQ(ActiveLayers(leo), std::vector<std::string>{"leo_angry_casual"}) << "the first name stays";
    // 99 is past the three names. The shown layer is at 0 again, so the step lands on 1.
    display->_explorerIndex = 99;
    display->NextLayer(order);
    EXPECT_EQ(ActiveLayers(leo), std::vector<std::string>{"leo_sad_travail"})
        << "a stale index gives way to the shown layer's place";
}

// ---- layered display ----

TEST_F(CharacterInstanceDisplayPSD_, TheKeywordRule) {
    // A leaf is judged by the part after its dash, or by its whole name if it has none. "k1" must
    // match in full, so "k1x" stays hidden, and "closed" needs a star in front to match
    // "eyesclosed". "@" is ignored in matching. "except$k2" shows unless k2 is asked for, and this
    // exclusion is looser: a bare "k" already hides "except$k3". "base", which matches nothing,
    // shows only on the root.
    struct Case {
        const char* leaf;
        std::vector<std::string> keywords;
        bool onRoot;
        bool shown;
    } cases[] = {
        {"body-k1", {"k1", "k2"}, false, true},
        {"body-k3", {"k1", "k2"}, false, false},
        {"base", {"k1", "k2"}, true, true},
        {"base", {"k1", "k2"}, false, false},
        {"mouth-except$k2", {"k1", "k2"}, false, false},
        {"mouth-except$k3", {"k1", "k2"}, false, true},
        {"mouth-except$k3", {"*k3*"}, false, false},
        {"mouth-except$k3", {"k"}, false, false},
        {"eyesclosed", {"*closed"}, false, true},
        {"eyesclosed", {"closed"}, false, false},
        {"@shadow-k3", {"k3"}, false, true},
        {"sh@irt", {"shirt"}, false, true},
        {"k1", {"k1"}, false, true},
        {"k1x", {"k1"}, false, false},
        {"coat-k1*", {"k1*"}, false, true},
    };
    // The failure text calls front(), so each case must list at least one keyword.
    for (const auto& c : cases)
        EXPECT_EQ(CharacterInstanceDisplayPSD::PSDSprite::IsShown(c.leaf, c.keywords, c.onRoot), c.shown)
            << c.leaf << " / " << c.keywords.front();
    // The first word is the character's name and is dropped when others follow. Alone it is kept
    // as the keyword, so this list is not empty.
    EXPECT_EQ(CharacterInstanceDisplayPSD::PSDHierarchy::Keywords("pia"), std::vector<std::string>{"pia"});
    EXPECT_EQ(CharacterInstanceDisplayPSD::PSDHierarchy::Keywords("pia_k1_k2"),
              (std::vector<std::string>{"k1", "k2"}));
}

TEST_F(CharacterInstanceDisplayPSD_, TheTreeShowsTheLeavesOfEachExpression) {
    // The keywords are k1 and k2. "body-k1" matches, "mouth-except$k2" is excluded by k2, and
    // "mouth-except$k3" stays. On the root, "base" and also "@shadow-k3" show, although k3 was not
    // asked for.
    controller->LoadCharacters({Slot(1, "pia_k1_k2")});
    CharacterInstance* pia = controller->GetInstance("pia_1");
    auto* display = dynamic_cast<CharacterInstanceDisplayPSD*>(pia->DisplayComponent());
    ASSERT_TRUE(display);
    ASSERT_TRUE(display->PSD());
    EXPECT_EQ(display->_currentLayerRenderers.size(), 6u) << "every leaf, hidden ones included";
    // Hidden leaves are passed over by this search, so it lists just the visible ones, in tree
    // order. _currentLayerRenderers, by contrast, holds all six.
    auto shown = [&] {
        std::vector<std::string> out;
        for (auto* r : pia->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>())
            out.push_back(r->gameObject()->name());
        return out;
    };
    EXPECT_TRUE(pia->transform()->children().front()->gameObject()->activeSelf()) << "the psd child shows";
    EXPECT_EQ(shown(), (std::vector<std::string>{"body-k1", "mouth-except$k3", "base", "@shadow-k3"}));
    controller->LoadCharacters({Slot(1, "pia_k3_zoom")});
    EXPECT_EQ(controller->GetInstance("pia_1"), pia);
    EXPECT_EQ(shown(), (std::vector<std::string>{"body-k3", "mouth-except$k2", "base", "@shadow-k3"}));
    for (auto& r : display->_currentLayerRenderers) EXPECT_EQ(r->sortingOrder, 0) << "no zoom offset here";
    const auto& items = display->PSD()->ItemsList();
    // The four direct children of "pia_psd", in the order they were created, which puts "mouths"
    // at index 1.
    ASSERT_EQ(items.size(), 4u);
    auto* mouths = dynamic_cast<CharacterInstanceDisplayPSD::PSDGroup*>(items[1].get());
    ASSERT_TRUE(mouths);
    EXPECT_TRUE(mouths->IsOnRoot());
    // "inner" hangs below "mouths" and so is not on the root. The flag matters because a leaf like
    // "base" is shown there and hidden deeper down.
    EXPECT_FALSE(mouths->Children().front()->IsOnRoot());
    EXPECT_TRUE(mouths->IsActive()) << "groups are never switched";

    controller->LoadCharacters({Slot(1, "pia_k1")}, std::vector<int>{});
    Engine::StepSeconds(0.5);
    // Colouring the hidden leaves as well means that a later expression, which may reveal them,
    // finds them already in the right colour.
    for (auto& r : display->_currentLayerRenderers) EXPECT_FLOAT_EQ(r->color.g, 0.7f) << "hidden leaves too";
}

// ---- pictures ----

namespace {

// The size in units is pixels divided by ppu, so 20 pixels at 20 per unit make one unit. The pivot
// is the centre.
std::shared_ptr<engine::Sprite> Solid(int w, int h, engine::Color32 c, float ppu) {
    auto t = std::make_shared<engine::Texture2D>(w, h);
    t->SetPixels32(std::vector<engine::Color32>(static_cast<size_t>(w) * h, c));
    return engine::Sprite::Create(t, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5f, 0.5f}, ppu);
}

// A 200 x 200 screen seen by a camera of size 5: 20 pixels a unit, the origin at (100, 100).
class CharactersPictures : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Device::SetScreenSize(200, 200);
        auto* go = engine::GameObject::Create("Main Camera");
        // The tag marks this camera as the main one. Size 5 is half the view's height, so 10 units
        // fill 200 pixels.
        go->tag = "MainCamera";
        auto* camera = go->AddComponent<engine::Camera>();
        camera->orthographicSize = 5;
        camera->backgroundColor = {0, 0, 0, 1};
        // A one-unit face, 2.5 units up, so the normal mode's root offset brings it to y 0.
        for (std::string name : {"ana", "bo"})
            engine::Prefab::Register("CH/" + name, [name](engine::Transform* parent) {
                auto* character = engine::GameObject::Create(name, parent);
                auto* look = engine::GameObject::Create(name + "_smile", character->transform());
                auto* face = engine::GameObject::Create("face", look->transform());
                face->transform()->localPosition = {0, 2.5f, 0};
                auto* r = face->AddComponent<engine::SpriteRenderer>();
                r->sprite = Solid(20, 20, {200, 100, 50, 255}, 20);
                r->sortingLayerName = "CH";
                look->SetActive(false);
                character->AddComponent<CharacterInstance>();
                return character;
            });
    }
    // Screen size and sorting layers are global state. They are reset here, before the base
    // tear-down, so that tests running later do not inherit this fixture's values.
    void TearDown() override {
        engine::SortingLayer::ResetForTests();
        engine::Device::ResetForTests();
        GameTest::TearDown();
    }
    // Renders the whole scene anew at each call, so a pixel always reflects the present state.
    static engine::Color32 At(int x, int y) { return engine::render::Compositor::Render()->GetPixel32(x, y); }
};

}  // namespace

TEST_F(CharactersPictures, TheSpeakerGrowsInItsColoursAndTheListenerGreys) {
    CharactersController* characters = CharactersController::Instance();
    // With 20 pixels a unit, x -2 falls on pixel 100 - 40 = 60 and x 2 on pixel 140, which are the
    // columns read below.
    characters->LoadCharacters({Slot(1, "ana_smile", "", -2), Slot(2, "bo_smile", "", 2)},
                               std::string("Ana"));
    Engine::StepSeconds(0.5);
    EXPECT_EQ(At(60, 100), (engine::Color32{200, 100, 50, 255})) << "the speaker's face, in its own colours";
    engine::Color32 grey = At(140, 100);
    // The face's colour times 0.7: 200 gives 140, 100 gives 70 and 50 gives 35. The tolerance of 1
    // allows for rounding.
    EXPECT_NEAR(grey.r, 140, 1) << "the listener's face at 0.7";
    EXPECT_NEAR(grey.g, 70, 1);
    EXPECT_NEAR(grey.b, 35, 1);
    EXPECT_EQ(characters->GetInstance("ana_1")->transform()->localScale,
              (engine::Vector3{1.02f, 1.02f, 1.02f}));
    EXPECT_EQ(characters->GetInstance("bo_2")->transform()->localScale, engine::Vector3::one());
    EXPECT_EQ(At(100, 100), (engine::Color32{0, 0, 0, 255})) << "nothing between them";
}

// Uses the content's own templates, so it depends on the names of their looks and leaves.
// "Marén-the-harbourmaster" is prepared to "maren", and "maren_happy" falls back to its "travail"
// outfit.
TEST_F(CharactersController_, TheShippedCharactersShowTheirLooks) {
    scenes::RegisterSpriteTemplates("CH");
    controller->LoadCharacters({Slot(1, "maren_happy_zoom", "", -1.3f),
                                Slot(2, "tobias_smile_casual", "", 1.3f), Slot(3, "telephone")},
                               std::string("Marén-the-harbourmaster"));
    CharacterInstance* maren = controller->GetInstance("maren_1");
    CharacterInstance* tobias = controller->GetInstance("tobias_2");
    ASSERT_TRUE(maren && tobias && controller->GetInstance("telephone_3"));
    EXPECT_EQ(ActiveLayers(maren), std::vector<std::string>{"maren_happy_travail"});
    EXPECT_EQ(StateOf(controller, "maren_1"), State::SPEAKING);
    EXPECT_EQ(StateOf(controller, "tobias_2"), State::NOT_SPEAKING);
    EXPECT_EQ(StateOf(controller, "telephone_3"), State::IDLE);
    auto leaves = [&] {
        std::vector<std::string> out;
        for (auto* r : tobias->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>())
            out.push_back(r->gameObject()->name());
        return out;
    };
    ASSERT_TRUE(dynamic_cast<CharacterInstanceDisplayPSD*>(tobias->DisplayComponent()));
    // The keywords are smile and casual. "eyes-except$sleepy" shows because sleepy is not among
    // them, and "hair" shows without matching any.
    EXPECT_EQ(leaves(), (std::vector<std::string>{"body-casual", "scarf-casual", "eyes-except$sleepy",
                                                  "mouth-smile", "hair"}));
    // The keywords become worried and *travail. The casual body and scarf go, and
    // "collar-except$casual" appears because casual is no longer asked for.
    controller->LoadCharacters({Slot(2, "tobias_worried_*travail")});
    EXPECT_EQ(leaves(), (std::vector<std::string>{"body-travail", "collar-except$casual", "badge@-travail",
                                                  "eyes-except$sleepy", "mouth-worried", "hair"}));
    EXPECT_FALSE(log.Contains("could not be found"));
}
