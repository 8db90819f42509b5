#pragma once
// Stand-in for the engine's own analytics service: transaction reports and custom events,
// recorded in order and handed to a listener (the play command prints them).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Decimal.h"
#include "engine/ValueMap.h"

namespace platform {

class EngineAnalytics {
public:
    struct Report {
        enum class Kind { Transaction, CustomEvent };
        Kind kind = Kind::CustomEvent;
        std::string productId;  // of a transaction
        engine::Decimal amount;
        std::string currency;
        std::optional<std::string> receipt;
        std::optional<std::string> signature;
        std::string eventName;  // of a custom event
        engine::ValueMap eventData;
        friend bool operator==(const Report&, const Report&) = default;
    };

    static void Transaction(std::string productId, engine::Decimal amount, std::string currency,
                            std::optional<std::string> receipt, std::optional<std::string> signature);
    static void CustomEvent(std::string eventName, engine::ValueMap eventData);

    static const std::vector<Report>& Reports();
    static void SetListener(std::function<void(const Report&)> listener);
    // "transaction com.x.inapp1 0.99 EUR" or "Progress {Cat: "a", SubCat: "b"}".
    static std::string Describe(const Report& report);
    static void ResetForTests();
};

}  // namespace platform
