/*
 * Defines the shared reference that start fills and GetInstance reads.
 */
#include "economy/FreeOffer.h"

engine::Ref<FreeOffer> FreeOffer::instance;
