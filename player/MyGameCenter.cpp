/*
 * Adds up frame time until it passes TimeOutDuration, then sets TimeOut and stops counting;
 * GetInstance creates the counter when none exists.
 */
#include "player/MyGameCenter.h"

#include "engine/Time.h"

engine::Ref<MyGameCenter> MyGameCenter::Instance;

MyGameCenter* MyGameCenter::GetInstance() {
    if (!Instance) Instance = engine::GameObject::Create(ObjectName)->AddComponent<MyGameCenter>();
    return Instance.get();
}

void MyGameCenter::Update() {
    if (TimeOut) return;
    ElapseTime += engine::Time::deltaTime;
    if (ElapseTime > TimeOutDuration) TimeOut = true;
}
