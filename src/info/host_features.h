#pragma once

#include "adapter/feature_support.h"

namespace kavu {

// Whether any port of the host has the feature. Stricter than CheckFeatureSupport about
// personalities and FC ping, and never true of virtual lanes or I/O throttling.
bool CheckAdapterSupportedFeature(Feature feature);

}  // namespace kavu
