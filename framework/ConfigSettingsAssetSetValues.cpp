// Least form of applying a server configuration reply: the settings keep their values. The
// full rules come with the build settings.
#include "framework/ConfigSettingsAsset.h"

void ConfigSettingsAsset::SetValues(const engine::Json& reply) {}
