#include "server/GetTimeStamp.h"

#include "server/GetWWWCrypt.h"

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
    if (!Instance) Instance = this;
}

void GetTimeStamp::CallbackGetServerTime(const engine::Json& reply) {
    auto time = ReplyValue::Int(reply, "time");
    if (!time) return;
    lastServerTime = *time;
    if (auto& waiting = GetInstance()->callback) waiting(*time);
}
