#pragma once
// The native navigation bar above the support web view: a rectangle with the children "Back"
// and "Exit", each carrying a button shown once a listener is set.
#include <cstdint>
#include <functional>

#include "engine/Behaviour.h"

class NavBarScript : public engine::Behaviour {
public:
    int32_t height = 45;

    void SetMargins(int left, int top, int right, int bottom);
    void SetBackListener(std::function<void()> callback);
    void SetExitListener(std::function<void()> callback);

protected:
    void Start() override;

private:
    bool SetListener(const char* child, std::function<void()> callback);
};
