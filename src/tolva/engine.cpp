#include "tolva/engine.h"

#include "frame/console.h"
#include "frame/format.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "report/lines.h"
#include "report/outcome.h"

namespace kavu {

const DeviceRecord* PortOfChipPort(const DeviceRecord& port, int chip_port) {
  return chip_port == 1 ? FindAdapterPortMultiPortHBA(port) : &port;
}

std::string AboutEngine(std::string_view text, const DeviceRecord& port) {
  return std::string(text) + Format(" (HBA %u - %s)!", port.instance, DisplayModel(port).c_str());
}

int ReportAboutEngine(int result, std::string_view text, const DeviceRecord& port) {
  return ReportFailure(result, "%s", AboutEngine(text, port).c_str());
}

int ReportEngineNotFound() { return ReportFailure(kAdapterNotFound, kEngineNotFoundText); }

int NeedsEngine(const DeviceRecord* port) {
  if (!port) return ReportEngineNotFound();
  if (isFCOeHBA(*port)) return kOk;
  return ReportAboutEngine(kAdapterNotFound, "Selected port is not a FCoE engine ", *port);
}

int EmitNoAdapters(xml::Framing framing) {
  XML_EmitStatusMessage(xml::kStatusFailed, kNoAdaptersText, 0, framing.document, framing.document);
  return kAdapterNotFound;
}

void PrintEngineHeading(const std::string& title, size_t width) {
  PrintRule(width);
  vumoPrint("%s", title.c_str());
  PrintRule(width);
}

void PrintEngineModel(const DeviceRecord& port) {
  PrintField("HBA Model", DisplayModel(port));
  PrintField("HBA Description", EngineDescription(port));
}

std::string EngineDescription(const DeviceRecord& port) {
  return Cut(GetAdapterDescription(port), kLongestDescription);
}

}  // namespace kavu
