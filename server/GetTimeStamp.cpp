/*
 * Polls the server clock on a timer. Update starts GetServerTime, which posts the request; the
 * reply reaches the static CallbackGetServerTime, which stores the time and passes it to the
 * waiting delegate.
 */
#include "server/GetTimeStamp.h"

#include "engine/Log.h"
#include "engine/RunReset.h"
#include "engine/Time.h"
#include "framework/Config.h"
#include "server/GetWWWCrypt.h"
#include "server/ServerRequest.h"

engine::Ref<GetTimeStamp> GetTimeStamp::Instance;
int32_t GetTimeStamp::lastServerTime = 0;

GetTimeStamp* GetTimeStamp::GetInstance() {
    if (Instance) return Instance.get();
    auto* go = engine::GameObject::Create(ContainerName);
    Instance = go->AddComponent<GetTimeStamp>();
    return Instance.get();
}

void GetTimeStamp::Start() {
    KorvMono::Start();
    // A poller not made by GetInstance registers itself here; one already registered keeps its
    // place.
    if (!Instance) Instance = this;
}

void GetTimeStamp::Update() {
    KorvMono::Update();
    elapseTime += engine::Time::deltaTime;
    if (elapseTime > secondesBetweenCheckServer) {
        // Restarts from zero, dropping the excess: a poll at 10.02 seconds doesn't shorten the
        // next wait.
        elapseTime = 0;
        StartCoroutine(GetServerTime(nullptr));
    }
}

engine::Routine GetTimeStamp::GetServerTime(CallbackEventHandler waiting) {
    Config* config = Config::GetInstance();
    if (config && config->Connected) {
        callback = waiting;
        engine::Debug::LogWarning("GetServerTime");
        ServerRequest::TsNrj().Post(&GetTimeStamp::CallbackGetServerTime, nullptr);
    } else if (waiting) {
        waiting(0);
    }
    // Yields one frame and ends; it doesn't wait for the reply.
    co_await engine::NextFrame{};
}

void GetTimeStamp::CallbackGetServerTime(const engine::Json& reply) {
    auto time = ReplyValue::Int(reply, "time");
    if (!time) return;
    // Stored before the delegate runs, so a listener calling GetLastServerTime sees the new value.
    lastServerTime = *time;
    if (auto& waiting = GetInstance()->callback) waiting(*time);
}

void GetTimeStamp::ResetForTests() {
    lastServerTime = 0;
}

namespace {
const engine::RunReset runReset("GetTimeStamp", engine::ResetStage::Game, &GetTimeStamp::ResetForTests);
}  // namespace
