/*
 * Turns transactions and custom events into one report type, keeps them in order and passes each
 * to an optional listener. Both entry points go through Record, and Describe picks its text by the
 * report's kind. The state has no lock, so its use belongs on one thread.
 */
#include "platform/engineanalytics/EngineAnalytics.h"

#include "engine/RunReset.h"

namespace platform {

namespace {
struct State {
    std::vector<EngineAnalytics::Report> reports;
    std::function<void(const EngineAnalytics::Report&)> listener;
};
State& S() {
    static State state;
    return state;
}
void Record(const EngineAnalytics::Report& report) {
    // Stored first, so a listener that reads Reports finds this report as the last entry.
    S().reports.push_back(report);
    if (S().listener) S().listener(report);
}
}  // namespace

void EngineAnalytics::Transaction(std::string productId, engine::Decimal amount, std::string currency,
                                  std::optional<std::string> receipt, std::optional<std::string> signature) {
    Report report;
    report.kind = Report::Kind::Transaction;
    report.productId = std::move(productId);
    report.amount = amount;
    report.currency = std::move(currency);
    report.receipt = std::move(receipt);
    report.signature = std::move(signature);
    Record(report);
}

void EngineAnalytics::CustomEvent(std::string eventName, engine::ValueMap eventData) {
    // The kind is not set here, so Describe treats this as a custom event only while Report's
    // default kind is not Transaction.
    Report report;
    report.eventName = std::move(eventName);
    report.eventData = std::move(eventData);
    Record(report);
}

const std::vector<EngineAnalytics::Report>& EngineAnalytics::Reports() {
    return S().reports;
}

void EngineAnalytics::SetListener(std::function<void(const Report&)> listener) {
    S().listener = std::move(listener);
}

std::string EngineAnalytics::Describe(const Report& report) {
    if (report.kind == Report::Kind::Transaction)
        return "transaction " + report.productId + " " + report.amount.ToString() + " " + report.currency;
    return report.eventName + " " + report.eventData.Describe();
}

void EngineAnalytics::ResetForTests() {
    // A fresh State drops the listener along with the reports, so it must be set again after a
    // reset.
    S() = State{};
}

}  // namespace platform

namespace {
const engine::RunReset runReset("platform::EngineAnalytics", engine::ResetStage::Platform,
                                &platform::EngineAnalytics::ResetForTests);
}  // namespace
