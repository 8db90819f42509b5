/*
 * Makes a new notification due at once by default.
 */
#include "services/notifications/VarnmobileNotification.h"

#include "engine/Time.h"

namespace Varnmobile {

Notification::Notification() : _time(engine::Time::unscaledTimeAsDouble) {}

}  // namespace Varnmobile
