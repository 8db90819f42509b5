#include <vector>

#include "RunState.h"
#include "engine/Accelerometer.h"
#include "engine/Application.h"
#include "engine/AudioSource.h"
#include "engine/DataFolder.h"
#include "engine/DelayedCall.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GUI.h"
#include "engine/ObjectMessage.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefab.h"
#include "engine/ProtectedStorage.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/WebRequest.h"

namespace testsupport {

namespace {
std::vector<void (*)()>& LayerResets() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

void AddRunStateReset(void (*reset)()) {
    LayerResets().push_back(reset);
}

void ResetRunState() {
    // Scenes first: the objects' OnDestroy hooks still meet the state they lived with.
    engine::Engine::Reset();
    engine::WebRequest::SetTransport(nullptr);  // after the scenes: nothing waits on it then
    engine::Application::ResetForTests();
    engine::Prefab::Clear();

    engine::Accelerometer::ResetForTests();
    engine::AudioListener::pause = false;
    engine::DataFolder::ResetForTests();
    engine::DelayedCall::ResetForTests();
    engine::Device::ResetForTests();
    engine::GUI::ResetForTests();
    engine::ObjectMessage::ResetForTests();
    engine::PlayerPrefs::ResetForTests();
    engine::ProtectedStorage::ResetForTests();
    engine::Resources::ResetForTests();
    engine::Screen::ResetForTests();

    for (auto reset : LayerResets()) reset();
}

}  // namespace testsupport
