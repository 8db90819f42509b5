#include "stage/SpriteController.h"

#include "framework/ConsoleLog.h"
#include "stage/StageCalls.h"

int SpriteController::_vibrateRequests = 0;

void SpriteController::Vibrate() {
    StageCalls::Note("Vibrate");
    ++_vibrateRequests;
}

void SpriteController::Translation(std::vector<std::string> parameters) {
    std::string line = "Translation";
    for (const auto& part : parameters) line += " " + part;
    _messages.push_back(std::move(line));
}

void SpriteController::FadeIn(float seconds) {
    _messages.push_back("FadeIn " + LogText(seconds).str());
}

void SpriteController::FadeOut(float seconds) {
    _messages.push_back("FadeOut " + LogText(seconds).str());
}

void SpriteController::ResetForTests() {
    _vibrateRequests = 0;
}
