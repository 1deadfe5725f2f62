#include "menus/engine/target_text.h"

#include "frame/format.h"
#include "frame/text.h"
#include "inventory/capabilities.h"
#include "inventory/remote_ports.h"
#include "report/target_text.h"
#include "report/value_text.h"

namespace kavu {
namespace {

// The steps of SecurePort::auth_state during which authentication is under way.
constexpr uint8_t kFirstPendingStep = 2;
constexpr uint8_t kLastPendingStep = 5;

const char* RoleText(bool initiator, bool target, const char* both_roles) {
  if (initiator) return target ? both_roles : "Initiator";
  return target ? "Target" : "Unknown";
}

const char* AuthStateText(uint32_t state) {
  static constexpr CodeText kTexts[] = {
      {zdm::kAuthNotApplicable, "N/A"},      {zdm::kAuthNeeded, "Auth needed"},
      {zdm::kAuthPending, "Auth pending"},   {zdm::kAuthFailed, "Auth failed"},
      {zdm::kAuthComplete, "Auth complete"}, {zdm::kAuthTerminate, "Auth terminate"}};
  return TextOf(kTexts, state, "Auth unknown");
}

uint32_t AuthStateOf(const zdm::SecurePort& port) {
  if (port.remote_state == zdm::kSecureStateGood) return zdm::kAuthComplete;
  if (port.remote_state != zdm::kSecureStateBad) return zdm::kAuthFailed;
  if (port.auth_state < kFirstPendingStep) return zdm::kAuthNotApplicable;
  return port.auth_state <= kLastPendingStep ? zdm::kAuthPending : zdm::kAuthFailed;
}

}  // namespace

const char* TargetTypeWord(const TargetRecord& target) {
  static constexpr CodeText kWords[] = {{kScsiDisk, "FCP Disk "},
                                        {kScsiTape, "Tape "},
                                        {kScsiChanger, "Changer "},
                                        {kScsiArrayController, "RAID Controller"},
                                        {kScsiEnclosure, "SAF-TE "}};
  if (target.TargetType == kScsiDisk && target.is_nvme()) return "NVMe Disk ";
  return TextOf(kWords, target.TargetType, "Device ");
}

std::string RevisionText(const TargetRecord& target) {
  return target.has_nvme_info() ? DeviceText(target.NvmeTargetInfo.firmware_revision)
                                : target.revision();
}

std::string DetailLine(const char* label, const std::string& value) {
  return Format("\n\t   %-29s: %s", label, ShownText(value).c_str());
}

std::string ProductLines(const InquiryData& inquiry) {
  return DetailLine("Vendor", DeviceText(inquiry.vendor)) +
         DetailLine("Product ID", DeviceText(inquiry.product));
}

std::string ProductLines(const DeviceRecord& port, const TargetRecord& target) {
  const auto fact = [&](const std::string& value) {
    return ListedTargetFact(port, target, TargetFact::kInquiry, value);
  };
  return DetailLine("Vendor", fact(target.vendor())) +
         DetailLine("Product ID", fact(target.product()));
}

std::string ListedRevision(const DeviceRecord& port, const TargetRecord& target) {
  if (target.has_nvme_info()) return RevisionText(target);
  return ListedTargetFact(port, target, TargetFact::kInquiry, target.revision());
}

std::string AddressLines(const TargetRecord& target) {
  return DetailLine("Port Name", ColonHex(target.wwpn())) +
         DetailLine("Port ID", ColonHex(target.port_id()));
}

std::string TargetSummary(const DeviceRecord& port, const TargetRecord& target) {
  return TargetTypeWord(target) + ProductLines(port, target) + AddressLines(target);
}

SessionSource FetchSessions(const DeviceRecord& port) {
  if (CoreIsDriverWithRemotePortInfoSupport(port)) {
    RetrieveRemotePortInfoForTargets(port);
    return SessionSource::kRemotePorts;
  }
  RetrieveSecureInfoForTargets(port);
  return SessionSource::kSecurePorts;
}

SessionText DescribeSession(const TargetRecord& target, SessionSource source,
                            const char* both_roles) {
  if (source == SessionSource::kRemotePorts) {
    const zdm::RemotePort& remote = target.RemotePortInfo;
    return {.role = RoleText(remote.flags & zdm::kRemoteInitiator,
                             remote.flags & zdm::kRemoteTarget, both_roles),
            .state = AuthStateText(remote.auth_state),
            .secure = (remote.flags & zdm::kRemoteSecure) != 0};
  }
  const zdm::SecurePort& remote = target.SecurePortInfo;
  const bool both = remote.remote_type == zdm::kSecureInitiatorTarget;
  const bool secure = remote.remote_state == zdm::kSecureStateGood;
  return {.role = RoleText(both || remote.remote_type == zdm::kSecureInitiator,
                           both || remote.remote_type == zdm::kSecureTarget, both_roles),
          .state = AuthStateText(AuthStateOf(remote)),
          .secure = secure,
          .state_out_of_range = secure && remote.auth_state > kLastPendingStep};
}

}  // namespace kavu
