#include "nvram/port_options.h"

#include <optional>

#include "frame/console.h"
#include "frame/text.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/versions.h"
#include "nvram/chip_set.h"
#include "nvram/image.h"
#include "nvram/messages.h"
#include "nvram/nvram_status.h"
#include "nvram/store.h"
#include "report/lines.h"
#include "report/port_walk.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr size_t kCardRuleWidth = 27;
constexpr char kPortRule[] = "=======";

// The walk of the port's adapter, with each port that could not be opened, which may be on it.
PortWalk CardWalk(const DeviceRecord& port, PortFilter filter = nullptr) {
  return {.filter = filter, .card = &port, .card_and_unopened = true, .keeps_statuses = true};
}

Outcome WriteVariable(const char* caller, DeviceRecord& port, uint32_t variable, uint32_t value) {
  std::string in_force;
  const int result = ChangeNvram(
      caller, port,
      [&](ByteWriter image) {
        return SetNvramVariable(port, image, variable, value) == zdm::kOk ? kOk : kNvramWriteFailed;
      },
      in_force);
  if (result == kOk) return ParametersSaved(port);
  if (result == kNvramImageInvalid) return NvramSignatureInvalid(port);
  if (result == kNvramReadFailed) return NvramUnreadable(port);
  return WithInForce(ParameterUpdateFailed(port, result), in_force);
}

std::optional<Outcome> CheckDPortChip(const DeviceRecord& port) {
  if (!isFirmwareWithDPortSupport(CleanStr(port.firmware_version()))) {
    return Failure(kDPortFirmwareUnsupported, "Unsupported firmware on HBA %u (%s)", port.instance,
                   port.model().c_str());
  }
  if (!kFastFcChips.Has(port)) return NotSupportedOn(port, kAdapterUnsupported);
  return std::nullopt;
}

std::optional<Outcome> CheckDPortBoard(const DeviceRecord& port) {
  if (!isMezzHBA(port)) return std::nullopt;
  return Failure(kDPortOnMezzanine, "Port Diagnostics test is unsupported with current HBA %u (%s)",
                 port.instance, port.model().c_str());
}

// Shows the option of `port` under the heading of `chosen`; the failure, not yet reported, when
// its NVRAM could not be read.
std::optional<Outcome> ShowDPortOption(const DeviceRecord& chosen, DeviceRecord& port) {
  if (RefreshNvram("DisplayAdapterDPortCfgInfo", port) != zdm::kOk) return NvramUnreadable(port);
  const std::optional<uint32_t> option =
      GetNvramVariable(port, port.CurrentNvram, zdm::variable::kEnableDport);
  if (!option) return NvramUnreadable(port);
  if (output.bXmlOutPut) return std::nullopt;
  const bool enabled = *option != 0;
  PrintRule(kCardRuleWidth);
  vumoPrint("%s (SN %s) ", chosen.model().c_str(), ShownText(GetAdapterSerialNo(chosen)).c_str());
  PrintRule(kCardRuleWidth);
  vumoPrint(kPortRule);
  vumoPrint("Port %d: ", GetPortIndex(port));
  vumoPrint(kPortRule);
  vumoPrint("DPort  : %s", enabled ? "Enable" : "Disable");
  return std::nullopt;
}

// What a change of one variable on each chosen port came to.
struct PortsChanged {
  bool stopped = false;  // a port's NVRAM could not be read, and that failure was reported
  bool failed = false;
  bool reboot = false;
  bool last_reboot = false;  // the last port's change takes effect after a reboot
  int last_failure = kOk;    // the result of the last port that did not end with kOk
};

// Writes one variable on the port, or on each port of its adapter that passes `filter`. In XML one
// status stands for all ports; it carries the failures of the ports, each of which names its port
// and says what holds there. A port that could not be read fails the change as a failed write.
PortsChanged WriteOnPorts(const char* caller, DeviceRecord& port, bool all_ports, PortFilter filter,
                          uint32_t variable, uint32_t value) {
  const bool summarized = all_ports && output.bXmlOutPut;
  PortsChanged changed;
  PortFailures failures;
  const auto tell = [&](const Outcome& outcome) {
    if (!summarized) Report(outcome);
    failures.Add(outcome);
    return outcome.result;
  };
  // A write through one port switches the copy that its card keeps for all of them: while a port
  // of the card could not be read, or any port could not be opened, that port is named and each
  // port is left as it was.
  const auto blocked = [&](const Outcome& outcome) {
    changed.last_failure = kDeviceCallFailed;  // as that of the port that could not be read
    changed.failed = true;
    return tell(outcome);
  };
  const CardWrites card = {
      .writes_card = [](const DeviceRecord&) { return true; },
      .left_for_card =
          [&](DeviceRecord& each, const DeviceRecord&) {
            return blocked(ParameterUpdateFailed(each, kNvramWriteFailed));
          },
      .say_unread = [&](const DeviceRecord&, const Outcome& unread) { return blocked(unread); }};
  const auto write = [&](DeviceRecord& each) {
    if (changed.stopped) return kOk;
    const Outcome outcome =
        each.identity_unread ? PortUnread(each) : WriteVariable(caller, each, variable, value);
    if (outcome.result == kNvramReadFailed) {
      Report(outcome);
      changed.stopped = true;
      return outcome.result;
    }
    if (!summarized) Report(outcome);
    failures.Add(outcome);
    changed.last_reboot = outcome.reboot;
    if (outcome.result != kOk) changed.last_failure = outcome.result;
    changed.failed |= outcome.failed;
    changed.reboot |= outcome.reboot;
    return outcome.failed ? outcome.result : kOk;
  };
  if (!all_ports) {
    write(port);
    return changed;
  }
  const WalkResult walked = WalkReportPorts(CardWalk(port, filter), write, card);
  if (changed.stopped) return changed;
  if (changed.failed) EndChangeOfPorts(walked, kNvramWriteFailed);
  if (summarized) {
    Report(changed.failed ? Failure(kNvramWriteFailed, "%s",
                                    failures.After("Unable to update config of all ports!").c_str())
                          : Outcome{.reboot = changed.reboot});
    if (changed.failed) changed.last_failure = kNvramWriteFailed;
  }
  return changed;
}

int SetCongestionManagement(DeviceRecord& port, uint8_t value, bool all_ports) {
  if (port.chip_type() < kChipFenno) return Report(NotSupportedOn(port, kAdapterUnsupported));
  if (value > 1) {
    return ReportFailure(kInvalidValue,
                         "Unable to modify NVRAM settings of HBA %u (%s). Invalid setting (%d)",
                         port.instance, port.model().c_str(), value);
  }
  const PortsChanged changed =
      WriteOnPorts("ConfigureAdapterSANCongMgmtOption", port, all_ports, IsNotVirtualPort,
                   zdm::variable::kDisableCongestionManagement, value == 0);
  if (changed.stopped) return kNvramReadFailed;
  if (changed.failed) return kNvramWriteFailed;
  return changed.last_reboot ? kRebootRequired : kOk;
}

}  // namespace

int DisplayAdapterDPortCfgInfo(DeviceRecord& port, bool all_ports) {
  for (const auto check : {CheckDPortChip, CheckDPortBoard}) {
    if (const auto refusal = check(port)) return Report(*refusal);
  }
  if (!all_ports) {
    const std::optional<Outcome> failure = ShowDPortOption(port, port);
    return failure ? Report(*failure) : kOk;
  }
  // A port of the card that could not be read is named, and fails the report; under -x the
  // failures make the one status of one document.
  std::optional<Outcome> failed;
  PortFailures failures;
  const auto fail = [&](const Outcome& failure) {
    failed = failure;
    failures.Add(failure.message);
    if (!output.bXmlOutPut) Report(failure);
    return failure.result;
  };
  const CardWrites unread = {
      .say_unread = [&](const DeviceRecord&, const Outcome& outcome) { return fail(outcome); }};
  WalkReportPorts(
      CardWalk(port),
      [&](DeviceRecord& each) {
        const std::optional<Outcome> failure = ShowDPortOption(port, each);
        return failure ? fail(*failure) : kOk;
      },
      unread);
  if (!failed) return kOk;
  if (output.bXmlOutPut) Report(Failure(failed->result, "%s", failures.text().c_str()));
  return failed->result;
}

int ConfigureAdapterDPortSettings(DeviceRecord& port, uint8_t value, bool all_ports) {
  for (const auto check : {CheckDPortBoard, CheckDPortChip}) {
    if (const auto refusal = check(port)) return Report(*refusal);
  }
  if (value > 1) {
    return ReportFailure(kInvalidValue,
                         "Unable to update D_port config setting (%d) of HBA %u (%s)!", value,
                         port.instance, port.model().c_str());
  }
  const PortsChanged changed =
      WriteOnPorts(__func__, port, all_ports, nullptr, zdm::variable::kEnableDport, value);
  return changed.stopped ? kNvramReadFailed : changed.last_failure;
}

int ConfigureAdapterSANCongMgmtOption(DeviceRecord& port, uint8_t value, bool all_ports) {
  Trace("ConfigureAdapterSANCongMgmtOption: Enter (Val=%d)", value);
  const int result = SetCongestionManagement(port, value, all_ports);
  Trace("ConfigureAdapterSANCongMgmtOption: return %d", result);
  return result;
}

}  // namespace kavu
