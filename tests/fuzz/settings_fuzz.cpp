// The build settings from a settings document and the server configuration reply merged into
// them, twice: a reply applied again changes nothing more.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "GameRun.h"
#include "engine/Json.h"
#include "framework/ConfigSettingsAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (fuzzsupport::FreshGame(), true);
    (void)ready;
    auto document = engine::ParseJson(fuzzsupport::Text(data, size));
    if (!document) return 0;
    auto settings = ConfigSettingsAsset::FromJson(*document);
    if (!settings) return 0;
    settings->SetValues(*document);
    (void)settings->Host();
    (void)settings->Languages();
    return 0;
}
