/*
 * Records the component that woke last as the shared instance.
 */
#include "economy/MyEngineAds.h"

engine::Ref<MyEngineAds> MyEngineAds::_instance;

void MyEngineAds::Awake() {
    KorvMono::Awake();
    _instance = this;
}
