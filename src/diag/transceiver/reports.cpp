#include "diag/transceiver/reports.h"

#include "diag/transceiver/dmi.h"
#include "diag/transceiver/fields.h"
#include "diag/transceiver/transceiver_status.h"
#include "frame/files.h"
#include "frame/hex_dump.h"
#include "inventory/board_type.h"
#include "inventory/chip_type.h"
#include "nvram/all_ports.h"
#include "nvram/dump_file.h"
#include "report/adapter_header.h"
#include "report/port_walk.h"
#include "xml/adapter_element.h"
#include "zdm/sfp.h"
#include "zdm/status.h"

namespace kavu {
namespace {

using SfpImage = std::array<uint8_t, zdm::kSfpDataSize>;
using ImageSource = std::function<Outcome(SfpImage& image)>;

bool HasReadableTransceiver(const DeviceRecord& port) {
  return CoreGetKTRType(port) >= kChip5422 && !isMezzHBA(port);
}

bool ShowsMakerLine(const DeviceRecord& port) {
  const ChipType chip = CoreGetKTRType(port);
  return chip >= kChip2532 && chip != kChip8432;
}

Outcome GetDMIData(const DeviceRecord& port, SfpImage& image) {
  const zdm::Status status = ZDGetSFPData(port.handle, 0, image.data(), image.size());
  Trace("GetDMIData: ZDGetSFPData returns 0x%x (%s)", status, ZDGetErrorString(status));
  CoreHexDump(status == zdm::kOk ? ByteView(image) : ByteView());
  return status == zdm::kOk ? Outcome{} : Failure(kSfpReadFailed, "Unable to retrieve SFP data!");
}

Outcome ReadSavedImage(const std::string& path, SfpImage& image) {
  const FileSize size = getFileSize(path);
  if (size.status != kOk) return Failure(size.status, "Invalid input file!");
  if (size.size != image.size()) return Failure(kInvalidData, "Invalid DMI buffer size!");
  const auto saved = ReadWholeFile(path, image.size()).bytes.view().Array<zdm::kSfpDataSize>(0);
  if (!saved) return {.result = kCannotOpenFile, .failed = true};
  image = *saved;
  return {};
}

struct ReportShape {
  bool detailed;
  bool adapter_element;
  DocumentEnds ends;
  // Over all ports the failure names the port whose transceiver could not be read, in text as in
  // the document's one status.
  bool names_port = false;
};

Outcome ShowImage(DeviceRecord& port, const ReportShape& shape, const ImageSource& read) {
  const xml::AdapterElement adapter(&port, xml::AdapterStyle::kSpaced,
                                    output.bXmlOutPut && shape.adapter_element);
  if (!output.bXmlOutPut) PrintHBAHeader(port);
  if (!HasReadableTransceiver(port)) return NotSupportedOnModel(port, kAdapterNotFound);
  SfpImage image{};
  if (Outcome outcome = read(image); outcome.failed) {
    return shape.names_port ? NamingPort(port, std::move(outcome)) : outcome;
  }
  if (shape.detailed) {
    PrintSFP(image);
  } else {
    PrintSFPDMI(image, ShowsMakerLine(port));
  }
  return {};
}

int ReportImage(DeviceRecord& port, const ReportShape& shape, const ImageSource& read) {
  if (output.bXmlOutPut && shape.ends.header) XML_EmitMainHeader();
  const Outcome outcome = ShowImage(port, shape, read);
  if (output.bXmlOutPut) {
    xml::WriteStatus(XmlStatusOf(shape.names_port ? NamingPort(port, outcome) : outcome));
    if (shape.ends.footer) XML_EmitMainFooter();
  } else if (!outcome.message.empty()) {
    Report(outcome);
  }
  return outcome.result;
}

int ReportTransceiver(DeviceRecord& port, const ReportShape& shape) {
  return ReportImage(port, shape, [&](SfpImage& image) { return GetDMIData(port, image); });
}

bool HasNoReadableTransceiver(const DeviceRecord& port) { return !HasReadableTransceiver(port); }

// One document with one status, which names each port whose transceiver or properties could not
// be read.
int ReportEveryTransceiver(bool detailed, int if_none) {
  if (GetMyDeviceList().empty()) return ReportNoAdapters();
  const PortWalk walk{.filter = IsNotVirtualPort,
                      .combine = Combine::kLast,
                      .if_none = if_none,
                      .pause = true,
                      .shows_nothing = HasNoReadableTransceiver};
  return ReportPorts(walk, [&](DeviceRecord& port) {
    return ReportTransceiver(
        port, {.detailed = detailed, .adapter_element = detailed, .ends = {}, .names_port = true});
  });
}

}  // namespace

int DisplayDMIGenHBA(DeviceRecord& port, DocumentEnds ends) {
  return ReportTransceiver(port, {.detailed = false, .adapter_element = ends.header, .ends = ends});
}

int DisplayDMIDetailsHBA(DeviceRecord& port, DocumentEnds ends) {
  return ReportTransceiver(port, {.detailed = true, .adapter_element = true, .ends = ends});
}

int DisplayDMIGenAllHBAs() { return ReportEveryTransceiver(false, kAdapterNotFound); }

int DisplayDMIDetailsAllHBAs() { return ReportEveryTransceiver(true, kOk); }

int SaveSFPDataToFile(const DeviceRecord& port, const std::string& path) {
  if (!HasReadableTransceiver(port)) return Report(NotSupportedOn(port, kAdapterNotFound));
  SfpImage image{};
  if (const Outcome outcome = GetDMIData(port, image); outcome.failed) return Report(outcome);
  if (const int status = DumpToFile(image, path)) {
    return ReportFailure(status, "Unable to save SFP data to  %s", path.c_str());
  }
  return ReportSuccess(kOk, "SFP data was saved successfully as %s", path.c_str());
}

int DisplayOpticalTransDiagCurrentHBA(DeviceRecord& port, const std::string& path, bool detailed,
                                      DocumentEnds ends) {
  return ReportImage(port, {.detailed = detailed, .adapter_element = true, .ends = ends},
                     [&](SfpImage& image) { return ReadSavedImage(path, image); });
}

}  // namespace kavu
