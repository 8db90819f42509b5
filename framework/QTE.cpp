/*
 * Parses the four leading comma-separated numbers of a text into the event's fields; parts after
 * the fourth are ignored.
 */
#include "framework/QTE.h"

#include <vector>

#include "engine/Log.h"
#include "engine/Text.h"
#include "framework/ConsoleLog.h"
#include "framework/MathAndConversions.h"

QTE::QTE(const std::string& text) {
    const std::vector<std::string> parts = engine::Split(text, ',');
    if (parts.size() < 4) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat("QTE", "Expected x,y,delay,duration", text));
        // Leaves before any field is written, so a refused event keeps its defaults and `_valid`
        // stays false.
        return;
    }
    _X = MathAndConversions::FloatParse(parts[0]);
    _Y = MathAndConversions::FloatParse(parts[1]);
    _DELAY = MathAndConversions::FloatParse(parts[2]);
    _DURATION = MathAndConversions::FloatParse(parts[3]);
    _valid = true;
}
