/*
 * Turns one target's record into rows of label, XML attribute and value for the text, XML and
 * congestion reports. Gather copies the record into Facts; the helpers after it respell, blank or
 * hide single facts, and each public builder then picks rows and sets their order. Sessions,
 * fabric flags and link speeds are not part of Facts: they are asked for while rows are built, so
 * building can cause reads and note their failure. A hidden row stays in the list with `shown`
 * off, which whoever prints the rows has to honour.
 */
#include "info/targets/target_rows.h"

#include "adapter/congestion.h"
#include "adapter/feature_support.h"
#include "command/unread_reads.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/capabilities.h"
#include "inventory/remote_ports.h"
#include "inventory/targets.h"
#include "report/congestion_text.h"
#include "report/target_text.h"
#include "report/value_text.h"
#include "vport/link_speed.h"

namespace kavu {
namespace {

constexpr char kUnknown[] = "Unknown";
constexpr char kAuthPending[] = "Auth pending";
constexpr char kAuthFailed[] = "Auth failed";
constexpr char kAuthComplete[] = "Auth complete";
constexpr char kAuthUnknown[] = "Auth unknown";
constexpr char kNonOperational[] = "Non-Operational";

// These two limits are inclusive: a bus of 256 or a target id of 254 is shown as it is, and
// anything higher becomes 0. An id of 255 therefore reads as 0, not as missing.
constexpr uint16_t kHighestPath = 256;
constexpr uint16_t kHighestTargetId = 254;
constexpr uint16_t kNoLoopId = 255;
constexpr size_t kMaxNqnLength = 255;

// The facts that the record holds, which each report picks from and orders in its own way.
struct Facts {
  // node_name and port_name have a null attribute, so they are fit for text alone; the XML
  // builders below leave them out.
  Row path, id, loop_id;
  Row vendor, product, revision, nqn, controller, serial;
  Row node_name, port_name, port_id, type, luns;
  Row congestion, link_events, seconds, status;
};

// A count of LUNs that were not all read is not known.
Row LunCountRow(const TargetRecord& target, bool namespaces) {
  const std::string count = target.luns_unread() ? kUnknown : std::to_string(target.luns.size());
  if (namespaces) return {"Namespace Count(s)", "NamespaceCount", count};
  return {"LUN Count(s)", "LunCount", count};
}

// What only the NVMe information tells, which an NVMe target whose information could not be read
// does not have.
std::string NvmeFact(const DeviceRecord& port, const TargetRecord& target, std::string fact) {
  // The caller has formatted `fact` whether or not there was anything to format, so a number taken
  // from unfilled NVMe information is discarded here. A target that is not NVMe, and has no failed
  // NVMe read, keeps what it was given: kNotAvailable as its NQN, and the controller field as
  // formatted.
  if (target.unread(TargetFact::kNvmeInfo)) {
    return TargetFactText(port, target, TargetFact::kNvmeInfo, std::move(fact));
  }
  return target.is_nvme() && !target.has_nvme_info() ? kUnknown : fact;
}

std::string SerialOf(const DeviceRecord& port, const TargetRecord& target) {
  // Once NVMe information has been read it is the source, and a failed read of the ordinary serial
  // number no longer matters. RevisionOf follows the same order.
  if (target.has_nvme_info()) return target.shown_serial_number();
  return TargetFactText(port, target, TargetFact::kSerialNumber, target.serial_number());
}

// An offline target gave no inquiry: its state stands in its place.
std::string InquiryFact(const DeviceRecord& port, const TargetRecord& target, std::string fact) {
  return ListedTargetFact(port, target, TargetFact::kInquiry, std::move(fact));
}

std::string RevisionOf(const DeviceRecord& port, const TargetRecord& target) {
  if (target.has_nvme_info()) return DeviceText(target.NvmeTargetInfo.firmware_revision);
  return InquiryFact(port, target, target.revision());
}

uint16_t ShownIdOf(const TargetRecord& target) {
  return target.target_id() > kHighestTargetId ? 0 : target.target_id();
}

// As the text shows them for a target that is online.
Facts Gather(const DeviceRecord& port, const TargetRecord& target) {
  const zdm::TargetProperty& property = target.DiscTargetProperty;
  const zdm::NvmeTargetInfo& nvme = target.NvmeTargetInfo;
  // Values are taken as recorded, even for an offline target; the callers blank what must not be
  // claimed. A loop id of 5 shows as 0x05 and controller 1 as 0x0001.
  return {
      .path = {"Path", "Path", std::to_string(property.bus > kHighestPath ? 0 : property.bus)},
      .id = {"Target", "ID", std::to_string(ShownIdOf(target))},
      .loop_id = {"Device ID", "DeviceID", Format("0x%02x", property.loop_id)},
      .vendor = {"Product Vendor", "Vendor", InquiryFact(port, target, target.vendor())},
      .product = {"Product ID", "ProductID", InquiryFact(port, target, target.product())},
      .revision = {"Product Revision", "Revision", RevisionOf(port, target)},
      .nqn = {"Storage NQN", "StorageNQN",
              NvmeFact(
                  port, target,
                  target.is_nvme() ? Cut(DeviceText(nvme.nqn), kMaxNqnLength) : kNotAvailable)},
      .controller = {"Storage Controller ID", "StorageCtrlId",
                     NvmeFact(port, target, Format("0x%04x", nvme.controller_id))},
      .serial = {"Serial Number", "SerialNumber", SerialOf(port, target)},
      .node_name = {"Node Name", nullptr, ColonHex(target.wwnn())},
      .port_name = {"Port Name", nullptr, ColonHex(target.wwpn())},
      .port_id = {"Port ID", "PortID", ColonHex(target.port_id())},
      .type = {"Product Type", "Type", GetDeviceTypeStr(target)},
      .luns = LunCountRow(target, target.is_nvme()),
      .congestion = {"Congestion Current State", "CongestionCurrentState",
                     CongestionStateText(property.congestion_state)},
      .link_events = {"Link Integrity Events", "LinkIntegrityEvents",
                      YesNoText(property.link_integrity_events)},
      .seconds = {"Seconds Since Last Event", "SecondsSinceLastEvent",
                  std::to_string(property.seconds_since_last_event)},
      .status = {"Status", "DeviceStatus", TargetStateText(target)},
  };
}

// What no report claims to know of an offline target. Its LUNs, when it listed none, were never
// asked of it: its state stands in their place, as no read failed.
void ForgetLiveFacts(const DeviceRecord& port, Facts& facts, const TargetRecord& target) {
  facts.revision.value = RevisionOf(port, target);
  // The whole row is replaced, which gives an NVMe target the LUN wording and also turns `shown`
  // back on. ApplyDetail therefore has to run after this.
  facts.luns = LunCountRow(target, false);
  if (target.luns_unread()) facts.luns.value = TargetStateText(target);
  facts.congestion.value = kUnknown;
  // ApplyDetail does not touch these rows, so they stay hidden whatever the detail.
  for (Row* row : {&facts.nqn, &facts.controller, &facts.serial}) row->shown = false;
}

Facts GatherForText(const DeviceRecord& port, const TargetRecord& target) {
  Facts facts = Gather(port, target);
  if (target.online()) return facts;
  ForgetLiveFacts(port, facts, target);
  // Bus, loop id and type get fixed texts, so that old values are not taken for current ones.
  facts.path.value = "0";
  facts.loop_id.value = kNotAvailable;
  facts.type.value = "Device";
  return facts;
}

Facts GatherForXml(const DeviceRecord& port, const TargetRecord& target) {
  Facts facts = Gather(port, target);
  const zdm::TargetProperty& property = target.DiscTargetProperty;
  // In hex, where the text report uses decimal, and without the limit of 256: bus 10 is "a" online
  // and "0xa" offline.
  facts.path.value = Format(target.online() ? "%x" : "0x%x", property.bus);
  if (property.loop_id == kNoLoopId) facts.loop_id.value = kNotAvailable;
  // Without leading zeros: controller 1 is 0x1 here and 0x0001 in text. SpellAsFormat1 puts the
  // zeros back.
  facts.controller.value =
      NvmeFact(port, target, Format("0x%x", target.NvmeTargetInfo.controller_id));
  return facts;
}

// Format 1 is older than NVMe, and only partly knows of it.
void SpellAsFormat1(const DeviceRecord& port, Facts& facts, const TargetRecord& target) {
  // Hex without a prefix: target 16 becomes "10". An offline target keeps the decimal form from
  // Gather.
  if (target.online()) facts.id.value = Format("%x", ShownIdOf(target));
  facts.controller.attribute = "StorageCtlrId";
  facts.controller.value =
      NvmeFact(port, target, Format("0x%04x", target.NvmeTargetInfo.controller_id));
  facts.luns = LunCountRow(target, false);
}

// Sets `shown` outright, overriding any earlier choice for these rows, and a row replaced
// afterwards would be visible again. Call it once the facts have their final form. Details other
// than kFull keep the identity, the names and the status.
void ApplyDetail(Facts& facts, TargetDetail detail) {
  for (Row* row :
       {&facts.path, &facts.id, &facts.loop_id, &facts.port_id, &facts.type, &facts.luns}) {
    row->shown = detail == TargetDetail::kFull;
  }
}

// Only chips after `last_without` know a speed for each target. One that could not be read is
// Unknown.
Row LinkSpeedRow(const DeviceRecord& port, const TargetRecord& target, ChipType last_without,
                 const char* unit) {
  // A chip at or before `last_without` hides the row and prevents the read. Text passes kChip2422
  // and XML kChip5432, so the two can differ for the same port.
  Row row{"Tessaline Factor", "TessalineFactor", kNotAvailable, port.chip_type() > last_without};
  uint32_t speed = 0;
  // An offline target is not asked for its speed: it keeps kNotAvailable, under another attribute
  // name.
  if (!target.online()) {
    row.attribute = "MaxTargetLinkSpeed";
  } else if (row.shown) {
    const bool read = GetFCTargetLinkSpeed(port, target, speed) == kOk;
    // The number is printed in hex, so a speed of 0x16 reads "16 Gbps" in text and "16" in XML. A
    // failed read passes nullopt.
    row.value = ReadOrUnknown(
        port.instance, Format("the link speed of Target %s", ColonHex(target.wwpn()).c_str()),
        read ? std::optional(Format("%x%s", speed, unit)) : std::nullopt);
  }
  return row;
}

// The defaults are the answer for a target that no session record describes. A failed read is kept
// apart in `unread`, since it must be noted and not pass for a target without a session. SessionOf
// fills the members by position, so their order matters.
struct Session {
  const char* remote_type = kUnknown;
  const char* state = kNotAvailable;
  bool secure = false;
  bool unread = false;  // the read failed: nothing of it is known
};

template <typename Record>
bool IsAbout(const Record& record, const TargetRecord& target) {
  // Name and id must both match. A record that was taken while the target had another port id is
  // then not mistaken for its present session.
  return record.port_name == target.wwpn() && record.port_id == target.port_id();
}

const char* RoleText(bool initiator, bool target) {
  if (initiator) return target ? "Initiator-Target" : "Initiator";
  return target ? "Target" : kUnknown;
}

Session SessionOf(const zdm::RemotePort& remote) {
  static constexpr CodeText kStates[] = {
      {zdm::kAuthNotApplicable, kNotAvailable}, {zdm::kAuthNeeded, kNotAvailable},
      {zdm::kAuthPending, kAuthPending},        {zdm::kAuthFailed, kAuthFailed},
      {zdm::kAuthComplete, kAuthComplete},      {zdm::kAuthTerminate, "Auth terminate"},
  };
  // The comparison with 0 is required, because brace initialisation does not narrow an integer to
  // bool; the arguments of RoleText convert by themselves. A state that is not in the table reads
  // "Auth unknown".
  return {RoleText(remote.flags & zdm::kRemoteInitiator, remote.flags & zdm::kRemoteTarget),
          TextOf(kStates, remote.auth_state, kAuthUnknown),
          (remote.flags & zdm::kRemoteSecure) != 0};
}

// Combines two codes, and the order of the tests matters. A good remote state with auth_state 0 to
// 5 is complete, but with 6 it falls through to "Auth unknown", as does any state that is neither
// good nor bad. For a bad one, 0 and 1 give kNotAvailable, 2 to 5 pending, and 6 or more failed.
const char* SecureStateText(const zdm::SecurePort& secure) {
  constexpr uint8_t kFirstPendingState = 2;
  constexpr uint8_t kLastKnownState = 5;
  const bool known = secure.auth_state <= kLastKnownState;
  if (secure.remote_state == zdm::kSecureStateGood && known) return kAuthComplete;
  if (secure.remote_state != zdm::kSecureStateBad) return kAuthUnknown;
  if (secure.auth_state < kFirstPendingState) return kNotAvailable;
  return known ? kAuthPending : kAuthFailed;
}

Session SessionOf(const zdm::SecurePort& secure) {
  const bool both = secure.remote_type == zdm::kSecureInitiatorTarget;
  // Secure mode follows the remote state alone, so a good state with auth_state 6 is secure and
  // still reads "Auth unknown".
  return {RoleText(both || secure.remote_type == zdm::kSecureInitiator,
                   both || secure.remote_type == zdm::kSecureTarget),
          SecureStateText(secure), secure.remote_state == zdm::kSecureStateGood};
}

Session ReadSession(const DeviceRecord& port, TargetRecord& target) {
  // The driver's abilities decide which of two records holds the session. The retrieving call gets
  // just the port, and its answer is then looked for in `target`, so `target` has to be one of the
  // port's own records and the call has to come first.
  if (CoreIsDriverWithRemotePortInfoSupport(port)) {
    if (RetrieveRemotePortInfoForTargets(port) == kSessionsUnread) return {.unread = true};
    return IsAbout(target.RemotePortInfo, target) ? SessionOf(target.RemotePortInfo) : Session{};
  }
  if (RetrieveSecureInfoForTargets(port) == kSessionsUnread) return {.unread = true};
  return HasSecurePortInfo(target) ? SessionOf(target.SecurePortInfo) : Session{};
}

Rows SessionRows(const DeviceRecord& port, const Session& session) {
  // After a failed read the defaults in Session are not shown: nullopt makes ReadOrUnknown supply
  // the text for all three rows.
  const auto read = [&](std::string text) {
    return ReadOrUnknown(port.instance, kSessionsRead,
                         session.unread ? std::nullopt : std::optional(std::move(text)));
  };
  return {{"Remote Type", "RemoteType", read(session.remote_type)},
          {"Session State", "SessionState", read(session.state)},
          {"Secure Mode", "SecureMode", read(EnabledText(session.secure))}};
}

// A port that is not registered with the fabric hears of no congestion.
Rows CongestionRows(DeviceRecord& port, const Facts& facts, bool driver_reports) {
  Row state = facts.congestion;
  // Three cases: a driver that does not report congestion counts as flags of 0 without being
  // asked, a failed read gives nullopt and is noted, and anything else is the real answer. The
  // first two, and a real 0, show the state as Unknown. Link events and seconds are returned just
  // when the driver reports.
  const std::optional<uint8_t> flags =
      driver_reports ? CoreGetSanCongMgmtFabricConnectionMode(port) : std::optional<uint8_t>(0);
  if (!flags) NoteUnread(port.instance, kFabricFlagsRead);
  if (flags.value_or(0) == 0) state.value = kUnknown;
  if (!driver_reports) return {state};
  return {state, facts.link_events, facts.seconds};
}

Row ThrottlingRow(const DeviceRecord& port, const TargetRecord& target,
                  const char* without_feature = kNotAvailable) {
  // Two separate conditions: without driver support the recorded mode is ignored and
  // kIoThrottlingNone used, and without the adapter feature the mode is not shown at all but
  // replaced by `without_feature`.
  const uint8_t mode = CoreIsDriverWithIOThrottlingSupport(port)
                           ? target.DiscTargetProperty.io_throttling
                           : kIoThrottlingNone;
  const bool supported = CheckFeatureSupport(port, Feature::kIoThrottling);
  return {"I/O Throttling", "IOThrottling", supported ? IoThrottlingText(mode) : without_feature};
}

// The port's mode is judged before the target's lane. In mode 1, lane 2 is "Normal" and lane 7
// Unknown; in mode 2, lane 0 is non-operational and any other Unknown. `online_form` changes the
// wording for mode 0 and lane 0, and turns an unlisted mode such as 3 into kNotAvailable, where
// the other form still names the lane. It is the caller's choice of form, not proof that the
// target is online.
const char* LaneText(uint8_t port_mode, uint8_t lane, bool online_form) {
  constexpr uint8_t kModeOff = 0;
  constexpr uint8_t kModeOperational = 1;
  constexpr uint8_t kModeNonOperational = 2;
  static constexpr CodeText kLanes[] = {{1, "Slow"}, {2, "Normal"}, {3, "Fast"}};

  if (port_mode == kModeOff) return online_form ? kNonOperational : "Disabled";
  if (port_mode == kModeNonOperational) return lane == 0 ? kNonOperational : kUnknown;
  if (online_form && port_mode != kModeOperational) return kNotAvailable;
  if (lane == 0) return online_form ? kNonOperational : kNotAvailable;
  return TextOf(kLanes, lane, kUnknown);
}

Row LaneRow(const DeviceRecord& port, const TargetRecord& target, bool online_form = true) {
  Row row{"Virtual Lane", "VirtualLane", kNotAvailable};
  // The recorded mode and lane are looked at when both the adapter and the driver support lanes;
  // otherwise the row keeps kNotAvailable.
  if (CheckFeatureSupport(port, Feature::kVirtualLanes) &&
      CoreIsDriverWithVirtualLaneSupport(port)) {
    row.value = LaneText(port.DevicePortProperty.virtual_lane_mode,
                         target.DiscTargetProperty.virtual_lane_state, online_form);
  }
  return row;
}

// What format 2 adds.
Rows SessionAndCongestionAttributes(DeviceRecord& port, TargetRecord& target, Facts facts,
                                    TargetDetail detail) {
  Rows rows;
  if (target.online()) {
    const bool driver_reports =
        CoreIsDriverWithSanCongMgmtV2Support(port) || CoreIsDriverWithSanCongMgmtSupport(port);
    // `facts` is a copy, so these attribute names hold for this part of the XML and leave the
    // caller's rows as they were.
    if (!driver_reports) facts.congestion.attribute = "CurrentState";
    facts.seconds.attribute = "SecondsSinceLastEvents";
    rows = SessionRows(port, ReadSession(port, target));
    Append(rows, CongestionRows(port, facts, driver_reports));
  } else {
    // No session is read for an offline target. The rows are made from fixed values with `unread`
    // off, so no failure is noted, and they appear with kFull alone. The congestion row keeps its
    // longer attribute name and reads Unknown after ForgetLiveFacts.
    if (detail == TargetDetail::kFull) rows = SessionRows(port, {.state = kAuthUnknown});
    rows.push_back(facts.congestion);
  }
  Append(rows, {ThrottlingRow(port, target), LaneRow(port, target)});
  return rows;
}

}  // namespace

Rows TargetLines(DeviceRecord& port, TargetRecord& target, TargetDetail detail) {
  const bool online = target.online();
  Facts facts = GatherForText(port, target);
  ApplyDetail(facts, detail);

  Rows rows = {facts.path,      facts.id,      facts.loop_id,    facts.vendor, facts.product,
               facts.revision,  facts.nqn,     facts.controller, facts.serial, facts.node_name,
               facts.port_name, facts.port_id, facts.type,       facts.luns};
  if (detail == TargetDetail::kLinkSpeed) {
    rows.push_back(LinkSpeedRow(port, target, kChip2422, " Gbps"));
    // An online target shows the row even where the chip knows no speed per target; its value is
    // then kNotAvailable, since LinkSpeedRow did not read one.
    rows.back().shown |= online;
  }
  // Text asks for the session of an offline target too, unlike the XML. For congestion, being
  // offline counts as a driver that does not report, which leaves the state row alone and reads no
  // fabric flags.
  Append(rows, SessionRows(port, ReadSession(port, target)));
  Append(rows, CongestionRows(port, facts, online && CoreIsDriverWithSanCongMgmtV2Support(port)));
  Append(rows, {ThrottlingRow(port, target, online ? kNotAvailable : "None"),
                LaneRow(port, target, online), facts.status});
  return rows;
}

Rows TargetAttributes(DeviceRecord& port, TargetRecord& target, TargetDetail detail) {
  // The order of these steps matters. SpellAsFormat1 replaces the LUN row, so running it after
  // ForgetLiveFacts would turn the state shown for unread LUNs back into Unknown. ApplyDetail
  // comes last, because both of them can make that row visible again.
  Facts facts = GatherForXml(port, target);
  if (!xml::IsFormat2()) SpellAsFormat1(port, facts, target);
  if (!target.online()) ForgetLiveFacts(port, facts, target);
  ApplyDetail(facts, detail);

  Rows rows = {facts.path, facts.id,         facts.vendor, facts.product, facts.revision,
               facts.nqn,  facts.controller, facts.serial, facts.loop_id, facts.port_id};
  // The type precedes the LUN count in one case, format 2 with an online target; the other three
  // have the count first.
  const bool type_first = xml::IsFormat2() && target.online();
  Append(rows, type_first ? Rows{facts.type, facts.luns} : Rows{facts.luns, facts.type});
  if (detail == TargetDetail::kLinkSpeed) rows.push_back(LinkSpeedRow(port, target, kChip5432, ""));
  if (xml::IsFormat2()) Append(rows, SessionAndCongestionAttributes(port, target, facts, detail));
  rows.push_back(facts.status);
  return rows;
}

Rows CongestedTargetLines(const DeviceRecord& port, const TargetRecord& target) {
  // These rows come from the record: neither the session nor the fabric flags are read, so the
  // congestion state is not blanked for a port that is not registered.
  Facts facts = GatherForText(port, target);
  if (target.online()) {
    facts.path.shown = facts.loop_id.shown = facts.luns.shown = false;
    facts.congestion.shown = facts.link_events.shown = CoreIsDriverWithSanCongMgmtV2Support(port);
  } else {
    // Replaces the row from ForgetLiveFacts: a target with NVMe information counts namespaces
    // again, and unread LUNs show as Unknown instead of as the target's state. The link events row
    // stays, with an empty value.
    facts.luns = LunCountRow(target, target.has_nvme_info());
    facts.link_events.value.clear();
  }
  Rows rows = {facts.path,    facts.loop_id,    facts.vendor, facts.product,    facts.revision,
               facts.nqn,     facts.controller, facts.serial, facts.node_name,  facts.port_name,
               facts.port_id, facts.type,       facts.luns,   facts.congestion, facts.link_events};
  Append(rows, {facts.seconds, ThrottlingRow(port, target), LaneRow(port, target), facts.status});
  return rows;
}

Rows CongestedTargetIdentity(const DeviceRecord& port, const TargetRecord& target) {
  // ForgetLiveFacts is not applied, so an offline target keeps its NQN, controller and serial
  // number here.
  const Facts facts = GatherForXml(port, target);
  return {facts.vendor, facts.product, facts.revision, facts.nqn, facts.controller, facts.serial};
}

Rows CongestedTargetEvents(const DeviceRecord& port, const TargetRecord& target) {
  Facts facts = GatherForXml(port, target);
  // Without version 2 support just the state is hidden; the events and seconds remain as recorded.
  facts.congestion.shown = CoreIsDriverWithSanCongMgmtV2Support(port);
  return {facts.congestion, facts.link_events, facts.seconds};
}

void PrintTargetBlock(const Rows& lines) {
  for (const Row& row : lines) {
    // Not through PrintRows, which would cut off the end of a long NQN.
    if (row.shown) PrintWholeLine(LabelledLine(row.label, row.value));
  }
  // The rule ends the block even when no row was shown, so blocks that follow each other stay
  // apart.
  PrintRule(kBlockRuleWidth);
}

// ReadSession relies on this before it uses SecurePortInfo: the record's presence proves nothing
// until its name and id match the target.
bool HasSecurePortInfo(const TargetRecord& target) {
  return IsAbout(target.SecurePortInfo, target);
}

}  // namespace kavu
