#include "tables/dcbx_report.h"

#include "frame/console.h"
#include "frame/os.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "report/lines.h"
#include "report/value_text.h"
#include "tables/dcbx.h"
#include "tables/messages.h"
#include "zdm/pci_ids.h"

namespace kavu {
namespace {

constexpr size_t kWideRule = 54;
constexpr size_t kShortRule = 28;
constexpr uint32_t kStrictPriority = 1;

constexpr CodeText kTruthTexts[] = {{0, "False"}, {1, "True"}};
constexpr CodeText kEnabledTexts[] = {{0, "Disabled"}, {1, "Enabled"}};
constexpr CodeText kPauseTypes[] = {{0, "Disabled"}, {1, "Standard"}, {2, "Per Priority Pause"}};

// The older chips know one class of storage traffic, and no priority groups.
bool HasOneSanClass(ChipType chip) { return chip == kChip8001 || chip == kChip8021; }

enum class Form { kText, kXml };

const char* SwitchText(uint32_t value, Form form) {
  return form == Form::kXml ? TextOf(kEnabledTexts, value, "Unknown")
                            : TextOf(kTruthTexts, value, kNotAvailable);
}

std::vector<Row> DcbxRows(ChipType chip, const NicMpiParams& params, Form form) {
  const bool one_class = HasOneSanClass(chip);
  const std::string pause = std::to_string(params.PortPauseType);
  const std::string priority = std::to_string(params.SANPriorityCoS);
  return {
      {"DCBX Enable", "DCBXEnable", SwitchText(params.DCBXEnable, form)},
      {"Willing", "Willing", SwitchText(params.Willing, form)},
      {"Port Pause Type", "PortPauseType",
       TextOf(kPauseTypes, params.PortPauseType, pause.c_str())},
      {"SAN Priority COS", "SANPriorityCoS", priority, one_class},
      {"FCOE Priority COS", "FCoEPriorityCoS", priority, !one_class},
      {"iSCSI Priority COS", "iSCSIPriorityCoS", std::to_string(params.iscsi_priority), !one_class},
  };
}

constexpr std::pair<const char*, const char*> kGroupNames[kPriorityGroups] = {
    {"Priority Group 0", "PriorityGroup0"}, {"Priority Group 1", "PriorityGroup1"},
    {"Priority Group 2", "PriorityGroup2"}, {"Priority Group 3", "PriorityGroup3"},
    {"Priority Group 4", "PriorityGroup4"}, {"Priority Group 5", "PriorityGroup5"},
    {"Priority Group 6", "PriorityGroup6"}, {"Priority Group 7", "PriorityGroup7"},
};

std::vector<Row> EtsRows(ChipType chip, const NicMpiParams& params, Form form) {
  // Only the text shows the groups of the Pavon chip.
  const bool groups = !HasOneSanClass(chip) && !(form == Form::kXml && chip == kChipPavon);
  std::vector<Row> rows = {
      {"Priority Tx  Mode", "PriorityTxMode",
       params.PriorityTxtMode == kStrictPriority ? "Strict" : "Bandwidth"},
      {"SAN Bandwidth Percent", "SANBandwidthPercent", std::to_string(params.SANBandwidthPerc),
       !groups},
  };
  for (size_t group = 0; group < kPriorityGroups; ++group) {
    const auto [label, attribute] = kGroupNames[group];
    rows.push_back({label, attribute, std::to_string(params.group_bandwidth[group]), groups});
  }
  rows.push_back(
      {"SAN Unused Bw To LAN", "SANUnusedBwToLAN", SwitchText(params.SANUnusedBwToLAN, form)});
  rows.push_back(
      {"LAN Unused Bw To SAN", "LANUnusedBwToSAN", SwitchText(params.LANUnusedBwToSAN, form)});
  return rows;
}

void PrintSection(const char* title, const char* note, std::span<const Row> rows) {
  PrintRule(kShortRule);
  vumoPrint("%s", title);
  vumoPrint("%s", note);
  PrintRule(kWideRule);
  PrintRows(rows);
}

void EmitSection(const char* name, std::span<const Row> rows) {
  const xml::Tag section(name);
  xml::Element parameters("Parameters", {.indent = "", .opening_line = "<Parameters "});
  EmitRows(parameters, rows);
}

Outcome NotConverged(const DeviceRecord& port) {
  return Failure(kAdapterNotFound, "Selected HBA %u - %s is not a Converged Network adapter!",
                 port.instance, DisplayModel(port).c_str());
}

std::optional<Outcome> ReadGlennorPort(const DeviceRecord& port, uint32_t access_port,
                                       NicMpiParams& params) {
  const int status = GetMpiConfigTableParams(port, params, access_port);
  if (status == 0) return std::nullopt;
  return Failure(status, "Unable to retrieve current MPI config settings of HBA %u (%s)!",
                 port.instance, DisplayModel(port).c_str());
}

std::optional<Outcome> ReadEPort(const DeviceRecord& port, bool converged, NicMpiParams& params) {
  if (!isAdapterSupported(port)) return UnsupportedAdapter(port, DisplayModel(port));
  if (!converged) return NotConverged(port);
  const int status = GetMpiDataFromCNA(port, params);
  if (status == 0) return std::nullopt;
  return Failure(status, "Error getting DCBX parameters for CNA %u (%s)!", port.instance,
                 DisplayModel(port).c_str());
}

// Fills `params`, or says why not.
std::optional<Outcome> Gather(const DeviceRecord* port, uint32_t access_port,
                              NicMpiParams& params) {
  if (port == nullptr) return Failure(kAdapterNotFound, kAdapterNotFoundText);
  if (isVirtualPortHBA(*port)) return NotOnVirtualPort(*port);
  switch (port->chip_type()) {
    case kChip8001:
      return ReadGlennorPort(*port, access_port, params);
    case kChip8021:
      return ReadEPort(*port, isFCoECNA(*port), params);
    case kChip8031:
    case kChipPavon:
      return ReadEPort(
          *port, port->device_id() == zdm::pci::kKtr8031 || port->device_id() == zdm::pci::kKtr8044,
          params);
    default:
      return NotConverged(*port);
  }
}

}  // namespace

int DisplayNicMpiParameters(const DeviceRecord* port, uint32_t access_port, DcbxFraming framing) {
  NicMpiParams params;
  if (const auto failure = Gather(port, access_port, params)) {
    if (!output.bXmlOutPut) return Report(*failure);
    XML_EmitStatusMessage(xml::kStatusFailed, failure->message, 0, framing.header, framing.footer);
    return failure->result;
  }
  if (output.bXmlOutPut) {
    XML_EmitNicMpiParams(*port, params, framing.header ? xml::kWholeDocument : xml::kBodyOnly);
  } else {
    PrintNicMpiParams(*port, params);
  }
  return 0;
}

void PrintNicMpiParams(const DeviceRecord& port, const NicMpiParams& params) {
  PrintRule(kWideRule);
  vumoPrint("Data Center Bridging");
  PrintRule(kWideRule);
  PrintField("Host Name", OSSGetHostName());
  PrintField("HBA Instance", std::to_string(port.instance));
  PrintField("HBA Model", DisplayModel(port));
  PrintField("Node Name", ColonHex(port.wwnn()));
  PrintField("Port Name", ColonHex(port.wwpn()));
  PrintField("HBA Description", Cut(GetAdapterDescription(port), kLongestDescription));
  PrintSection("DCBX",
               "These DCBX values are the default card/local settings.\n"
               "To see the running/current settings, use the TLV option.",
               DcbxRows(port.chip_type(), params, Form::kText));
  PrintSection("ETS",
               "These ETS values are the default/local settings.\n"
               "To see the running/current settings, use the TLV option.\n"
               "Unused bandwidth are excluded.",
               EtsRows(port.chip_type(), params, Form::kText));
}

void XML_EmitNicMpiParams(const DeviceRecord& port, const NicMpiParams& params,
                          xml::Framing framing) {
  const xml::PortDocument document(&port, framing);
  EmitSection("DCBX", DcbxRows(port.chip_type(), params, Form::kXml));
  EmitSection("ETS", EtsRows(port.chip_type(), params, Form::kXml));
}

}  // namespace kavu
