// Read Diagnostic Parameters: what the attached switch knows about the link. The report is text in
// XML mode too.
#pragma once

#include <cstdint>
#include <string>

#include "frame/bytes.h"

namespace kavu {

struct DeviceRecord;

// Asks the switch and prints its reply. 0, or 104.
int SendRDPFromAdapterToSwitch(DeviceRecord& port);
// Prints a reply that was kept in a file. 0, -1 or 115; failures are only traced.
int DisplayRDPInfoFromFile(const std::string& path);

// Prints a reply's descriptors as far as its bytes go, whatever its lengths claim. Sets
// `cisco_switch` when the optical product data name that vendor.
void ParseRDPDataBuffer(ByteView reply, bool& cisco_switch);

// "32 16 8 Gbps".
std::string DecodePortSpeedCapabilities(uint16_t bits);
// The speed of the lowest set bit in Gbps, or 0.
int DecodePortOperatingSpeed(uint16_t bits);
// These print their lines.
void DecodeSFPFlagInfo(uint16_t flags);
void DecodePNPortPhysicalType(uint32_t word);

}  // namespace kavu
