#include "tables/board/personality.h"

#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "adapter/region_restore.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/log.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/record_list.h"
#include "nvram/messages.h"
#include "report/port_walk.h"
#include "tables/board/board_image.h"
#include "tables/board/board_status.h"
#include "tables/board/file_update.h"
#include "tables/feature_mask.h"
#include "tables/layouts.h"
#include "xml/adapter_element.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// The feature configuration area.
constexpr uint32_t kAreaRegion = zdm::region::kKesraBoardConfig;
constexpr size_t kLeastAreaSize = 24;
constexpr size_t kControlOffset = 4;
constexpr uint8_t kCnaBit = 0x01;
constexpr uint8_t kSenseKeyBit = 0x10;
constexpr size_t kSealedSize = kFeatureConfigSealedSize;
constexpr size_t kChecksumOffset = kFeatureConfigChecksumOffset;

// In the board configuration.
constexpr size_t kLeastBoardConfigSize = 8192;
constexpr size_t kExclusivityOffset = 64;
constexpr uint8_t kUserMayChangeBit = 0x10;

constexpr uint16_t kRevisionNeedingPowerCycle = 1;

int ReadAtLeast(const DeviceRecord& port, uint32_t region, size_t least_size, Buffer& image) {
  if (const int status = ReadTableRegion(port, region, image)) return status;
  return image.size() < least_size ? kRegionUnreadable : 0;
}

uint8_t ControlFor(uint8_t personality, uint8_t control) {
  switch (personality) {
    case kFcPersonality:
      return control & ~kCnaBit;
    case kCnaPersonality:
      return control | kCnaBit;
    case kSenseKeyPersonality:
      return control | kSenseKeyBit;
    case kSenseKeyCnaPersonality:
      return control | kSenseKeyBit | kCnaBit;
    default:
      return control;
  }
}

const char* NameOf(uint8_t personality) { return personality == kFcPersonality ? "FC" : "CNA"; }

bool IsKesraPort(const DeviceRecord& port) { return kKesraBoards.Has(port); }

std::optional<Outcome> RefusePort(const DeviceRecord& port, const std::string& model) {
  if (!isAdapterSupported(port)) return OperationUnsupported(port, model, kAdapterUnsupported);
  if (!IsKesraPort(port)) return OperationUnsupported(port, model, kModelUnsupported);
  return std::nullopt;
}

Outcome Changed(const DeviceRecord& port, const std::string& model, uint8_t personality) {
  const bool named = personality == kFcPersonality || personality == kCnaPersonality;
  const bool power_cycle = !named || GetAdapterChipRevision(port) == kRevisionNeedingPowerCycle;
  return WithReboot(
      Success(0,
              "Update adapter personality of HBA %u (%s) complete. Please %s machine. "
              "Make sure to change the SFP module to a compatible one%s before reboot.",
              port.instance, model.c_str(), power_cycle ? "power cycle" : "reboot",
              named ? Format(" (%s)", NameOf(personality)).c_str() : ""));
}

Outcome Change(const DeviceRecord& port, uint8_t personality) {
  const std::string model = DisplayModel(port);
  if (auto refusal = RefusePort(port, model)) return *refusal;
  if (!CheckKesraPersonalityChangeOption(port)) {
    return Failure(kPersonalityLocked,
                   "Personality change of HBA instance %u (%s) is not available to end-user!",
                   port.instance, model.c_str());
  }
  uint8_t current = 0;
  if (const int status = GetAdapterFeatureConfigArea(port, current)) {
    if (status == kNoMemory) return Failure(status, kNoMemoryText);
    return Failure(status, "HBA  %u (%s) is not capable to support dual personality type!",
                   port.instance, model.c_str());
  }
  if (current == personality) {
    return Failure(kPersonalityAlreadyActive,
                   "HBA current personality is %s. Change not needed for HBA %u (%s)!",
                   NameOf(personality), port.instance, model.c_str());
  }
  const char* in_force = "";
  if (SetAdapterFeatureConfigArea(port, personality, in_force) != 0) {
    return WithInForce(
        Failure(kPersonalityNotChanged, "Failed to change adapter personality of HBA %u (%s)!",
                port.instance, model.c_str()),
        in_force);
  }
  return Changed(port, model, personality);
}

// In XML mode, writes the port's Personality element and returns it.
std::string EmitType(const char* type) {
  if (!output.bXmlOutPut) return {};
  const std::string line = Format("\t\t<Personality Type=\"%s\" />", type);
  PrintWholeLine(line);
  return line;
}

Outcome Show(const DeviceRecord& port) {
  const std::string model = DisplayModel(port);
  if (auto refusal = RefusePort(port, model)) return *refusal;
  if (!CheckKesraPersonalityChangeOption(port)) {
    return Failure(kPersonalityLocked, "Personality change of HBA instance %u (%s) is disabled",
                   port.instance, model.c_str());
  }
  uint8_t current = 0;
  if (const int status = GetAdapterFeatureConfigArea(port, current)) {
    if (status == kNoMemory) return Failure(status, kNoMemoryText);
    const std::string line = EmitType("Adapter does not support dual personality mode");
    if (output.bXmlOutPut) return Failure(status, "%s", line.c_str());
    return Failure(status, "HBA instance %u (%s) does not support dual personality mode",
                   port.instance, model.c_str());
  }
  if (current == kFcPersonality || current == kCnaPersonality) {
    EmitType(NameOf(current));
    return Success(0, "Current adapter personality of HBA %u (%s) is %s", port.instance,
                   model.c_str(), NameOf(current));
  }
  if (current != kSenseKeyPersonality && current != kSenseKeyCnaPersonality) return {};
  EmitType("SenseKey");
  return Success(0, "Current adapter perronality of HBA %u (%s) is sense key", port.instance,
                 model.c_str());
}

using Step = std::function<Outcome(const DeviceRecord& port)>;

int RunOnPort(const DeviceRecord* port, const Step& step) {
  if (port == nullptr) return ReportNoAdapters();
  if (!output.bXmlOutPut) return Report(step(*port));
  xml::Document document;
  XML_EmitHBAHeaderFooter(port, true, true);
  const Outcome outcome = step(*port);
  document.SetStatus(XmlStatusOf(outcome));
  return outcome.result;
}

// Whether the change of a port failed in its write of the card's area, or on the way to it.
bool CardWriteFailed(const Outcome& outcome) { return outcome.result == kPersonalityNotChanged; }

// The one status block of the XML form has the words of each failure, which name their ports. With
// `once_per_card`, the further ports of a card on which `step` succeeded are passed over: what it
// changed belongs to the card; once its write of the card failed, they are left as they are and
// say so. A run that `changes` ends a failure naming the ports that failed.
int RunOnAllPorts(bool reboot, const Step& step, bool once_per_card = false, bool changes = false) {
  if (GetMyDeviceList().empty()) return ReportNoAdapters();
  xml::Document document(output.bXmlOutPut);
  document.SetStatus({.reboot = reboot});
  CardWriters done;
  CardWriters failed_writes;
  PortFailures failures;
  const auto tell_failure = [&](const Outcome& outcome) {
    failures.Add(outcome);
    document.Fail(failures.text());
    return output.bXmlOutPut ? outcome.result : Report(outcome);
  };
  const auto visit = [&](const DeviceRecord& port) {
    if (output.bXmlOutPut) XML_EmitHBAHeaderFooter(&port, true, true);
    if (isVirtualPortHBA(port) || (once_per_card && done.OnCardOf(port))) return 0;
    if (const DeviceRecord* failed = once_per_card ? failed_writes.OnCardOf(port) : nullptr) {
      return tell_failure(NothingWrittenAfter(port, *failed, kPersonalityNotChanged));
    }
    const Outcome outcome = step(port);
    if (!outcome.failed) {
      done.Add(port);
      return output.bXmlOutPut ? outcome.result : Report(outcome);
    }
    if (CardWriteFailed(outcome)) failed_writes.Add(port);
    return tell_failure(outcome);
  };
  // A port that could not be read is named and left as it is, and fails the command. What a card
  // keeps is not changed through one port of it while another could not be read, nor while any
  // port could not be opened: each of its ports says that it keeps its personality.
  const CardWrites card = {
      .left_for_card = [&](const DeviceRecord& port, const DeviceRecord& unread) {
        if (output.bXmlOutPut) XML_EmitHBAHeaderFooter(&port, true, true);
        return tell_failure(WithInForce(
            Failure(kPersonalityNotChanged,
                    "Failed to change adapter personality of HBA %u (%s) while HBA %u, which may "
                    "share its card, could not be read!",
                    port.instance, DisplayModel(port).c_str(), unread.instance),
            kPreviousKeptText));
      }};
  const PortWalk walk = {.filter = IsKesraPort, .keeps_statuses = true, .card_wide = once_per_card};
  const WalkResult walked = WalkReportPorts(walk, visit, card);
  if (walked.unread) document.Fail(WithFailures(failures.text(), walked));
  return changes ? EndChangeOfPorts(walked, walked.result) : walked.result;
}

}  // namespace

int GetAdapterFeatureConfigArea(const DeviceRecord& port, uint8_t& personality) {
  uint8_t mask = 0;
  if (const int status = GetAdapterFeatureMask(port, mask)) return status;
  Buffer area;
  if (const int status = ReadAtLeast(port, kAreaRegion, kLeastAreaSize, area)) return status;
  Trace("GetAdapterFeatureConfigArea: Signature=0x%x", *area.view().U32(0));
  personality = *area.view().U8(kControlOffset);
  return 0;
}

int GetKesraAdapterFeatureExclusivityMask(const DeviceRecord& port, bool& user_may_change) {
  if (!IsKesraPort(port)) return kModelUnsupported;
  Buffer board;
  const int status = ReadAtLeast(port, zdm::region::kBoardConfig, kLeastBoardConfigSize, board);
  if (status == 0)
    user_may_change = (*board.view().U8(kExclusivityOffset) & kUserMayChangeBit) != 0;
  return status;
}

int SetAdapterFeatureConfigArea(const DeviceRecord& port, uint8_t personality,
                                const char*& in_force) {
  uint8_t mask = 0;
  if (const int status = GetAdapterFeatureMask(port, mask)) return status;
  if (mask != kDualPersonalityMask) return kPersonalityNotChanged;
  Buffer area;
  if (const int status = ReadAtLeast(port, kAreaRegion, kLeastAreaSize, area)) return status;
  auto old = Buffer::CopyOf(area);
  if (!old) return kNoMemory;

  // The region may end before its checksum does.
  const ByteWriter stored = area.writer().Clip(0, kSealedSize);
  std::array<uint8_t, kSealedSize> sealed{};
  ByteWriter(sealed).Put(0, stored);
  sealed[kControlOffset] = ControlFor(personality, sealed[kControlOffset]);
  ComputeFeatureConfigAreaChecksum(sealed, kChecksumOffset);
  stored.Put(0, ByteView(sealed).Clip(0, stored.size()));
  const CheckedWrite write = WriteRegionRestoring(
      port, kAreaRegion, area, *old,
      [&](ByteView bytes) { return AppUpdateOptionRomEx2(port, bytes, kAreaRegion, 0); });
  in_force = InForceAfter(write);
  return write.status == zdm::kRebootNeeded ? 0 : write.status;
}

bool CheckKesraPersonalityChangeOption(const DeviceRecord& port) {
  bool user_may_change = false;
  GetKesraAdapterFeatureExclusivityMask(port, user_may_change);
  return user_may_change;
}

int DisplayAdapterActiveFeatureConfig(const DeviceRecord* port) { return RunOnPort(port, Show); }

int DisplayAllAdapterActiveFeatureConfig() { return RunOnAllPorts(/*reboot=*/false, Show); }

int ChangeAdapterActiveFeatureConfig(const DeviceRecord* port, uint8_t personality) {
  // The refusal of another chip has no adapter element.
  if (port != nullptr && isAdapterSupported(*port) && !IsKesraPort(*port)) {
    return Report(Change(*port, personality));
  }
  return RunOnPort(port, [=](const DeviceRecord& chosen) { return Change(chosen, personality); });
}

int ChangeAllAdaptersActiveFeatureConfig(uint8_t personality) {
  return RunOnAllPorts(
      /*reboot=*/true, [=](const DeviceRecord& port) { return Change(port, personality); },
      /*once_per_card=*/true, /*changes=*/true);
}

}  // namespace kavu
