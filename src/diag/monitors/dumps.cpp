#include "diag/monitors/dumps.h"

#include <array>
#include <cstdio>

#include "adapter/dumps.h"
#include "adapter/flash_status.h"
#include "diag/monitors/monitor_status.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/status.h"
#include "inventory/records.h"
#include "report/port_walk.h"
#include "xml/adapter_element.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr char kRetrievingText[] = "Retrieving adapter firmware dump, please wait...";

// What a dump is called at the start of a text, within one, and where there is none.
struct DumpNames {
  const char* leading;
  const char* inner;
  const char* missing_on_port;
  const char* missing_on_adapter;
};
constexpr DumpNames kRiscDump = {"RISC firmware dump", "RISC firmware dump",
                                 "No Risc FW dump available with adaptert", "FC dump"};
constexpr DumpNames kMiniDump = {"Firmware mini dump", "firmware mini dump",
                                 "No Mini dump available with adapter", "mini dump"};

enum class Scope { kPort, kAdapter };

// The two commands disagree on which chips have a mini dump.
const DumpNames& NamesFor(const DeviceRecord& port, Scope scope) {
  const ChipType other = scope == Scope::kPort ? kChip8031 : kChipPavon;
  return port.chip_type() == kChip8021 || port.chip_type() == other ? kMiniDump : kRiscDump;
}

std::string NameOf(const DeviceRecord& port) {
  return Format("HBA %u (%s)", port.instance, port.model().c_str());
}

Outcome NoDump(const DeviceRecord& port, const DumpNames& names, Scope scope) {
  const int number = GetPortIndex(port);
  const std::string which = Format("(instance %u - %s)", port.instance, port.model().c_str());
  if (scope == Scope::kPort) {
    return Failure(kNoDumpKept, "%s port %d %s.", names.missing_on_port, number, which.c_str());
  }
  return Failure(kNoDumpKept, "Adapter port %d has no %s %s.", number, names.missing_on_adapter,
                 which.c_str());
}

// The dump was read; the file that was to take it was not written, as standard error says why.
Outcome NotWritten(int result, const std::string& path) {
  return Failure(result, "Unable to open file '%s' for writing!", path.c_str());
}

// In XML even a success has status 1, which is how the file's name reaches the reader.
Outcome Saved(const char* dump, const DeviceRecord& port, const std::string& path) {
  return Failure(kOk, "%s of %s has been saved as %s", dump, NameOf(port).c_str(), path.c_str());
}

Outcome SaveDump(const DeviceRecord& port, int format, const std::string& path,
                 const DumpNames& names, Scope scope) {
  const std::string name = NameOf(port);
  switch (GetAdapterFirmwareDump(port, format, path)) {
    case zdm::kOk:
      return Saved(names.leading, port, path);
    case zdm::kBufferTooSmall:
      return Failure(kDumpBufferTooSmall, "Failed to retrieve %s of %s. Buffer too small!",
                     names.inner, name.c_str());
    case zdm::kNotSupported:
      return Failure(kDumpUnsupported, "%s is not supported with %s",
                     scope == Scope::kPort ? names.leading : "Firmware dump capability",
                     name.c_str());
    case zdm::kNoMemory:
      return Failure(kDumpOutOfMemory, "Out of memory");
    case zdm::kNoDump:
      return NoDump(port, names, scope);
    case kFileNotWritten:
      return NotWritten(kDumpFailed, path);
    default:
      return Failure(kDumpFailed, "Unable to issue %s request of %s!", names.inner, name.c_str());
  }
}

Outcome SaveMpiDump(const DeviceRecord& port, const std::string& path) {
  switch (CoreGetMpiFwDump(port, path)) {
    case kOk:
      return Saved("MPI firmware dump", port, path);
    case kCoreNoMemory:
      return Failure(kNoMemory, kNoMemoryText);
    case kCoreNoMpiDump:
      return Failure(kNoMpiDumpKept, "%s doesn't have MPI firmware dump", NameOf(port).c_str());
    case kFileNotWritten:
      return NotWritten(kMpiDumpFailed, path);
    default:
      return Failure(kMpiDumpFailed, "Failed to retrieve MPI firmware dump of %s!",
                     NameOf(port).c_str());
  }
}

// Reads the dump that the API has left in a file. Its own file is not ours to remove.
int TakeDumpFile(const std::string& name, Buffer& dump) {
  const int status = CoreReadFileToBuffer(dump, name);
  if (name.starts_with(kDumpCopyPrefix) && std::remove(name.c_str()) != 0) {
    Trace("GetAdapterFirmwareDump: Unable to delete %s", name.c_str());
  }
  return status;
}

int FetchDump(const DeviceRecord& port, int format, Buffer& dump) {
  std::array<uint8_t, kDumpProbeSize> probe{};
  int32_t size = kDumpProbeSize;
  const int status = CoreGetDumpDataSize(port, probe, size);
  if (status == zdm::kDumpInFile) return TakeDumpFile(ByteView(probe).Text(), dump);
  if (status != zdm::kOk && status != zdm::kBufferTooSmall) return status;
  if (size < 1) return zdm::kNoDump;

  std::optional<Buffer> room = Buffer::Allocate(size);
  if (!room) return zdm::kNoMemory;
  dump = std::move(*room);
  return CoreGetFirmwareDumpData(port, dump.writer(), format);
}

bool HasFirmwareDump(const DeviceRecord& port) { return port.chip_type() >= kChip8020; }

int RefuseChip(const DeviceRecord& port) {
  return ReportFailure(kModelUnsupported, "Operation is not supported with current %s!",
                       NameOf(port).c_str());
}

}  // namespace

int GetAdapterFirmwareDump(const DeviceRecord& port, int format, const std::string& path) {
  Buffer dump;
  if (const int status =
          HasFirmwareDump(port) ? FetchDump(port, format, dump) : kModelUnsupported) {
    Trace("GetAdapterFirmwareDump: Unable to retrieve the firmware dump (0x%x)", status);
    return status;
  }
  const char* mode = format == kRawDump ? "ab" : "a";
  return WriteBufferToFile(path, mode, dump.view()) == kOk ? kOk : kFileNotWritten;
}

int GetAdapterPortFirmwareDump(const DeviceRecord* port, int format, const std::string& path) {
  if (!port) return ReportFailure(kDumpFailed, kNoAdaptersText);
  if (isVirtualPortHBA(*port)) {
    return ReportFailure(kVirtualPortRefused, "Ignored virtual HBA (%s)!",
                         ColonHex(port->wwpn()).c_str());
  }
  if (!HasFirmwareDump(*port)) return RefuseChip(*port);
  if (!output.bXmlOutPut) vumoPrint(kRetrievingText);
  return Report(SaveDump(*port, format, path, NamesFor(*port, Scope::kPort), Scope::kPort));
}

int GetAdapterPortFirmwareDumpRaw(const DeviceRecord* port, const std::string& path) {
  return GetAdapterPortFirmwareDump(port, kRawDump, path);
}

int GetAdapterFirmwareDumpAll(const DeviceRecord* port, int format, const std::string& path) {
  if (!port) return ReportNoAdapters();
  if (!HasFirmwareDump(*port)) return RefuseChip(*port);
  if (!output.bXmlOutPut) vumoPrint(kRetrievingText);
  xml::Document document(output.bXmlOutPut);
  const DumpNames& names = NamesFor(*port, Scope::kAdapter);
  const PortWalk walk = {.filter = IsNotVirtualPort, .card = port, .if_none = kAdapterNotFound};
  const WalkResult walked = WalkReportPorts(walk, [&](const DeviceRecord& member) {
    return Report(SaveDump(member, format, path, names, Scope::kAdapter));
  });
  // One status for the ports' lines, which is 1 even when each was saved: the lines name the file.
  if (!walked.failures.empty()) document.Fail(walked.failures);
  return walked.result;
}

int GetAdapterMpiFwDump(const DeviceRecord* port, const std::string& path) {
  if (!port) return ReportNoAdapters();
  if (port->chip_type() < kChipFenno) return Report(NotSupportedOn(*port, kModelUnsupported));
  return Report(SaveMpiDump(*port, path));
}

int GetAdapterMpiFwDumpAll(const DeviceRecord* port, const std::string& path) {
  if (!port) return ReportNoAdapters();
  if (!output.bXmlOutPut) vumoPrint("Retrieving Mpi firmware dump, please wait...");
  xml::Document document(output.bXmlOutPut);
  document.OmitStatus();  // each port writes its own
  int result = kAdapterNotFound;
  // Not a walk: the card's ports share one dump, which the first that answers saves.
  for (const DeviceRecord* member : SelectCardPorts(*port, IsNotVirtualPort)) {
    if (output.bXmlOutPut) XML_EmitHBAHeaderFooter(member, true, true);
    Outcome outcome = SaveMpiDump(*member, path);
    outcome.failed = outcome.result != kOk;
    result = Report(outcome);
    if (result == kOk) break;  // the ports share one
  }
  return result;
}

int ForceAdapterFirmwareDump(const DeviceRecord*) {
  return ReportFailure(kOk, "Selected functionality is not available with this version.");
}

int ForceAdapterMpiFwDump(const DeviceRecord* port) {
  if (!port) return ReportNoAdapters();
  if (port->chip_type() < kChipFenno) return kMpiDumpCannotBeForced;
  return ReportFailure(kMpiDumpCannotBeForced, "Unable to force mpi firmware dump command to %s",
                       NameOf(*port).c_str());
}

}  // namespace kavu
