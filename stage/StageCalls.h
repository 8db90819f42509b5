#pragma once
// What the stage was asked, in order, across every controller: "Shake", "Vibrate", "Looks",
// "Characters", "Backgrounds", "Calque <resource>", "Sounds", "Effects". The stage records state
// rather than drawing it, so the order of requests is kept here for whoever reads the stage.
#include <string>
#include <vector>

class StageCalls {
public:
    static std::vector<std::string> _calls;
    static void Note(std::string call) { _calls.push_back(std::move(call)); }
    static void ResetForTests() { _calls.clear(); }
};
