/*
 * Selects ports from the device list, runs a visitor over them and folds the results of the visits
 * into one. WalkedPorts makes the list, Walk visits it and combines the results, and
 * WalkReportPorts wraps the visitor in checks for unread ports, shared cards and changes that must
 * reach all ports or none. PrintPorts and EmitPorts put the text or the XML document around that
 * walk. The lists hold pointers to the records of GetMyDeviceList, not copies, so they may not
 * outlive those records.
 */
#include "report/port_walk.h"

#include <algorithm>
#include <optional>
#include <set>

#include "command/unread_reads.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/core_state.h"
#include "inventory/device_list.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/target_text.h"

namespace kavu {

DeviceRecord* FindPortOrReport(uint32_t instance) {
  DeviceRecord* const port = FindDeviceInDeviceListByDeviceNumber(instance);
  if (port == nullptr) {
    ReportFailure(kAdapterNotFound, "Unable to locate the specified HBA (Instance %u)!", instance);
  }
  return port;
}

DeviceRecord* FindPortOrReport(const Wwn& port_name) {
  DeviceRecord* const port = FindDeviceInDeviceListByDeviceWWPN(port_name);
  if (port == nullptr) {
    ReportFailure(kAdapterNotFound, "Adapter not found (WWPN=%s)!", ColonHex(port_name).c_str());
  }
  return port;
}

bool IsNotVirtualPort(const DeviceRecord& port) { return !isVirtualPortHBA(port); }

bool IsNotFcoeFunction(const DeviceRecord& port) { return !isFCOeHBA(port); }

std::vector<DeviceRecord*> SelectPorts(PortFilter filter) {
  std::vector<DeviceRecord*> ports;
  for (DeviceRecord& port : GetMyDeviceList()) {
    if (filter == nullptr || filter(port)) ports.push_back(&port);
  }
  return ports;
}

namespace {

bool IsOnCard(const DeviceRecord& card, const DeviceRecord& port) {
  return HaveSameNames(card, port) || IsSameCard(card, port);
}

}  // namespace

std::vector<DeviceRecord*> SelectCardPorts(const DeviceRecord& port, PortFilter filter) {
  std::vector<DeviceRecord*> ports = SelectPorts(filter);
  std::erase_if(ports, [&](const DeviceRecord* other) { return !IsOnCard(port, *other); });
  return ports;
}

std::vector<DeviceRecord*> CardPortsToName(const DeviceRecord& port, PortFilter filter) {
  // Starts from the unfiltered list, because a port that is not opened stays whatever its card or
  // the filter says. With port 0 open on the card, port 1 open on another and port 2 not opened,
  // ports 0 and 2 remain.
  std::vector<DeviceRecord*> ports = SelectPorts();
  std::erase_if(ports, [&](const DeviceRecord* other) {
    return other->opened && (!IsOnCard(port, *other) || (filter && !filter(*other)));
  });
  return ports;
}

std::vector<DeviceRecord*> OnePortPerAdapter(const std::vector<DeviceRecord*>& ports) {
  std::vector<DeviceRecord*> firsts;
  std::string previous;
  for (DeviceRecord* port : ports) {
    std::string serial_number = SerialNumberOf(*port);
    // Compares neighbours only: ports with serial numbers A, A, B, A give the first, third and
    // fourth.
    if (!SameWord(serial_number, previous)) firsts.push_back(port);
    previous = std::move(serial_number);
  }
  return firsts;
}

size_t ListedAdapterCount() { return OnePortPerAdapter(SelectPorts()).size(); }

namespace {

// The ports of a walk, with those that its filter cannot judge, which it names.
std::vector<DeviceRecord*> WalkedPorts(const PortWalk& walk) {
  // None of the three selections gets the walk's filter. It is applied below, where a port whose
  // kind is unknown can be kept in spite of it.
  std::vector<DeviceRecord*> ports = !walk.card               ? SelectPorts()
                                     : walk.card_and_unopened ? CardPortsToName(*walk.card)
                                                              : SelectCardPorts(*walk.card);
  std::erase_if(ports, [&](const DeviceRecord* port) {
    if (walk.unread_named && port->identity_unread) return true;
    return walk.filter && !walk.filter(*port) && !KindUnread(*port);
  });
  // Comes after the filter, so an adapter is represented by its first port that qualifies, even
  // when an earlier port of it was filtered out.
  if (walk.once_per_adapter) ports = OnePortPerAdapter(ports);
  return ports;
}

WalkResult Walk(const PortWalk& walk, const PortVisitor& visit) {
  // A start that refused the core's settings discovered no port, and a walk over none of them is
  // no success; the refusal was said, and the document names it.
  if (const std::optional<int> refused = RefusedStart()) {
    return {.result = *refused, .failures = CoreGetSettingsRefusal().value_or("")};
  }
  const std::vector<DeviceRecord*> ports = WalkedPorts(walk);

  // An empty selection skips the loop and ends with `if_none`.
  WalkResult total{.result = ports.empty() ? walk.if_none : kOk};
  int last_failure = kOk;
  for (DeviceRecord* port : ports) {
    const int result = visit(*port);
    ++total.visited;
    if (result == kOk) ++total.succeeded;
    const bool has_something = walk.shows_nothing && !walk.shows_nothing(*port);
    // Can be set only when `shows_nothing` is given and a port was visited. The check after the
    // loop relies on both when it calls the filter on the last port.
    if (result != kOk && has_something) last_failure = result;
    const bool kept_earlier = walk.combine == Combine::kFirstFailure && total.result != kOk;
    // For visits that return 5, 0, 7, 0, kLastFailure ends with 7, kFirstFailure with 5 and kLast
    // with 0.
    if ((result != kOk && !kept_earlier) || walk.combine == Combine::kLast) total.result = result;
    if (walk.pause) PauseInMenus();
  }
  // The last port's result may not hide an earlier port's failure.
  if (last_failure != kOk && (total.result == kOk || walk.shows_nothing(*ports.back()))) {
    // With kLast, a real failure 5 followed by a refusal 3 from a last port with nothing to show
    // ends as 5. Without an earlier real failure the 3 would stand.
    total.result = last_failure;
  }
  return total;
}

}  // namespace

Outcome NamingPort(const DeviceRecord& port, Outcome outcome) {
  const std::string name = Format("HBA instance %u: ", port.instance);
  if (outcome.failed && !outcome.message.starts_with(name)) outcome.message.insert(0, name);
  return outcome;
}

Outcome PortUnread(const DeviceRecord& port) {
  return Failure(kDeviceCallFailed, "%s", PortUnreadMessage(port.instance).c_str());
}

bool KindUnread(const DeviceRecord& port) { return !port.opened || !port.chip_property_read; }

const DeviceRecord* UnreadCardPort(const DeviceRecord& port) {
  const std::vector<DeviceRecord*> card = SelectCardPorts(port);
  return FindFirst(GetMyDeviceList(), [&](const DeviceRecord& member) {
    // Membership is tested by address, which works because both lists refer to the same records.
    // The search runs over the whole device list, so the answer is the first match in its order
    // and may be `port` itself.
    const bool on_card = std::ranges::find(card, &member) != card.end();
    return (on_card && member.identity_unread) || !member.opened;
  });
}

Outcome NothingWrittenForCard(const DeviceRecord& port, const DeviceRecord& unread, int result) {
  return Failure(result,
                 "Nothing was written to HBA %u while HBA %u, which may share its card, could not "
                 "be read. Its previous contents are in force.",
                 port.instance, unread.instance);
}

const DeviceRecord* CardGuard::Blocks(const DeviceRecord& port) {
  const DeviceRecord* unread = port.identity_unread ? &port : UnreadCardPort(port);
  // `insert` reports true only for a port not named before, so two ports held back by the same
  // unread port give one message. The pointer is returned each time, and the result of `say_` is
  // dropped, so the caller must take its own result from a non-null return.
  if (unread && named_.insert(unread).second) say_(PortUnread(*unread));
  return unread;
}

const DeviceRecord* CardWriters::OnCardOf(const DeviceRecord& port) const {
  const std::vector<DeviceRecord*> card = SelectCardPorts(port);
  // Searches in the order of the Add calls, not in that of the device list.
  const auto found = std::ranges::find_if(ports_, [&](const DeviceRecord* writer) {
    return std::ranges::find(card, writer) != card.end();
  });
  return found == ports_.end() ? nullptr : *found;
}

Outcome NothingWrittenAfter(const DeviceRecord& port, const DeviceRecord& failed, int result) {
  return Failure(result,
                 "Nothing was written to HBA %u after the run failed on HBA %u, on its card. "
                 "Its previous contents are in force.",
                 port.instance, failed.instance);
}

int ReportCardOf(const DeviceRecord& port, bool all_ports, const std::function<int()>& report,
                 CardNaming naming) {
  const auto unopened = [](const DeviceRecord& member) { return !member.opened; };
  // Without `all_ports` no other port matters, and the report runs alone. Otherwise kUnread looks
  // for a port of the card that failed to read or any that is not opened, and kUnopened only for
  // the latter.
  const DeviceRecord* unread = !all_ports ? nullptr
                               : naming == CardNaming::kUnread
                                   ? UnreadCardPort(port)
                                   : FindFirst(GetMyDeviceList(), unopened);
  if (unread == nullptr) return report();
  const Outcome outcome = PortUnread(*unread);
  if (!output.bXmlOutPut) {
    // The report comes first, so that the unread port is named after what could be shown. The
    // report's own failure takes precedence as the result.
    const int result = report();
    const int named = Report(outcome);
    return result != kOk ? result : named;
  }
  xml::Document document;
  int result = kOk;
  std::string failures;
  {
    // The inner block ends the gathering before `document.Fail` sets the status. The messages must
    // be copied out while `gathered` still exists.
    const xml::StatusGathering gathered;
    result = report();
    failures = gathered.failures();
  }
  document.Fail(failures.empty() ? outcome.message : failures + ' ' + outcome.message);
  return result != kOk ? result : outcome.result;
}

std::optional<Outcome> UnreadListing(const DeviceRecord& port, Listing listing) {
  // An incomplete target list ends the check at once, before the LUNs of any target are looked at.
  if (port.targets().incomplete()) return PortUnread(port);
  if (listing == Listing::kTargets) return std::nullopt;
  for (const TargetRecord& target : port.targets()) {
    // Returns at the first target whose LUNs were not all read, so unread facts are noted only for
    // the targets before it.
    if (auto unread = UnreadLuns(port, target)) return unread;
    NoteUnreadFacts(port, target);
  }
  return UnreadShown();
}

std::optional<Outcome> UnreadLuns(const DeviceRecord& port, const TargetRecord& target) {
  if (!target.luns_read_failed()) return std::nullopt;
  return UnreadLunsOf(port, target);
}

std::optional<Outcome> UnreadShown() {
  const std::optional<std::string> message = UntoldUnreadMessage();
  if (!message) return std::nullopt;
  // Calling this function has a side effect: the reads count as told from here on. Call it only
  // where the returned failure will be reported.
  MarkUnreadTold();
  return Failure(kDeviceCallFailed, "%s", message->c_str());
}

int EndUnread(int result, int failure) {
  const std::optional<std::string> unread = UnreadMessage();
  if (!unread) return result;
  // Done before the report, so that the outcome carries the final result: 0 with a `failure` of 9
  // is reported and returned as 9, while a result of 5 stays 5.
  if (result == kOk) result = failure;
  if (!UnreadTold() && !output.bXmlOutPut) Report(Failure(result, "%s", unread->c_str()));
  // Marked even when nothing was printed here, as in XML mode, so that a later end does not name
  // the same reads again.
  MarkUnreadTold();
  return result;
}

namespace {

bool in_unread_call = false;  // an export's call is under way

}  // namespace

UnreadCall::UnreadCall() : outermost_(!in_unread_call) {
  if (!outermost_) return;
  in_unread_call = true;
  ForgetUnreadReads();
}

UnreadCall::~UnreadCall() {
  // Only the instance that set the flag clears it. If a nested one did, the next nested call would
  // take itself for the outermost and forget the reads noted so far.
  if (outermost_) in_unread_call = false;
}

int UnreadCall::End(int result) const {
  return outermost_ ? EndUnread(result, kDeviceCallFailed) : result;
}

int EndListing(const std::optional<Outcome>& unread, int result) {
  // The unread list takes precedence even over a failing `result`. UnreadShown is asked last and
  // only after a result of 0, because it marks the reads as told; after another failure they stay
  // untold for a later end to name.
  if (unread) return Report(*unread);
  if (result != kOk) return result;
  const std::optional<Outcome> shown = UnreadShown();
  return shown ? Report(*shown) : result;
}

// Wraps `visit` in checks whose order matters: the port's own failed reads, then a stop of the
// whole run, then an unread port on its card. Only then is the port visited, and a report of
// targets is checked for gaps afterwards. Walk combines whatever the wrapper returns.
WalkResult WalkReportPorts(const PortWalk& walk, const PortVisitor& visit,
                           const CardWrites& writes) {
  std::optional<xml::StatusGathering> gathered;
  // Lives until the function returns, so that it covers the checks before the walk as well as the
  // visits. With `keeps_statuses` it is never created.
  if (!walk.keeps_statuses) gathered.emplace();
  std::string unread_failures;
  std::optional<int> unread;
  std::set<const DeviceRecord*> named;
  std::vector<uint32_t> failed_ports;
  const auto count_failed = [&](const DeviceRecord& port) {
    if (std::ranges::find(failed_ports, port.instance) == failed_ports.end())
      failed_ports.push_back(port.instance);
  };
  const auto name_unread = [&](const DeviceRecord& port, const Outcome& outcome) {
    count_failed(port);
    // A repeated port gets the latest unread result. `unread` has a value by then, because each
    // path below assigns it when a port is first named.
    if (!named.insert(&port).second) return *unread;  // once, though several cards may need it
    if (writes.say_unread) return *(unread = writes.say_unread(port, outcome));
    // Reaching the lines below means XML mode with `keeps_statuses`: the words are collected for
    // the caller and no status is written.
    if (gathered || !output.bXmlOutPut) return *(unread = Report(outcome));
    if (!unread_failures.empty()) unread_failures += ' ';
    unread_failures += outcome.message;
    return *(unread = outcome.result);
  };
  std::optional<int> stopped;
  if (walk.all_or_none) {
    // The same selection that Walk makes, so the ports checked here are the ones that it would
    // visit.
    const std::vector<DeviceRecord*> ports = WalkedPorts(walk);
    // One unread port stops the run without calling `reads_first` at all. The port itself is named
    // later, when the walk comes to it.
    if (AnyOf(ports, [](const DeviceRecord* port) { return port->identity_unread; })) {
      stopped = kDeviceCallFailed;
    } else if (walk.reads_first || writes.reads_first) {
      for (const DeviceRecord* port : ports) {
        const int result = walk.reads_first ? walk.reads_first(*port) : writes.reads_first(*port);
        // The loop goes on after a failure, so that each port's reads are tried and can be
        // reported. The first failure decides: results 9 and then 5 stop the run with 9.
        if (result != kOk && !stopped) stopped = result;
      }
    }
  }
  WalkResult total = Walk(walk, [&](DeviceRecord& port) {
    // Stands before the test of `stopped`, so that unread ports are named even in a run that
    // changes nothing.
    if (port.identity_unread) return name_unread(port, PortUnread(port));
    if (stopped) {
      if (writes.left_unchanged) writes.left_unchanged(port);
      return *stopped;
    }
    const bool card = walk.card_wide || (writes.writes_card && writes.writes_card(port));
    if (const DeviceRecord* other = card ? UnreadCardPort(port) : nullptr) {
      const int named = name_unread(*other, PortUnread(*other));
      // The unread port is already counted as failed. This port is counted too unless
      // `left_for_card` returns 0, and without that function it takes the result with which the
      // other was named.
      const int left = writes.left_for_card ? writes.left_for_card(port, *other) : named;
      if (left != kOk) count_failed(port);
      return left;
    }
    const int result = visit(port);
    // Decides only whether the port is listed in `failed_ports`; the result itself goes to Walk in
    // any case.
    if (result != kOk && result != kRebootRequired && result != walk.passed_over) {
      count_failed(port);
    }
    if (!walk.shows_targets) return result;
    // What could not be read is named: the adapter's list, or one target's LUNs.
    if (const auto listing = UnreadListing(port, walk.listing)) {
      return name_unread(port, *listing);
    }
    // An incomplete listing replaced the visit's result above. A value merely shown as Unknown
    // does not: it is looked for only when the visit succeeded. With Listing::kTargets this is the
    // first look for such values, since UnreadListing returns before it.
    if (result != kOk) return result;
    if (const auto shown = UnreadShown()) return name_unread(port, *shown);
    return result;
  });
  // Keeps an unread port from being hidden by a later success. With kLast, an unread first port
  // giving 9 and a second giving 0 leave a total of 0, which becomes 9 here.
  if (unread && total.result == kOk) total.result = *unread;
  total.unread = unread;
  total.failures = gathered ? gathered->failures() : unread_failures;
  // Ports were added as they were met. AddFailedPort searches this list with `lower_bound`, which
  // needs ascending order.
  std::ranges::sort(failed_ports);
  total.failed_ports = std::move(failed_ports);
  return total;
}

void SayFailedPorts(const WalkResult& walk, bool even_in_xml) {
  if (walk.failed_ports.empty() || (output.bXmlOutPut && !even_in_xml)) return;
  std::string names;
  for (const uint32_t instance : walk.failed_ports) {
    names += Format("%sHBA %u", names.empty() ? "" : ", ", instance);
  }
  vumoPrint("Unable to complete the command on %s!", names.c_str());
}

void AddFailedPort(WalkResult& walk, uint32_t instance) {
  std::vector<uint32_t>& failed = walk.failed_ports;
  const auto at = std::ranges::lower_bound(failed, instance);
  // Keeps the list sorted and free of duplicates: adding 1 to {0, 2} gives {0, 1, 2}, and adding 2
  // changes nothing.
  if (at == failed.end() || *at != instance) failed.insert(at, instance);
}

int EndChangeOfPorts(const WalkResult& walk, int result, bool even_in_xml) {
  // A required reboot is a completed change, so it does not call for the closing line.
  const bool failed = result != kOk && result != kRebootRequired;
  if (failed && walk.succeeded > 0) SayFailedPorts(walk, even_in_xml);
  return result;
}

int ReportUnreadPorts(const WalkResult& walk, XmlEnd end) {
  if (!walk.unread) return kOk;
  if (!output.bXmlOutPut) return *walk.unread;
  if (end == XmlEnd::kStatus) return ReportFailure(*walk.unread, "%s", walk.failures.c_str());
  vumoPrint("%s", walk.failures.c_str());
  return *walk.unread;
}

std::string WithFailures(const std::string& message, const WalkResult& walk) {
  // At least one of the two is empty here, so joining them directly adds no stray space.
  if (message.empty() || walk.failures.empty()) return message + walk.failures;
  return message + ' ' + walk.failures;
}

std::string FailuresOr(const std::string& summary, const WalkResult& walk) {
  return walk.failures.empty() ? summary : walk.failures;
}

int ReportPorts(const PortWalk& walk, const PortVisitor& visit) {
  if (output.bXmlOutPut) return EmitPorts(walk, visit);
  return PrintPorts(walk, visit);
}

std::optional<int> RefusedStart() {
  return CoreGetSettingsRefusal() ? std::optional(kCannotOpenFile) : std::nullopt;
}

bool WalksNoPort() { return GetMyDeviceList().empty() && !RefusedStart(); }

std::optional<int> ReportOfNoPorts() {
  if (!WalksNoPort()) return std::nullopt;
  const xml::Document document(output.bXmlOutPut);  // without adapters there is nothing to fail
  return kOk;
}

int PrintPorts(const PortWalk& walk, const PortVisitor& visit) {
  // A refused start also leaves the list empty, but it goes through the walk, which returns the
  // refusal's result and not the answer for a machine without ports.
  if (!WalksNoPort()) return WalkReportPorts(walk, visit).result;
  vumoPrint("%s", walk.if_empty);
  return kAdapterNotFound;
}

int EmitPorts(const PortWalk& walk, const PortVisitor& visit) {
  // Opened before the test for ports, so that an empty machine still gets a document with a failed
  // status.
  xml::Document document;
  if (WalksNoPort()) {
    document.Fail(walk.if_empty);
    return kAdapterNotFound;
  }
  const WalkResult walked = WalkReportPorts(walk, visit);
  // One status: the walk's own failure, then those of the ports, which name them.
  if (walked.result != kOk) {
    // `xml_failure` may be null, from which a std::string cannot be built, so an empty string
    // takes its place. The ports' own messages are preferred to it.
    const std::string message = FailuresOr(walk.xml_failure ? walk.xml_failure : "", walked);
    // With no words from either source, the document fails without a message rather than with an
    // empty one.
    document.Fail(message.empty() ? std::nullopt : std::optional(message));
  }
  return walked.result;
}

}  // namespace kavu
