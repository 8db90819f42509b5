#pragma once
// The games-service connect/disconnect button, with the achievements-list button beside it.
#include "engine/Object.h"
#include "engine/RichText.h"
#include "framework/KorvMono.h"

class MyGPGSBtn : public KorvMono {
public:
    static engine::Ref<MyGPGSBtn> Instance;
    engine::Ref<engine::GameObject> listBtn;
    bool MustUpdateChecked = false;
    bool authenticated = false;
    engine::Ref<engine::RichText> textLabel;  // the child "Text" when not set

    static MyGPGSBtn* GetInstance() { return Instance.get(); }
    void Toggle();
    void ShowAchievementsList();

protected:
    void Start() override;
    void Update() override;

private:
    void ShowList();
    void SetLabel(bool signedIn);
};
