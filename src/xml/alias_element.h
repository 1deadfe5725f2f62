#pragma once

#include <string_view>

namespace kavu {

struct DeviceRecord;

// The alias of a port, or of its adapter, inside the adapter element; with or without a document.
void XML_EmitAliasInfo(const DeviceRecord& port, std::string_view alias, bool port_alias,
                       bool with_frame = true);

}  // namespace kavu
