/*
 * Reads one chip port's settings and reports them as text or as XML. DisplayTolvaParameters fills
 * a TolvaParams and hands it to the printer or to the XML emitter, as output.bXmlOutPut says. Both
 * take their settings from ParameterRows, so a change there reaches both forms. A row holds a text
 * label, an XML name, a value and, for some settings, a switch; a null name marks a row meant for
 * the other form alone.
 */
#include "tolva/parameter_report.h"

#include "frame/console.h"
#include "frame/format.h"
#include "frame/os.h"
#include "frame/settings.h"
#include "inventory/records.h"
#include "report/lines.h"
#include "tolva/engine.h"
#include "tolva/parameters.h"

namespace kavu {
namespace {

constexpr char kUnknown[] = "Unknown";

const char* PortTypeText(uint32_t type) {
  return type == kTolvaAccessPort ? "Access" : type == kTolvaTrunkPort ? "Trunk" : kUnknown;
}

// Under priority pause this also changes shared state, since PauseMaskText overwrites iUserMask
// with the mask it formats. A mask of 0x09 gives "0x9" in one row and "0[x] 1[ ] 2[ ] 3[x] ..." in
// the other.
Rows PauseRows(const TolvaParams& params) {
  if (params.pause_type == kTolvaStandardPause) {
    return {{"Pause Type", "PauseType", "Standard Pause"}};
  }
  if (params.pause_type != kTolvaPriorityPause) return {{"Port Type", "PauseType", kUnknown}};
  return {{"Pause Type", nullptr, "Priority Flow Control"},
          {nullptr, "PauseType", "Prioriry Flow Control"},
          {nullptr, "PriorityPauseMask", Format("0x%x", params.pause_mask)},
          {"Priority Pause Mask", "PriorityPauseBitMask", PauseMaskText(params.pause_mask)}};
}

Rows ParameterRows(const TolvaParams& params) {
  // The two forms disagree on which range of formats admits the newer one.
  const auto format_if = [&](bool admitted) {
    // With min 1, max 1 and a config other than kTolvaPreT11Frames, the text row says T11 and the
    // XML row Pre-T11; with min 0 and max 1 both say T11.
    return admitted && params.fcoe_config != kTolvaPreT11Frames ? kT11Text : kPreT11Text;
  };
  const uint32_t min = params.fcoe_config_min;
  const uint32_t max = params.fcoe_config_max;

  Rows rows = {{nullptr, "PortSelection", std::to_string(params.port_selection)},
               {"Port Type", "PortType", PortTypeText(params.port_type)}};
  Append(rows, PauseRows(params));
  // FCoE COS takes two rows because its place differs: before the retry count in text, after the
  // update timeout in XML.
  Append(rows, {{"FCoE Config", nullptr, format_if(min != 0 || max != 0)},
                {nullptr, "FCoEConfig", format_if(min == 0 && max == 1)},
                {"FC MAP", "FC_MAP", HexText(params.fc_map, ":"), IsSettingOn(kTolvaFcMapKey)},
                {"FCoE COS", nullptr, std::to_string(params.cos)},
                {"Retry Count", "RetryCount", std::to_string(params.retry_count),
                 IsSettingOn(kTolvaRetryCountKey)},
                {"Firmware Update Timeout (100ms)", "FirmwareUpdateTimeout",
                 std::to_string(params.update_timeout), IsSettingOn(kTolvaUpdateTimeoutKey)},
                {nullptr, "FCoECOS", std::to_string(params.cos)},
                {"FCoE Engine Timeout (100ms)", "TolvaTimeout", std::to_string(params.chip_timeout),
                 IsSettingOn(kTolvaTimeoutKey)}});
  return rows;
}

}  // namespace

void PrintTolvaParams(const DeviceRecord& port, const TolvaParams& params, int chip_port) {
  PrintEngineHeading(Format("FCoE Parameters Port %d", chip_port));
  PrintField("Host Name", OSSGetHostName());
  PrintFormattedField("HBA Instance", "%u", port.instance);
  PrintEngineModel(port);
  PrintRows(ParameterRows(params));
}

int XML_EmitTolvaParametersSettingInfo(const DeviceRecord* port, const TolvaParams& params,
                                       xml::Framing framing) {
  if (!port) return EmitNoAdapters(framing);
  // Locals are destroyed in reverse order, so the element ends before the tag and the tag before
  // the document; keep this order of declaration.
  const xml::PortDocument document(port, framing);
  const xml::Tag tolva("Tolva");
  xml::Element element("Parameters", {.indent = "", .opening_line = "<Parameters "});
  EmitRows(element, ParameterRows(params));
  return kOk;
}

int DisplayTolvaParameters(const DeviceRecord* port, int chip_port) {
  if (const int refusal = NeedsEngine(port)) return refusal;
  TolvaParams params;
  if (const int status = GetTolvaParams(*port, params, chip_port)) {
    return ReportAboutEngine(status, kParameterReadError, *port);
  }
  if (output.bXmlOutPut) {
    return XML_EmitTolvaParametersSettingInfo(port, params, xml::kWholeDocument);
  }
  PrintTolvaParams(*port, params, chip_port);
  return kOk;
}

}  // namespace kavu
