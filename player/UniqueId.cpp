/*
 * Derives the device identifier's hash from the identifier and the short form from the hash, each
 * kept in a static string whose emptiness means not computed yet.
 */
#include "player/UniqueId.h"

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Md5.h"
#include "engine/RunReset.h"
#include "framework/ConsoleLog.h"
#include "player/Joueur.h"

std::string UniqueId::id;
std::string UniqueId::idHash;
std::string UniqueId::idShort;

std::string UniqueId::GetUniqueId() {
    if (id.empty()) id = engine::Device::DeviceUniqueIdentifier();
    return id;
}

std::string UniqueId::GetUniqueIdHash() {
    if (idHash.empty()) idHash = engine::Md5Hex(GetUniqueId());
    return idHash;
}

std::string UniqueId::GetUniqueIdShort() {
    if (idShort.empty()) idShort = GetUniqueIdHash().substr(0, 7);
    return idShort;
}

void UniqueId::Start() {
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log("UNIQUE ID " + GetUniqueId() + " " + Joueur::advertisingId.value_or(""));
}

// All three are cleared together, since a hash or short form left behind would still be returned
// after the identifier is read again.
void UniqueId::ResetForTests() {
    id.clear();
    idHash.clear();
    idShort.clear();
}

namespace {
const engine::RunReset runReset("UniqueId", engine::ResetStage::Game, &UniqueId::ResetForTests);
}  // namespace
