#include "player/UniqueId.h"

#include "engine/Device.h"

std::string UniqueId::id;

std::string UniqueId::GetUniqueId() {
    if (id.empty()) id = engine::Device::DeviceUniqueIdentifier();
    return id;
}
