/*
 * Fetches a list of questions and answers from the server and presents it as a popup with an
 * answer panel over it. Show only sends the request; the reply fills three parallel lists, builds
 * one button per question and then opens the screen. A question's position in those lists is its
 * id, which OpenReponse uses to find the answer and choose the action buttons. Each level has its
 * own back-key entry, and Hide undoes both, empties the lists and reports which questions were
 * read.
 */
#include "ui/screens/UI_Support.h"

#include "engine/Button.h"
#include "engine/EventSystem.h"
#include "engine/Prefab.h"
#include "engine/RichText.h"
#include "engine/RunReset.h"
#include "framework/Config.h"
#include "framework/i18n.h"
#include "server/ServerRequest.h"
#include "services/tracking/TrackingService.h"
#include "ui/screens/SupportViewReponse.h"
#include "ui/screens/UI_MenuButton.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/UI_Alert.h"

engine::Ref<UI_Support> UI_Support::Instance;

namespace {
using BackKey = BackButton::BackButtonCallback;

// A missing key or a value that is not a string gives an empty text, so each element still adds
// one entry to each list and the indices stay aligned.
std::string TextOf(const engine::Json& element, const char* key) {
    if (!element.is_object()) return {};
    auto found = element.find(key);
    return found != element.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void SetLabel(const engine::Ref<engine::GameObject>& go, const std::string& text) {
    if (!go) return;
    if (auto* label = go->GetComponent<engine::RichText>()) label->text = text;
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

void UI_Support::Awake() {
    KorvUI::Awake();
    Instance = this;
}

void UI_Support::OnDestroy() {
    // Another instance may have taken over through Awake or Show; its registration must survive
    // this one's destruction.
    if (Instance.get() == this) Instance = nullptr;
    KorvUI::OnDestroy();
}

void UI_Support::Show() {
    Instance = this;
    Populate();
}

void UI_Support::Populate() {
    // The reply may come after the screen is destroyed. The callbacks capture a Ref and test it
    // instead of using a bare this.
    engine::Ref<UI_Support> self = this;
    ServerRequest::GetFaq().Post(GetWWWCrypt::CallbackEventHandler([self](const engine::Json& reply) {
                                     if (self) self->OnFaqReply(reply);
                                 }),
                                 GetWWWCrypt::CallbackEventErrorHandler([self] {
                                     if (self) self->OnFaqError();
                                 }));
}

// Said, not silent: a failed request would leave the screen unopened and the tap unanswered,
// and the player could not tell a dead button from a lost connection.
void UI_Support::OnFaqError() {
    if (UI_Alert* alert = UI_Alert::Instance())
        alert->Display(nullptr, i18n::Translate("ERROR_CONNEXION_SERVER"));
}

void UI_Support::ClearQuestions() {
    if (!_supportPopupGrid) return;
    // The children are gathered first, so that destroying them cannot disturb the list being
    // walked.
    std::vector<engine::GameObject*> children;
    for (engine::Transform* child : _supportPopupGrid->transform()->children())
        children.push_back(child->gameObject());
    for (engine::GameObject* child : children) engine::Object::Destroy(child);
}

void UI_Support::OnFaqReply(const engine::Json& reply) {
    if (reply.contains("faq")) {
        // The "faq" value is itself a string holding a JSON array. Anything else leaves this list
        // empty, and the screen opens without questions. A reply with no "faq" key skips the block
        // and keeps the current contents.
        engine::Json list = engine::Json::array();
        if (reply["faq"].is_string())
            if (auto parsed = engine::ParseJson(reply["faq"].get<std::string>());
                parsed && parsed->is_array())
                list = std::move(*parsed);
        ClearQuestions();
        questions.clear();
        reponses.clear();
        actions.clear();
        std::vector<engine::Button*> buttons;
        for (const engine::Json& element : list) {
            // Taken before the push, so it is the position the question is about to get. If the
            // second of three buttons cannot be made, the others still carry ids 0 and 2, matching
            // the lists.
            const int index = static_cast<int>(questions.size());
            questions.push_back(TextOf(element, "q"));
            reponses.push_back(TextOf(element, "r"));
            actions.push_back(TextOf(element, "act"));
            engine::GameObject* go = engine::Prefab::Instantiate(
                _prefabChoixQuestion, _supportPopupGrid ? _supportPopupGrid->transform() : nullptr);
            if (!go) continue;
            go->transform()->localScale = {1, 1, 1};
            if (auto* view = go->GetComponent<SupportViewReponse>()) view->repId = index;
            if (engine::Transform* label = go->transform()->Find("Question"))
                if (auto* text = label->gameObject()->GetComponent<engine::RichText>())
                    text->text = questions.back();
            buttons.push_back(go->GetComponent<engine::Button>());
        }
        engine::Button* close = nullptr;
        if (_supportPopup)
            if (engine::Transform* closeBtn = _supportPopup->transform()->Find("CloseBtn"))
                close = closeBtn->gameObject()->GetComponent<engine::Button>();
        Config* config = Config::GetInstance();
        for (size_t i = 0; i < buttons.size(); ++i) {
            engine::Button* button = buttons[i];
            if (!button) continue;
            // Chains the buttons for keyboard or gamepad use. With three, the first goes up to the
            // close button and down to the second; the third goes up to the second and gets no new
            // downward target.
            button->navigation.selectOnUp = i == 0 ? close : buttons[i - 1];
            if (i + 1 < buttons.size()) button->navigation.selectOnDown = buttons[i + 1];
            if (config) button->colors.highlightedColor = config->HighlightedButtonColor;
        }
        engine::Button* first = buttons.empty() ? nullptr : buttons.front();
        // With no question to move to, the close button points down to itself, so focus cannot
        // leave it for a button already destroyed.
        if (close) close->navigation.selectOnDown = first ? first : close;
        if (first) engine::EventSystem::SetSelectedGameObject(first->gameObject());
    }
    OpenPopup();
}

void UI_Support::OpenPopup() {
    // A reply to a second request finds the screen up: its back-key entry is there already.
    const bool alreadyShown = DisplayState() == DisplayStateAttribute::SHOWN;
    KorvUI::Show();
    if (!alreadyShown) BackButton::Register(BackKey::Bind(this, &UI_Support::Hide));
}

void UI_Support::OpenReponse(int repId) {
    // With three questions, ids 0 to 2 pass. After Hide has emptied the lists, every id is
    // refused.
    if (repId < 0 || repId >= static_cast<int>(questions.size())) return;
    const auto i = static_cast<size_t>(repId);
    _pagesViewed.push_back(questions[i]);
    // Registered after the screen's own entry, so the back key closes the answer first and the
    // screen next.
    BackButton::Register(BackKey::Bind(this, &UI_Support::CloseReponse));
    if (_panelReponse) _panelReponse->Show();
    // The panel covers the list: its questions are out of reach until the answer closes.
    SetActive(_supportPopup, false);
    SetLabel(_textQuestion, questions[i]);
    SetLabel(_textReponse, reponses[i]);
    // The branches below only switch buttons on, so those left from the previous answer must go
    // first. An empty or unknown action shows none of the five.
    for (auto* go : {&_siCela, &_shopBtn, &_contactUsBtn, &_fbPageBtn, &_fbLiaisonBtn}) SetActive(*go, false);
    const std::string& act = i < actions.size() ? actions[i] : std::string();
    if (act == "fb") {
        SetActive(_fbLiaisonBtn, true);
        SetActive(_contactUsBtn, true);
        SetActive(_siCela, true);
    } else if (act == "fbonly") {
        SetActive(_fbLiaisonBtn, true);
    } else if (act == "email") {
        SetActive(_contactUsBtn, true);
        SetActive(_siCela, true);
    } else if (act == "fbpage") {
        SetActive(_fbPageBtn, true);
    } else if (act == "banque") {
        SetActive(_shopBtn, true);
    }
}

// Also called by Hide when no answer is open, so each step has to tolerate having nothing to undo.
void UI_Support::CloseReponse() {
    BackButton::Unregister(BackKey::Bind(this, &UI_Support::CloseReponse));
    if (_panelReponse) _panelReponse->Hide();
    SetActive(_supportPopup, true);
}

void UI_Support::Hide() {
    // Only a shown screen closes: the first hide of the scene's start reports nothing.
    if (DisplayState() != DisplayStateAttribute::SHOWN) {
        KorvUI::Hide();
        return;
    }
    BackButton::Unregister(BackKey::Bind(this, &UI_Support::Hide));
    // Removes the answer's back-key entry if one is left, and turns the question list back on, so
    // that the next opening does not start with it hidden.
    CloseReponse();
    questions.clear();
    reponses.clear();
    actions.clear();
    ClearQuestions();
    // The question buttons are being destroyed, so focus moves to the menu button when there is
    // one.
    if (UI_MenuButton* menu = UI_MenuButton::Instance())
        engine::EventSystem::SetSelectedGameObject(menu->gameObject());
    SendFAQTrackingData();
    KorvUI::Hide();
}

void UI_Support::SendFAQTrackingData() {
    // Questions are joined in the order they were opened, and one opened twice appears twice. The
    // event is sent even when none was read, with an empty value.
    std::string pages;
    for (const std::string& page : _pagesViewed) pages += page;
    // This opening's questions only: a list kept over the scene would send every earlier
    // opening's reads again, and each read would be counted once per later closing.
    _pagesViewed.clear();
    TrackingParameters parameters;
    parameters.Set("pagesViewed", pages);
    TrackingService::Instance()->TrackCustomEvent("faq", parameters, false, true);
}

namespace {
// Constructed during static initialization, which registers the reset without a call from
// elsewhere.
const engine::RunReset runReset("UI_Support", engine::ResetStage::Game, &UI_Support::ResetForTests);
}  // namespace
