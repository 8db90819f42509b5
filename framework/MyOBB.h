#pragma once
// The expansion-file check screen: shows whether the main expansion file is there and offers
// to fetch it when it is not.
#include <string>

#include "engine/Behaviour.h"
#include "engine/GUI.h"

// No scene of this game holds it: the content ships inside the package, and its label would
// draw over every screen.
class MyOBB : public engine::Behaviour, public engine::IOnGUI {
public:
    std::string expPath;
    std::string mainPath;  // empty: none
    bool downloadStarted = false;

    void Start() override;
    void OnGUI() override;
    // Waits for the main file to appear, then loads it once.
    engine::Routine WaitAndDisplayPlayBtn();
};
