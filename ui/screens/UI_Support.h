#pragma once
// The help screen: asks the game server for the frequently asked questions in the player's
// language, shows one button per question and, for the one tapped, the answer panel with the
// action buttons its answer names. Closing it reports the questions read in that opening.
// A failed request (its time-out included) shows the connection-error popup; a new reply
// replaces the list; a "faq" text that is not a JSON array gives no questions.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Json.h"
#include "ui/toolkit/KorvUI.h"

class UI_Support : public KorvUI {
public:
    static engine::Ref<UI_Support> Instance;
    static void ResetForTests() { Instance = nullptr; }

    engine::Ref<engine::GameObject> _supportPopup;
    engine::Ref<engine::GameObject> _supportPopupGrid;
    std::string _prefabChoixQuestion;  // template path
    engine::Ref<KorvUI> _panelReponse;
    engine::Ref<engine::GameObject> _textQuestion;
    engine::Ref<engine::GameObject> _textReponse;
    engine::Ref<engine::GameObject> _contactUsBtn;
    engine::Ref<engine::GameObject> _shopBtn;
    engine::Ref<engine::GameObject> _fbPageBtn;
    engine::Ref<engine::GameObject> _fbLiaisonBtn;
    engine::Ref<engine::GameObject> _siCela;
    std::vector<std::string> questions;
    std::vector<std::string> reponses;
    std::vector<std::string> actions;
    std::vector<std::string> _pagesViewed;

    void Show() override;
    void Hide() override;
    void Populate();
    void OpenPopup();
    void OpenReponse(int repId);
    void CloseReponse();
    void SendFAQTrackingData();

    void Awake() override;
    void OnDestroy() override;

private:
    void OnFaqReply(const engine::Json& reply);
    void OnFaqError();
    void ClearQuestions();
};
