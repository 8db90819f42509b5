/*
 * Keeps one process-wide pointer and forwards reports through it. The pointer is not owned, so a
 * reporter must stay alive until another one or nullptr is registered.
 */
#include "framework/MissingAssetReporter.h"

#include <utility>

namespace {
// Function-local: the recorder registers during static initialisation.
MissingAssetReporter*& Current() {
    static MissingAssetReporter* reporter = nullptr;
    return reporter;
}
}  // namespace

void MissingAssetReporter::Register(MissingAssetReporter* reporter) {
    Current() = reporter;
}

MissingAssetReporter* MissingAssetReporter::Registered() {
    return Current();
}

void MissingAssetReporter::Report(std::string assetName, MissingAssetType type) {
    if (MissingAssetReporter* reporter = Current()) reporter->AddMissingAsset(std::move(assetName), type);
}
