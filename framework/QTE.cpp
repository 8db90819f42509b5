#include "framework/QTE.h"

#include <vector>

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "framework/MathAndConversions.h"

QTE::QTE(const std::string& text) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
        size_t comma = text.find(',', from);
        parts.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    if (parts.size() < 4) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat("QTE", "Expected x,y,delay,duration", text));
        return;
    }
    _X = MathAndConversions::FloatParse(parts[0]);
    _Y = MathAndConversions::FloatParse(parts[1]);
    _DELAY = MathAndConversions::FloatParse(parts[2]);
    _DURATION = MathAndConversions::FloatParse(parts[3]);
    _valid = true;
}
