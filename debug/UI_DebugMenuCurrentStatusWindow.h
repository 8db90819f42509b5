#pragma once
// The debug page of where the player stands: the influence scores the game server keeps for the
// save, coloured by sign, and the position of the row on screen. After every story step it asks
// for the scores again; replies are numbered by their request, and one older than the reply
// already shown is dropped, so a slow reply never overwrites a newer one. Test builds only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/Json.h"
#include "engine/RichText.h"
#include "engine/Routine.h"
#include "story/HistoireDBRow.h"
#include "story/HistoireEngine.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/UI_SelectionWindow.h"

class UI_DebugMenuCurrentStatusWindow : public UI_SelectionWindow {
public:
    engine::Ref<engine::RichText> _label;
    engine::Ref<HistoireEngine> _story;
    std::shared_ptr<HistoireDBRow> _currentDBRow;
    std::string _strBuilder;
    std::map<std::string, std::string> _score;
    bool _subscribed = false;
    // The number of the last score request sent, and of the request whose reply is shown.
    uint64_t _requestNumber = 0;
    uint64_t _shownRequestNumber = 0;

    void Start() override;
    void OnDestroy() override;

    void OnNewScreenHandler();
    // Applies the reply of request `number`, unless a later request's reply is already shown.
    void OnScoreReply(uint64_t number, const engine::Json& reply);
    void RefreshText();
    // "<color=#ff6f52>" below zero, "<color=#80ff52>" above, "<color=#FFFFFF>" at zero.
    static std::string ColorTag(int32_t value);

private:
    engine::Routine FirstRefresh();
};
