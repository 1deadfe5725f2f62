// Forward error correction: whether a port offers it, and the errors that it has counted.
// With `all_ports` a command covers every port of the card.
#pragma once

#include "tables/link_fields.h"
#include "xml/adapter_element.h"

namespace kavu {

// The settings that a change asks for.
inline constexpr uint8_t kFecOff = 0;
inline constexpr uint8_t kFecOn = 2;

// These print nothing. 0; 121 for an older chip; or the failure of the region or of its template.
int GetAdapterFECSupportInfo(const DeviceRecord& port, FECSettingsRequest& request);
// Also 201 when the adapter could not be reset, and 311.
int ConfigureAdapterFECSupport(const DeviceRecord& port, FECSettingsRequest& request);
// Whether the link allows a change: it is down, or runs at 16 Gbps.
bool LinkAllowsFecChange(const DeviceRecord& port);

int DisplayAdapterHostFECSupportInfo(const DeviceRecord& port, bool all_ports,
                                     xml::Framing framing = xml::kWholeDocument);
int DisplayAllAdaptersHostFECSupportInfo(bool all_ports);
// Once the flash has been tried, the outcome is a plain line even in XML mode.
int ConfigureAdapterHostFECSupport(const DeviceRecord& port, uint8_t setting, bool all_ports);
int ConfigureAllAdaptersHostFECSupport(uint8_t setting, bool all_ports);

// Counters that cannot be read are shown as 0, and the result is that of the read.
int DisplayAdapterFECErrorCounters(DeviceRecord& port, bool all_ports,
                                   xml::Framing framing = xml::kWholeDocument);
int ResetAdapterFECErrorCounters(const DeviceRecord& port, bool all_ports,
                                 xml::Framing framing = xml::kWholeDocument);
// 0, or 312 when a port was not reset.
int ResetAllAdaptersFECErrorCounters(bool all_ports);

}  // namespace kavu
