#pragma once
// Opens the support-ticket view: checks its settings, creates the manager from its template
// under the UI root and, once the player's country is known, fills the manager's context and
// shows it. The scene's object sets itself as the instance; Instance makes one when none lives.
#include <memory>
#include <sstream>
#include <string>

#include "engine/Object.h"
#include "framework/KorvMono.h"
#include "services/support/HDKTAsset.h"

class HDKTManager;
namespace engine {
class Transform;
}

class HDKTService : public KorvMono {
public:
    static constexpr const char* ObjectName = "HDKTService";

    static engine::Ref<HDKTService> _instance;
    std::shared_ptr<HDKTAsset> _settings;
    std::string _hdktManagerPrefab;  // template path
    engine::Ref<HDKTManager> _hdktManager;
    std::ostringstream _strBuilder;

    static HDKTService* Instance();
    static void ResetForTests() { _instance = nullptr; }

    bool Activated() const { return _settings && _settings->Activated(); }
    void SetActivated(bool value) {
        if (_settings) _settings->SetActivated(value);
    }

    bool OpenHDKT();
    static engine::Transform* GetUIRoot();

    // Sends "game.cs" (the stored purchase count, the launch count, the story position).
    static void SendCustomerServiceTrackingData();

protected:
    void Awake() override;

private:
    void FillManager(engine::Ref<HDKTManager> manager);
};
