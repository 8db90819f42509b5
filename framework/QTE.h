#pragma once
// A quick-time event: where the tap target sits, when it appears and how long it stays.
// Read from "x,y,delay,duration"; a text with fewer than four parts is refused (logged, all
// values 0, IsValid false).
#include <string>

class QTE {
public:
    float _X = 0;
    float _Y = 0;
    float _DELAY = 0;
    float _DURATION = 0;
    bool tapped = false;

    explicit QTE(const std::string& text);
    bool IsValid() const { return _valid; }

private:
    bool _valid = false;
};
