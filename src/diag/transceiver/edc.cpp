#include "diag/transceiver/edc.h"

#include "command/state.h"
#include "diag/transceiver/edc_file.h"
#include "diag/transceiver/requests.h"
#include "diag/transceiver/transceiver_status.h"
#include "frame/clock.h"
#include "frame/format.h"
#include "frame/hex_dump.h"
#include "inventory/board_type.h"
#include "inventory/capabilities.h"
#include "inventory/flash_position.h"
#include "nvram/all_ports.h"
#include "xml/adapter_element.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr int kSettleMilliseconds = 100;
constexpr int kStatusAttempts = 2;

// Where an access goes. The option word is the device library's business.
struct Register {
  uint16_t number;
  uint16_t option;
};
constexpr Register kUnlock = {0x7F, 0xC001};
constexpr Register kLoaderCommand = {0, 0x8001};
constexpr Register kLoaderData = {0, 0x8000};

// One byte for the boot loader.
struct Step {
  const char* name;
  Register target;
  uint8_t value;
  const char* awaited;
};

constexpr Step kUnlocking[] = {
    {"Starting Boot Loader Mode sequences #1:", kUnlock, 0xAA,
     "Boot Loader to initialize (seq #1)"},
    {"Starting Boot Loader Mode sequences #2:", kUnlock, 0x55,
     "Boot Loader to initialize (seq #2) "},
    {"Starting Boot Loader Mode sequences #3:", kUnlock, 0x12,
     "Boot Loader to initialize (seq #3)"},
};
constexpr Step kErasing[] = {
    {"Erasing Validators (Invalidate Mode):", kLoaderCommand, 0x03, "rerase flash"},
};
constexpr Step kActivation[] = {
    {"Validate newly downloaded Application Firmware:", kLoaderCommand, 0x04,
     "validate newly downloaded flash"},
    {"Start running newly downloaded Applications Firmware:", kLoaderCommand, 0x05,
     "commit newly downloaded flash (Done)"},
};

constexpr struct {
  char name;
  Register source;
} kVersions[] = {{'B', {0x37, 0xC000}}, {'A', {0x01, 0xC000}}};

// The chip of one port, and the function in whose name its accesses are logged.
struct Chip {
  const DeviceRecord& port;
  uint16_t address;
  const char* caller;
};

struct ChipStatus {
  uint8_t errors;
  uint8_t detail[2];

  std::string Text() const { return Format("%x (%x %x)", errors, detail[0], detail[1]); }
  // The loader has handed the chip to the firmware that it started: no download is under way.
  bool Idle() const { return errors == 0 && detail[0] == 0 && detail[1] == 0; }
};
static_assert(sizeof(ChipStatus) == 3);

// XML has no running commentary.
void Say(const std::string& line) {
  if (!output.bXmlOutPut) vumoPrint("%s", line.c_str());
}

void Await(const char* what) {
  Say(Format("Wait %d ms for %s...", kSettleMilliseconds, what));
  OSSMSleep(kSettleMilliseconds);
}

void LogAccess(const Chip& chip, const std::string& step, Register where, size_t size) {
  CoreTrace("%s: %s register=0x%x option=0x%x count=%zu", chip.caller, step.c_str(), where.number,
            where.option, size);
}

zdm::Status Write(const Chip& chip, const std::string& step, Register target, ByteView bytes) {
  LogAccess(chip, step, target, bytes.size());
  if (!output.bXmlOutPut) HexDump(bytes);
  uint16_t bus_status = 0;
  return ZDWriteSFPData(chip.port.handle, 0, chip.address, bytes.data(), bytes.size(),
                        target.number, target.option, &bus_status);
}

zdm::Status Read(const Chip& chip, const std::string& step, Register source, ByteWriter bytes) {
  LogAccess(chip, step, source, bytes.size());
  uint16_t bus_status = 0;
  return ZDReadSFPData(chip.port.handle, 0, chip.address, bytes.data(), bytes.size(), source.number,
                       source.option, &bus_status);
}

zdm::Status RunSteps(const Chip& chip, std::span<const Step> steps) {
  for (const Step& step : steps) {
    if (const zdm::Status status = Write(chip, step.name, step.target, {&step.value, 1})) {
      return status;
    }
    Await(step.awaited);
  }
  return zdm::kOk;
}

zdm::Status ReadStatus(const Chip& chip, ChipStatus& answer) {
  return Read(chip, "Checking status:", kLoaderData, ByteWriter::OfRecord(answer));
}

zdm::Status ShowVersions(const Chip& chip, bool even_if_unread) {
  for (const auto& [name, source] : kVersions) {
    std::array<uint8_t, 2> version{};
    Say(Format("Read Version: %hx %x %zx %x", source.number, 0, version.size(), source.option));
    const zdm::Status status =
        Read(chip, Format("Start reading firmware version %c:", name), source, version);
    if (status == zdm::kOk || even_if_unread) {
      Say(Format("Version -> %c: %02x.%02x", name, version[0], version[1]));
    }
    if (status != zdm::kOk) return status;
  }
  return zdm::kOk;
}

Outcome AccessFailed(const Chip& chip, int result, const std::string& task, zdm::Status status) {
  return Failure(result, "HBA instance %u: Failed to %s: error 0x%x (%s)", chip.port.instance,
                 task.c_str(), status, ZDGetErrorString(status));
}

Outcome UpdateFailed(const Chip& chip, zdm::Status status, const std::string& where = "") {
  return AccessFailed(chip, kEdcUpdateFailed, "update Vitesse edc firmware" + where, status);
}

Outcome SendRecords(const Chip& chip, ByteView firmware) {
  for (size_t offset = 0; offset < firmware.size(); offset += kEdcRecordSize) {
    const ByteView record = firmware.Clip(offset, kEdcRecordSize);
    if (!output.bXmlOutPut) {
      CV_Unicode_StdPrint("%5zu: %x %hx %zx %x\r", offset, 0, *record.U8(0), record.size(),
                          kLoaderData.option);
    }
    const std::string step = Format("Sending new firmware to flash (i=%5zu):", offset);
    if (const zdm::Status status = Write(chip, step, kLoaderData, record)) {
      return UpdateFailed(chip, status, Format(" (idx=%zu)", offset));
    }
    Await("write to flash");
  }
  return {};
}

// What the chip holds after an update that failed: its firmware as it was until the erase took,
// then none that is valid until an update completes, and once started the new.
constexpr char kPreviousFirmwareText[] = "The previous firmware remains in force.";
constexpr char kNoValidFirmwareText[] =
    "The chip may be left without valid firmware: run the update again.";
constexpr char kStartedUnreadText[] =
    "The new firmware was started, but its version could not be read back.";
constexpr char kStartUnconfirmedText[] =
    "The new firmware was started, but whether it runs could not be read back.";
constexpr char kNotStartedText[] =
    "The previous firmware remains in force: the chip holds the new one but did not start it. Run "
    "the update again.";

// The chip erased, and the firmware sent to it and started.
Outcome Replace(const Chip& chip, ByteView firmware) {
  if (const zdm::Status status = RunSteps(chip, kErasing)) return UpdateFailed(chip, status);
  if (Outcome outcome = SendRecords(chip, firmware); outcome.failed) return outcome;

  ChipStatus answer{};
  if (const zdm::Status status = ReadStatus(chip, answer)) return UpdateFailed(chip, status);
  Say("Status => " + answer.Text());
  if (answer.errors != 0) return Failure(kEdcUpdateFailed, "Status error count is nonzero!");

  if (const zdm::Status status = RunSteps(chip, kActivation)) return UpdateFailed(chip, status);
  return {};
}

Outcome Download(const Chip& chip, ByteView firmware) {
  Say(Format("HBA instance %u: Updating Vitesse edc firmware, please wait...", chip.port.instance));
  if (const zdm::Status status = RunSteps(chip, kUnlocking)) {
    return WithInForce(UpdateFailed(chip, status), kPreviousFirmwareText);
  }
  if (Outcome outcome = Replace(chip, firmware); outcome.failed) {
    return WithInForce(std::move(outcome), kNoValidFirmwareText);
  }
  if (const zdm::Status status = ShowVersions(chip, false)) {
    return WithInForce(UpdateFailed(chip, status), kStartedUnreadText);
  }
  // A start command that reached the chip damaged may be taken as another, which the loader
  // answers as it would the start: only its status tells whether the new firmware runs.
  ChipStatus answer{};
  if (const zdm::Status status = ReadStatus(chip, answer)) {
    return WithInForce(UpdateFailed(chip, status), kStartUnconfirmedText);
  }
  if (!answer.Idle()) {
    return WithInForce(Failure(kEdcUpdateFailed,
                               "HBA instance %u: The new edc firmware is not running: status %s!",
                               chip.port.instance, answer.Text().c_str()),
                       kNotStartedText);
  }
  return Success(kOk, "HBA instance %u: EDC firmware updated successfully.", chip.port.instance);
}

std::optional<Outcome> RefusalOf(const DeviceRecord& port) {
  if (!isVitesseEDCUpdateSupported(port)) {
    return Failure(kNoEdcChip, "This feature is not supported with HBA (%s - %s)!",
                   ColonHex(port.wwpn()).c_str(), DisplayModel(port).c_str());
  }
  if (isVirtualPortHBA(port)) return NotOnVirtualPort(port);
  return std::nullopt;
}

Outcome Update(const Chip& chip, const std::string& path) {
  if (!isSupportedLinuxZdmApi()) {
    return Failure(kDeviceLibraryTooOld,
                   "Selected option is unsupported with current libcvzdm version!");
  }
  if (const auto refusal = RefusalOf(chip.port)) return *refusal;

  Buffer firmware;
  if (Outcome outcome = ReadEdcFirmware(path, firmware); outcome.failed) {
    if (command.bAllHBA && outcome.result != kNoMemory) {
      outcome.form = xml::StatusForm::kWithoutReboot;
    }
    return outcome;
  }
  switch (const int status = ValidateSFPBuffer(firmware)) {
    case kOk:
      return Download(chip, firmware);
    case kEdcBadRecordSize:
      return Failure(status, "Invalid record size %zu!", firmware.size());
    default:
      return Failure(status, "Invalid check sum!");
  }
}

Outcome QueryVersion(const Chip& chip) {
  if (const auto refusal = RefusalOf(chip.port)) return *refusal;
  const uint32_t instance = chip.port.instance;
  Say(Format("HBA instance %u: Querying Vitesse edc firmware version, please wait...", instance));
  if (const zdm::Status status = ShowVersions(chip, true)) {
    return AccessFailed(chip, kEdcVersionUnreadable, "read Vitesse edc firmware version", status);
  }
  return Success(kOk, "HBA instance %u: Read edc firmware version completed successfully.",
                 instance);
}

Outcome QueryStatus(const Chip& chip) {
  if (const auto refusal = RefusalOf(chip.port)) return *refusal;
  Say(Format("HBA instance %u: Querying Vitesse edc firmware status, please wait...",
             chip.port.instance));
  ChipStatus answer{};
  for (int attempt = 0; attempt < kStatusAttempts; ++attempt) {
    if (const zdm::Status status = ReadStatus(chip, answer)) {
      return AccessFailed(chip, kEdcStatusUnreadable, "read Vitesse edc firmware status", status);
    }
    if (answer.errors == 0) return Success(kOk, "Status => %s", answer.Text().c_str());
    OSSMSleep(kSettleMilliseconds);
  }
  return Failure(kEdcErrorsCounted, "Status error count is nonzero  %s!", answer.Text().c_str());
}

// In XML every success, even that of a query, asks for a reboot. Over all ports the port's status
// goes into the sweep's one status, and so names the port.
int ReportOnPort(const DeviceRecord& port, const Outcome& outcome) {
  if (!output.bXmlOutPut) return Report(outcome);
  xml::PortDocument document(&port);
  const Outcome told = command.bAllHBA ? NamingPort(port, outcome) : outcome;
  document.SetStatus(XmlStatusOf(WithReboot(told, !told.failed)));
  return outcome.result;
}

enum class Sweep { kUpdate, kQuery };
using PortCommand = int (*)(const DeviceRecord& port, const EdcOptions& options);

// The chip is the card's: an update writes it through the card's update port alone.
bool WritesChip(const DeviceRecord& port) {
  return isVitesseEDCUpdateSupported(port) && UpdatesFlash(CheckPortUpdateOption(port, false));
}

// What an update tells of a card that it left while a port that may share it could not be read.
int LeftForCard(const DeviceRecord& port, const DeviceRecord& unread) {
  return Report(Failure(PortUnread(unread).result,
                        "HBA instance %u: The EDC firmware was not updated while HBA %u, which may "
                        "share its card, could not be read. The previous firmware remains in "
                        "force.",
                        port.instance, unread.instance));
}

// One status carries the ports' failures, each naming its port; a port that discovery could not
// read is named, counts as not completed and fails the sweep. An update writes no card of which a
// port could not be read, nor any while a port could not be opened; a failed update ends with its
// summary in text too, so that no port's success stands as its last words.
int SweepPorts(Sweep sweep, PortCommand run, xml::Document& document) {
  const bool updates = sweep == Sweep::kUpdate;
  const PortWalk walk = {.filter = IsFibreChannelPort};
  unsigned succeeded = 0;
  bool failed = false;
  bool refused = false;
  int last_failure = kOk;  // of a port, which the run ends with when another port succeeded
  CardWrites card;
  if (updates) card = {.writes_card = WritesChip, .left_for_card = LeftForCard};
  const WalkResult walked = WalkReportPorts(
      walk,
      [&](const DeviceRecord& port) {
        if (refused || !isVitesseEDCUpdateSupported(port)) return kOk;
        if (updates && !WritesChip(port)) return kOk;
        if (!GetUserEdcInputs()) {
          ReportFailure(kFeatureUnavailable, "%s", kFeatureUnavailableText);
          failed = updates;
          if (updates) last_failure = kFeatureUnavailable;
          refused = true;  // and no further port is tried
          return kOk;
        }
        const int result = run(port, *GetUserEdcInputs());
        succeeded += result == kOk;
        failed |= result != kOk;
        if (result != kOk) last_failure = result;
        return kOk;
      },
      card);

  Outcome summary;
  if (failed || walked.result != kOk) {
    summary = Failure(succeeded > 0 ? last_failure : kEdcFailedEverywhere,
                      "Unable to update %s to all HBAs (%u of %zu completed)!",
                      updates ? "edc firmware" : "Flash", succeeded,
                      updates ? GetMyDeviceList().size() : SelectPorts(walk.filter).size());
    if (!output.bXmlOutPut && updates) vumoPrint("%s", summary.message.c_str());
    summary.message = WithFailures(summary.message, walked);
    if (summary.result == kOk) summary.result = walked.result;
  }
  document.SetStatus(XmlStatusOf(WithReboot(summary)));
  return summary.result;
}

int RunSweep(Sweep sweep, PortCommand run) {
  return InOneDocument([&](xml::Document& document) { return SweepPorts(sweep, run, document); });
}

}  // namespace

int UpdateAdapterEDCChipset(const DeviceRecord& port, uint16_t address, const std::string& path,
                            uint32_t file_size) {
  CoreTrace("UpdateAdapterEDCChipset: %s has %u bytes", path.c_str(), file_size);
  return ReportOnPort(port, Update({port, address, __func__}, path));
}

int DisplayAdapterEDCChipsetVersion(const DeviceRecord& port, uint16_t address) {
  return ReportOnPort(port, QueryVersion({port, address, __func__}));
}

int DisplayAdapterEDCChipsetStatus(const DeviceRecord& port, uint16_t address) {
  return ReportOnPort(port, QueryStatus({port, address, __func__}));
}

int UpdateEDCChipsetAllHBAs() {
  return RunSweep(Sweep::kUpdate, [](const DeviceRecord& port, const EdcOptions& options) {
    return UpdateAdapterEDCChipset(port, options.device_address, options.file_name,
                                   options.file_size);
  });
}

int DisplayEDCChipsetVersiontAllHBAs() {
  return RunSweep(Sweep::kQuery, [](const DeviceRecord& port, const EdcOptions& options) {
    return DisplayAdapterEDCChipsetVersion(port, options.device_address);
  });
}

int DisplayEDCChipsetStatusAllHBAs() {
  return RunSweep(Sweep::kQuery, [](const DeviceRecord& port, const EdcOptions& options) {
    return DisplayAdapterEDCChipsetStatus(port, options.device_address);
  });
}

}  // namespace kavu
