#pragma once

#include <span>

#include "failover/driver_features.h"
#include "xml/adapter_element.h"

namespace kavu {

// The driver's binding settings as a DriverSettings element. Of two entries for one feature, the
// later holds.
int XML_EmitHBAFeatureList(const DeviceRecord& port, std::span<const DriverFeatureEntry> features,
                           xml::Framing framing = xml::kWholeDocument);

}  // namespace kavu
