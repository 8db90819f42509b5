/*
 * Reads a zoom mode out of an image name, strips the mode words from a name and maps each mode to
 * its display numbers. SetAssetName stores the name and mode together, and the header's getters
 * pass that mode to the static lookups. The lookups hold no state, so they also work without an
 * instance.
 */
#include "stage/ZoomParameters.h"

#include <string_view>

namespace {
// Every occurrence of the word in the text as it stands (what is left after a removal is not
// searched again).
std::string RemoveAll(const std::string& text, std::string_view word) {
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    // For "mira_zoom_smile" and "_zoom", the match at 4 appends "mira" and moves from to 9, and
    // the tail "_smile" is added after the loop. The word must not be empty, or from would never
    // advance.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, from)) {
        out.append(text, from, at - from);
        from = at + word.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}
}  // namespace

ZoomParameters::ZoomParameters(std::string assetName) {
    SetAssetName(std::move(assetName));
}

void ZoomParameters::SetAssetName(std::string assetName) {
    _assetName = std::move(assetName);
    // Reset first, so that a name without a mode word does not keep the mode of the name before
    // it. "mira_zoom_medium" is set to ZOOM and then overwritten with MEDIUM_SHOT.
    _zoomMode = ZoomMode::NORMAL;
    if (_assetName.find("_zoom") != std::string::npos) _zoomMode = ZoomMode::ZOOM;
    if (_assetName.find("_dezoom") != std::string::npos) _zoomMode = ZoomMode::DEZOOM;
    if (_assetName.find("_closeup") != std::string::npos) _zoomMode = ZoomMode::CLOSE_UP_SHOT;
    if (_assetName.find("_medium") != std::string::npos) _zoomMode = ZoomMode::MEDIUM_SHOT;
}

std::string ZoomParameters::RemoveZoomParameterInName(const std::string& name) {
    std::string asset = name;
    // Each word gets one pass over the result of the pass before, so the order can matter for
    // words that only form once another is removed.
    for (std::string_view word : {"_zoom", "_dezoom", "_closeup", "_medium"}) asset = RemoveAll(asset, word);
    return asset;
}

// The suffix comes without the leading underscore that SetAssetName searches for.
std::string ZoomParameters::GetSuffix(ZoomMode mode) {
    switch (mode) {
        case ZoomMode::ZOOM:
            return "zoom";
        case ZoomMode::DEZOOM:
            return "dezoom";
        case ZoomMode::CLOSE_UP_SHOT:
            return "closeup";
        case ZoomMode::MEDIUM_SHOT:
            return "medium";
        default:
            return "";
    }
}

float ZoomParameters::ScaleOf(ZoomMode mode) {
    switch (mode) {
        case ZoomMode::NORMAL:
            return 1.0f;
        case ZoomMode::ZOOM:
            return 1.5f;
        case ZoomMode::DEZOOM:
            return 0.7f;
        case ZoomMode::CLOSE_UP_SHOT:
            return 2.0f;
        case ZoomMode::MEDIUM_SHOT:
            return 1.2f;
    }
    return 1.0f;
}

// Offsets fall as the scale rises, from -1.0 at scale 0.7 to -8.9 at scale 2.0.
float ZoomParameters::YOffsetOf(ZoomMode mode) {
    switch (mode) {
        case ZoomMode::NORMAL:
            return -2.5f;
        case ZoomMode::ZOOM:
            return -6.0f;
        case ZoomMode::DEZOOM:
            return -1.0f;
        case ZoomMode::CLOSE_UP_SHOT:
            return -8.9f;
        case ZoomMode::MEDIUM_SHOT:
            return -4.0f;
    }
    return 0;
}

// Sorting follows the scale as well: DEZOOM sorts below NORMAL, and the enlarged modes above it,
// with CLOSE_UP_SHOT highest.
int ZoomParameters::SortingOffsetOf(ZoomMode mode) {
    switch (mode) {
        case ZoomMode::NORMAL:
            return 0;
        case ZoomMode::ZOOM:
            return 5000;
        case ZoomMode::DEZOOM:
            return -5000;
        case ZoomMode::CLOSE_UP_SHOT:
            return 7000;
        case ZoomMode::MEDIUM_SHOT:
            return 2500;
    }
    return 0;
}
