#pragma once
// The start gate the home screen waits on before it loads the story: on this platform nothing
// signs in here, so the gate simply times out TimeOutDuration seconds after it is first asked
// for. Made on first use on a scene object that dies with the scene.
#include <string>

#include "engine/Object.h"
#include "framework/KorvMono.h"

class MyGameCenter : public KorvMono {
public:
    static constexpr const char* ObjectName = "MyGameCenter";
    static engine::Ref<MyGameCenter> Instance;

    std::string PlayerId;
    std::string PlayerNickname;
    std::string PortailName;
    bool Success = false;
    bool Ended = false;
    float TimeOutDuration = 3;
    float ElapseTime = 0;
    bool TimeOut = false;

    static MyGameCenter* GetInstance();

protected:
    void Update() override;
};
