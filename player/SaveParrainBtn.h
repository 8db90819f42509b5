#pragma once
// The referral button; its sibling "InputField" holds the code.
#include "framework/KorvMono.h"

namespace engine {
class InputField;
}

class SaveParrainBtn : public KorvMono {
public:
    static constexpr const char* InputFieldName = "InputField";
    static constexpr const char* ScriptsObjectName = "Scripts";

    void OnClick();

protected:
    void Start() override;

private:
    engine::InputField* Field() const;
    void Close();
};
