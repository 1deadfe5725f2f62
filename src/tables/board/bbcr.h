// Buffer-to-buffer credit recovery: a port's setting in the flash, and its state on the link.
// With `all_ports` a command covers every port of the card.
#pragma once

#include <array>

#include "tables/link_fields.h"
#include "xml/adapter_element.h"
#include "zdm/bb_credit.h"

namespace kavu {

// Whether the reports also show the state on the link.
inline constexpr char kShowBbcrStateKey[] = "node.hba.utility.bbcredit.enable";
inline constexpr uint8_t kMaxBbScn = 15;

struct BBCRConfigRequest {
  uint8_t port = kEveryBoardPort;
  bool write = false;
  // Of ports 1 to 4. The flash has only `enabled` and `configured`.
  std::array<zdm::BBCRPortData, kBoardConfigPorts> slots{};
  // After a write that read back damaged, which settings are in force.
  const char* in_force = "";
};

// Seals both parts of the FC board config of a Fenno or Zolt adapter.
void ComputeFCBoardConfigAreaChecksum(ByteWriter image);
// Reads the settings, or changes them and seals the image. 7 for another chip, 249 for another
// image.
int AccessAdapterBBCRConfigData(const DeviceRecord& port, BBCRConfigRequest& request,
                                ByteWriter image);
// Writes the flash: 0, 201, 121, 249, or why the region could not be read.
int ConfigureAdapterBBCR(const DeviceRecord& port, BBCRConfigRequest& request);

// The state on the link: 0 online, 248 offline, 247 when it cannot be read, 8 for another chip.
int GetAdapterBBCreditInfo(const DeviceRecord& port, zdm::BBCRPortData& data);
// Adds that state to the slots of enabled ports, and gives the worst result.
int GetAdapterBBCreditData(const DeviceRecord& port, BBCRConfigRequest& request, bool all_ports);
// The settings in the flash, and then that.
int GetAdapterBBCRInfo(const DeviceRecord& port, BBCRConfigRequest& request, bool all_ports);
// Whether the commands serve the port: the first revision of Zolt cannot recover credits.
bool CanRecoverCredits(const DeviceRecord& port);

// Once the flash has been tried, the outcome is a plain line even in XML mode.
int ConfigureAdapterBBCRSCN(const DeviceRecord& port, bool enable, uint8_t bb_sc_n, bool all_ports);
int ConfigureAllAdaptersBBCRSCN(bool enable, uint8_t bb_sc_n, bool all_ports);

// The settings are also shown with the result 248.
int DisplayAdapterBBCreditsInfo(const DeviceRecord& port, bool all_ports, bool show_state,
                                xml::Framing framing = xml::kWholeDocument);
int DisplayAllAdaptersBBCreditsInfo(bool all_ports, bool show_state);
const char* GetBBCreditOfflineReasonCodeString(uint8_t reason);
// The record as plain lines.
void PrintBBCrData(const zdm::BBCRPortData& data);
// The credits that the port has lost so far. The result is that of reading them.
int DisplayAdapterBBCreditsStats(DeviceRecord& port, xml::Framing framing = xml::kWholeDocument);

}  // namespace kavu
