/*
 * Answers every identifier request at once from one stored answer, counts the requests, and
 * registers its reset with engine::RunReset.
 */
#include "platform/advertising/AdvertisingIdentifier.h"

#include "engine/RunReset.h"

namespace platform {

namespace {
AdvertisingIdentifier::Answer g_answer;
int g_requests = 0;
}  // namespace

void AdvertisingIdentifier::Request(Callback callback) {
    ++g_requests;
    if (callback) callback(g_answer);
}

void AdvertisingIdentifier::SetAnswer(Answer answer) {
    g_answer = std::move(answer);
}

int AdvertisingIdentifier::RequestCount() {
    return g_requests;
}

void AdvertisingIdentifier::ResetForTests() {
    // An empty initialiser brings back the defaults written in Answer, tracking off included.
    g_answer = {};
    g_requests = 0;
}

}  // namespace platform

namespace {
const engine::RunReset runReset("platform::AdvertisingIdentifier", engine::ResetStage::Platform,
                                &platform::AdvertisingIdentifier::ResetForTests);
}  // namespace
