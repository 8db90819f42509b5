/*
 * Moves the given name in, after testing it for emptiness.
 */
#include "framework/Notification.h"

Notification::Notification(std::string name) : _name(name.empty() ? "default" : std::move(name)) {}
