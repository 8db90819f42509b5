/*
 * Builds a NotificationServices component on a new object and opens its local gate once it has
 * started.
 */
#include "LocalNotifications.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "platform/push/PushService.h"
#include "services/notifications/NotificationServices.h"

namespace testsupport {

NotificationServices* OpenLocalNotifications() {
    platform::PushService::ScriptDependencyCheck(2);
    auto* services = engine::GameObject::Create("NotificationServices")->AddComponent<NotificationServices>();
    engine::Engine::Step();
    // Set after the stepped frame, so start-up code running in that frame cannot overwrite it.
    services->isLocalInitialised = true;
    return services;
}

}  // namespace testsupport
