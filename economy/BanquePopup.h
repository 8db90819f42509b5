#pragma once
// The shop popup's opening and closing. It sits on the shop screen's own object: opening
// reports the showing, swaps the paid rows for the free pack while one is offered, shows the
// screen and takes the back key; closing asks the server for fresh energy values.
#include <vector>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "framework/KorvMono.h"

class BanquePopup : public KorvMono {
public:
    static engine::Ref<BanquePopup> Instance;

    // Shown while a free purchase is available, instead of the objects of HideIfFreeOne.
    engine::Ref<engine::GameObject> freeOneGO;
    std::vector<engine::Ref<engine::GameObject>> HideIfFreeOne;
    engine::Event<> OnBanqueOpen;
    int openCount = 0;

    static BanquePopup* GetInstance() { return Instance.get(); }

    void Open();
    void Close();

    void Awake() override;
    void OnDestroy() override;
};
