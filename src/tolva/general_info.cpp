#include "tolva/general_info.h"

#include "command/unread_reads.h"
#include "frame/bits.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/os.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "report/lines.h"
#include "tolva/engine.h"
#include "tolva/logs.h"
#include "tolva/parameter_report.h"
#include "tolva/parameters.h"

namespace kavu {
namespace {

std::string RunningVersion(const DeviceRecord& port) {
  const TolvaVersion running = GetTolvaFWVersion(port);
  const auto part = [&](int shift) { return LowBits<uint8_t>(running.version >> shift); };
  return ReadOrUnknown(port.instance, "the running firmware version of the FCoE engine",
                       running.status != kOk
                           ? std::nullopt
                           : std::optional(Format("%u.%u.%u (%s)", part(16), part(8), part(0),
                                                  running.golden ? "Golden" : "Operational")));
}

Rows GeneralRows(const DeviceRecord& port) {
  return {{"Host Name", "HostName", OSSGetHostName()},
          {"HBA Model", "Model", DisplayModel(port)},
          {"HBA Description", "Description", EngineDescription(port)},
          {"Running Firmware Version", "FirmwareVersion", RunningVersion(port)}};
}

}  // namespace

void PrintTolvaGenInfo(const DeviceRecord& port) {
  PrintRule();
  PrintRows(GeneralRows(port));
}

int XML_EmitTolvaGenInfo(const DeviceRecord* port, xml::Framing framing) {
  if (!port) return EmitNoAdapters(framing);
  const xml::PortDocument document(nullptr, framing);  // this report has no identity line
  const xml::Tag tolva("Tolva");
  xml::Element element("GeneralInfo", {.ending = " />"});
  EmitRows(element, GeneralRows(*port));
  return kOk;
}

int DisplayTolvaGeneralInfo(const DeviceRecord* port) {
  if (const int refusal = NeedsEngine(port)) return refusal;
  if (output.bXmlOutPut) return XML_EmitTolvaGenInfo(port, xml::kWholeDocument);
  PrintTolvaGenInfo(*port);
  PrintRule();
  return kOk;
}

void XML_EmitAllInfoForThisFCoEDevice(const DeviceRecord& port) {
  XML_2_EmitHBAHeader(&port);
  {
    const xml::Tag section("FCoE_General_Information");
    XML_EmitTolvaGenInfo(&port, xml::kBodyOnly);
  }
  {
    const xml::Tag section("FCoE_Parameters");
    for (const int chip_port : {0, 1}) {
      TolvaParams params;
      if (GetTolvaParams(port, params, chip_port) != kOk) continue;
      XML_EmitTolvaParametersSettingInfo(&port, params, xml::kBodyOnly);
    }
  }
  {
    const xml::Tag section("FCoE_Logs");
    for (const int id : {kTolvaLinkEventsLog, kTolvaDcxLog}) {
      DisplayTolvaLogDataPerLogID(&port, id, xml::kBodyOnly);
    }
  }
  XML_EmitHBAFooter();
}

}  // namespace kavu
