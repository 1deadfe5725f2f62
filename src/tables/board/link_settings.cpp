#include "tables/board/link_settings.h"

#include <algorithm>
#include <map>

#include "adapter/active_regions.h"
#include "adapter/flash_regions.h"
#include "adapter/image_status.h"
#include "adapter/nvram_write.h"
#include "adapter/region_copies.h"
#include "adapter/region_restore.h"
#include "command/state.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/adapter_list.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/region_read.h"
#include "report/value_text.h"
#include "tables/layouts.h"
#include "tables/link_fields.h"
#include "tables/region_update.h"
#include "tables/regions.h"
#include "xml/writer.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

using zdm::region::kFcBoardConfig;
using zdm::region::kFcBoardConfigSecondary;

constexpr size_t kHeadingWidth = 27;

// After a port's failure, where another port of its card changed the card's board config before it.
constexpr char kCardChangedText[] =
    "Its own setting is unchanged, and the board config of its card holds the new settings of the "
    "card's other ports, which are in force.";

void PrintCardLine(const PortIdentity& card) {
  PrintRule(kHeadingWidth);
  vumoPrint("%s (SN %s) ", ShownText(card.model).c_str(), ShownText(card.serial_number).c_str());
}

int ReadCopy(const DeviceRecord& port, uint32_t region, int wrong_size, Buffer& image) {
  uint32_t size = 0;
  if (const int status = GetOptionROMRegionSize(port, region, size)) return status;
  const BoardConfigLayout* layout = FindBoardConfigLayout(port.chip_type());
  if (layout == nullptr || size != layout->nominal_size) return wrong_size;
  return GetOptionROMRegionData(port, region, image);
}

}  // namespace

PortIdentity IdentityOf(const DeviceRecord& port) {
  const AdapterEntry* entry = FindAdapterInAdapterListByZDMDevice(port);
  if (entry == nullptr) return {static_cast<uint8_t>(GetPortIndex(port)), port.exact_model(), ""};
  return {static_cast<uint8_t>(entry->PhysicalPort), FieldText(entry->Model),
          FieldText(entry->SerialNumber)};
}

std::optional<size_t> BoardSlot(int number) {
  const auto slot = static_cast<size_t>(number - 1);
  return slot < kBoardConfigPorts ? std::optional(slot) : std::nullopt;
}

std::vector<DeviceRecord*> PortsOfAdapter(const DeviceRecord& port) {
  const std::string serial_number = SerialNumberOf(port);
  std::vector<DeviceRecord*> ports = SelectPorts();
  std::erase_if(ports, [&](const DeviceRecord* other) {
    return !HaveSameNames(*other, port) && !SameWord(SerialNumberOf(*other), serial_number);
  });
  return ports;
}

PortWalk CardPortWalk(const DeviceRecord& port, PortFilter filter) {
  return {.filter = filter, .card = &port, .unread_named = true, .keeps_statuses = true};
}

const char* LinkSpeedText(const DeviceRecord& port, uint32_t fastest) {
  return DataRateText(port.DevicePortProperty.speed, fastest);
}

std::string LinkSpeedLine(const DeviceRecord& port) {
  return Format("Link Speed: %s", LinkSpeedText(port));
}

void PrintPortHeading(const PortIdentity& card, const DeviceRecord& port) {
  PrintCardLine(card);
  vumoPrint("Port %u Instance %u", IdentityOf(port).number, port.instance);
  vumoPrint("%s", LinkSpeedLine(port).c_str());
  PrintRule(kHeadingWidth);
}

void PrintCardHeading(const PortIdentity& card, int number, const std::string& speed_line) {
  PrintCardLine(card);
  vumoPrint("%s", speed_line.c_str());
  PrintRule(kHeadingWidth);
  vumoPrint("=======");
  vumoPrint("Port %d: ", number);
  vumoPrint("=======");
}

void EmitPortIdentity(const PortIdentity& card, int number) {
  xml::Line("<PortNumber>%d</PortNumber>", number);
  xml::Line("<Model>%s</Model>", card.model.c_str());
  xml::Line("<SerialNumber>%s</SerialNumber>", card.serial_number.c_str());
}

std::optional<Outcome> RefuseFirmware(const DeviceRecord& port, bool (&supports)(std::string_view),
                                      int result) {
  if (supports(CleanStr(port.firmware_version()))) return std::nullopt;
  return Failure(result, "Unsupported firmware on HBA %u (%s)", port.instance,
                 port.model().c_str());
}

int ReadFcBoardConfig(const DeviceRecord& port, int wrong_size, Buffer& image) {
  const std::optional<uint32_t> region = ActiveSerdesRegion(port);
  if (!region) return kRegionUnreadable;
  return ReadCopy(port, *region, wrong_size, image);
}

BoardConfigWrite ChangeFcBoardConfig(const DeviceRecord& port, const FcBoardConfigChange& change) {
  const bool two_copies = port.chip_type() >= kChipZolt;
  uint32_t source = kFcBoardConfig;
  uint32_t target = kFcBoardConfig;
  ActiveRegionsRecord active{};
  if (two_copies) {
    // Without the records either copy may be the one in use: nothing is written.
    if (CoreGetActiveRegions(port, active) != 0) return {kRegionUnreadable, kNoActiveRegionsText};
    const bool secondary = change.unmarked_is_secondary
                               ? active.ActiveBoardConfig != zdm::kPrimaryActive
                               : active.ActiveBoardConfig == zdm::kSecondaryActive;
    (secondary ? source : target) = kFcBoardConfigSecondary;
  }

  Buffer image;
  if (const int status = ReadCopy(port, source, change.failure, image)) return {status};
  auto old = Buffer::CopyOf(image);
  if (!old) return {kNoMemory};
  if (const int status = change.edit(image)) return {status};
  // The copy in use is only put back when it was the one written; the other is never switched to.
  const CheckedWrite write = WriteRegionRestoring(
      port, target, image, source == target ? old->view() : ByteView(), [&](ByteView bytes) {
        return AppUpdateOptionRomEx2(port, bytes, target, zdm::kWriteWithoutReset);
      });
  if (!write.stored()) {
    // An idle copy that was taken is not switched to, whatever its read-back found.
    const bool kept = write.written() && source != target;
    return {change.failure, kept ? kPreviousKeptText : InForceAfter(write)};
  }
  if (!two_copies) return {write.status == zdm::kOk ? 0 : kRebootRequired};
  const int switched = CoreUpdateAuxImageStatus(port, active, Fetch::kYes, kAuxBoardConfig);
  if (switched == 0) return {0};
  return {change.failure, InForceAfterFailedSwitch(port, kFcBoardConfig, target)};
}

std::optional<int> RefuseUnreadCard(const DeviceRecord& port, bool all_ports, std::string* held) {
  const bool batch = all_ports || command.bAllHBA;
  const DeviceRecord* unread = batch ? UnreadCardPort(port) : nullptr;
  if (unread == nullptr) return std::nullopt;
  const Outcome outcome = PortUnread(*unread);
  if (held) {
    *held = Format("Nothing was written while HBA %u could not be read. %s", unread->instance,
                   kPreviousKeptText);
  }
  // The walk over all ports names each such port once, in its place.
  if (!command.bAllHBA) vumoPrint("%s", outcome.message.c_str());
  return outcome.result;
}

bool IsWritten(int result) { return result == 0 || result == kRebootRequired; }

int TellSettingChange(const DeviceRecord& port, int result, const std::string& failure,
                      const char* in_force, const Telling& telling) {
  if (!telling.in_walk) {
    vumoPrint("%s", IsWritten(result) ? kRebootToTakeEffectText : failure.c_str());
    if (!IsWritten(result) && *in_force) vumoPrint("%s", in_force);
    return result;
  }
  if (telling.change_failed) *telling.change_failed = !IsWritten(result);
  // Beside the other ports' lines, each names its own port.
  if (IsWritten(result)) {
    vumoPrint("HBA %u (%s): %s", port.instance, port.model().c_str(), kRebootToTakeEffectText);
    return result;
  }
  Outcome told = WithInForce(Failure(result, "%s", failure.c_str()), in_force);
  if (telling.card_changed) told = WithInForce(told, kCardChangedText);
  if (output.bXmlOutPut) return Report(told);
  vumoPrint("%s", failure.c_str());
  for (const char* held : {in_force, telling.card_changed ? kCardChangedText : ""}) {
    if (*held) vumoPrint("%s", held);
  }
  return result;
}

int ConfigurePorts(const PortWalk& walk, const SettingVisitor& configure) {
  // Under -x one document, around the ports' lines, ends with one status for all of them.
  xml::GatheredDocument document(output.bXmlOutPut);
  int last = walk.if_none;
  std::optional<int> failure;
  PortWalk lines = walk;
  lines.keeps_statuses = true;  // the ports' ends are lines, also under -x
  // Through one port of each card the card's whole board config is changed.
  lines.card_wide = walk.once_per_adapter;
  std::vector<const DeviceRecord*> written;
  std::map<const DeviceRecord*, int> failed;  // and the result of each port's failed change
  const WalkResult walked = WalkReportPorts(lines, [&](DeviceRecord& port) {
    const std::vector<DeviceRecord*> card = SelectCardPorts(port);
    // Once the change of a port failed, its card's board config takes no other port's: what it
    // holds stays what the ports' words say.
    const auto stopped = std::ranges::find_if(failed, [&](const auto& entry) {
      return std::ranges::find(card, entry.first) != card.end();
    });
    if (stopped != failed.end()) {
      return last = Report(Failure(stopped->second,
                                   "Nothing was written to HBA %u while the change of HBA %u, on "
                                   "its card, failed. %s",
                                   port.instance, stopped->first->instance, kPreviousKeptText));
    }
    const bool card_changed = std::ranges::any_of(card, [&](const DeviceRecord* member) {
      return std::ranges::find(written, member) != written.end();
    });
    bool change_failed = false;
    last = configure(
        port, {.in_walk = true, .card_changed = card_changed, .change_failed = &change_failed});
    if (IsWritten(last)) written.push_back(&port);
    if (IsWritten(last)) document.AskForReboot();  // its line asked for it
    if (!IsWritten(last) && last != kAdapterUnsupported) failure = last;
    // A port that an unread one kept from writing said so, as each of its card's ports will.
    if (change_failed && !UnreadCardPort(port)) failed.emplace(&port, last);
    return last;
  });
  if (failure) SayFailedPorts(walked);
  // A change that found no port with the feature and fails for it says so.
  if (walked.visited == 0 && !walked.unread && walk.if_none != kOk) {
    return document.End(Report(Failure(walk.if_none, kNoAdapterWithFeatureText)));
  }
  // A port that could not be read was named and not written, and fails the change.
  const int unread = ReportUnreadPorts(walked, XmlEnd::kStatus);
  const int result = IsWritten(last) ? failure.value_or(last) : last;
  return document.End(IsWritten(result) && unread != kOk ? unread : result);
}

}  // namespace kavu
