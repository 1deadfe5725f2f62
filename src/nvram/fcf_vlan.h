// The VLAN on which a converged port looks for its primary forwarder (FCF).
#pragma once

#include <cstdint>

#include "command/user_parameters.h"
#include "xml/adapter_element.h"

namespace kavu {

// The report. 0; 286; 7; 2011.
int DisplayFCFPrimaryVLanIdSettings(DeviceRecord& port);
int XML_DisplayFCFPrimaryVLanIdSettings(const DeviceRecord& port, const FcfVlanOption& settings,
                                        xml::Framing framing);

// Writes what UserFCFParamEntry asks for, and resets that table. 0; 7; 81; 2012.
int SetFCFPrimaryVLanIdSettings(DeviceRecord& port);

// 0; 61 for a port without the settings; 8 when NVRAM cannot be read.
int getFCFPrimVLANConfig(const DeviceRecord& port, FcfVlanOption& settings);
// False also for a failed read, and for any port but a converged Kesra.
bool isVLANIDSelectableEnabled(const DeviceRecord& port);

// Write one setting without a word. 0; 8 for a port without it; 81; 82; 85 for a bad `enable`.
int setVLANIDSelectableEnable(DeviceRecord& port, uint8_t enable);
int setFCoEVLANID(DeviceRecord& port, uint16_t vlan_id);

}  // namespace kavu
