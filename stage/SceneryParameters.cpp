/*
 * Keeps the zoom object in step with the name; among copies sharing it, the latest reader's name
 * wins.
 */
#include "stage/SceneryParameters.h"

ZoomParameters& SceneryParameters::GetZoomParameters() const {
    if (!_zoomParameters)
        _zoomParameters = std::make_shared<ZoomParameters>(name);
    else
        _zoomParameters->SetAssetName(name);
    return *_zoomParameters;
}
