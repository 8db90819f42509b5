#pragma once
// Which log gates are open outside test builds, and the colours of the editor's log.
#include <string>

#include "engine/Math.h"

class ConsoleLogSettingsAsset {
public:
    class LogsColorInfos {
    public:
        engine::Color classColor{0, 1, 1, 1};
        engine::Color parameterColor{0.8f, 0.5f, 0, 1};
        engine::Color valueColor{1, 1, 1, 1};

        // "#RRGGBB", upper case, alpha left out.
        std::string ClassColorHex() { return ToHex(classColor); }
        std::string ParameterColorHex() { return ToHex(parameterColor); }
        std::string ValueColorHex() { return ToHex(valueColor); }

    private:
        std::string ToHex(const engine::Color& c);
        std::string _strBuilder;
    };

    bool enableVerbose = true;
    bool enableWarnings = true;
    bool enableErrors = true;
    bool enableTemporary = true;
    LogsColorInfos logsColorInfos;
};
