// Choosing the ports that a command is about: one by instance or name, or all that qualify.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/wwn.h"
#include "report/outcome.h"

namespace kavu {

struct DeviceRecord;
struct TargetRecord;

// The port that the user named. Null, after the failure has been reported, when there is none; the
// result is then 8.
DeviceRecord* FindPortOrReport(uint32_t instance);
DeviceRecord* FindPortOrReport(const Wwn& port_name);

using PortFilter = bool (*)(const DeviceRecord& port);
using PortVisitor = std::function<int(DeviceRecord& port)>;

// Filters. IsFibreChannelPort is the two together.
bool IsNotVirtualPort(const DeviceRecord& port);
bool IsNotFcoeFunction(const DeviceRecord& port);

// A failure in words that name the port, which a complaint about a file, a read or the chip's
// status does not of itself: "HBA instance n: " before it, once.
Outcome NamingPort(const DeviceRecord& port, Outcome outcome);

// What a report over all ports says of a port whose reads failed: "Unable to query adapter
// information (HBA n)!", 9.
Outcome PortUnread(const DeviceRecord& port);
// Whether discovery could not tell what the port is: it could not be opened, or its chip could not
// be read. No filter can tell that such a port has nothing to do, so a walk over all ports names
// it.
bool KindUnread(const DeviceRecord& port);
// The first port on the card of `port` whose reads failed, or null: a change of what a card keeps
// for all its ports writes it for none of them then. A port that could not be opened counts as one
// of the card's, since nothing tells which card it is on.
const DeviceRecord* UnreadCardPort(const DeviceRecord& port);

// What a run says of a port that it left as it was for the sake of `unread`, which may share its
// card and could not be read, where the run has no words of its own for that.
Outcome NothingWrittenForCard(const DeviceRecord& port, const DeviceRecord& unread, int result);

// Of a walk whose visits write through each port what its card keeps: the ports through which it
// wrote, or whose write failed, so that a later port of the same card knows what its card holds.
class CardWriters {
 public:
  void Add(const DeviceRecord& port) { ports_.push_back(&port); }
  // The first of them on the card of `port`, or null.
  const DeviceRecord* OnCardOf(const DeviceRecord& port) const;

 private:
  std::vector<const DeviceRecord*> ports_;
};

// What a port says that the walk did not write after the write through `failed`, on its card,
// failed, with `result`: its previous contents are in force.
Outcome NothingWrittenAfter(const DeviceRecord& port, const DeviceRecord& failed, int result);

// For a change that walks the ports itself and writes through each what its card keeps for all its
// ports: Blocks gives the port whose failed read keeps the card of `port` from being written,
// `port` itself when it could not be read, after naming it with `say` the first time; null when the
// card may be written.
class CardGuard {
 public:
  using Say = std::function<int(const Outcome& outcome)>;
  explicit CardGuard(Say say = Report) : say_(std::move(say)) {}
  const DeviceRecord* Blocks(const DeviceRecord& port);

 private:
  Say say_;
  std::set<const DeviceRecord*> named_;
};

// A report or change on one port that, with `all_ports`, serves each port of its card itself: a
// port of the card that could not be read, or any that could not be opened, is named after it and
// fails it, in XML mode in the one status of its document. kUnopened: the report walks the card,
// and names the card's ports that could not be read itself.
enum class CardNaming { kUnread, kUnopened };
int ReportCardOf(const DeviceRecord& port, bool all_ports, const std::function<int()>& report,
                 CardNaming naming = CardNaming::kUnread);

// What a report shows of a port's targets: the list alone, or each target's LUNs too.
enum class Listing { kTargets, kTargetsAndLuns };
// PortUnread when the port's target list could not be read whole; with kTargetsAndLuns also
// UnreadLuns of the first target whose LUNs could not be. A report of such a list fails after
// showing what was read, over one port as over all. An offline target is a state and fails none.
std::optional<Outcome> UnreadListing(const DeviceRecord& port, Listing listing);
// UnreadLunsOf the target when it answered but its LUNs could not all be read.
std::optional<Outcome> UnreadLuns(const DeviceRecord& port, const TargetRecord& target);
// The reads that the report showed as Unknown (command/unread_reads.h) and that no line or status
// has named yet, as the failure that names them, now told. A listing ends with it, over one port
// as in the walk, so that its own result fails, also where no command line ends it.
std::optional<Outcome> UnreadShown();
// The end of a command line, or of an export's call, that showed a value as Unknown because its
// read failed: a result of 0 becomes `failure`, and in text the reads are named unless a line or
// the document's status has. Another result stands. `result` when every value was read.
int EndUnread(int result, int failure);
// The end of such a report on one port in text, after what was read: `unread` if there is one,
// else `result`, or UnreadShown when it is 0.
int EndListing(const std::optional<Outcome>& unread, int result);
// The end of such a report on one port in XML: its document's one status tells what could not be
// read, or UnreadShown. 0 when all was.
template <typename Document>
int FailIfUnread(Document& document, const std::optional<Outcome>& unread) {
  const std::optional<Outcome> failure = unread ? unread : UnreadShown();
  if (!failure) return 0;
  document.SetStatus(XmlStatusOf(*failure));
  return failure->result;
}

// An export's call, which no command line frames: the reads that it showed as Unknown are noted
// afresh and end it with EndUnread, as a command line ends. Only the outermost of nested calls
// starts and ends the notes.
class UnreadCall {
 public:
  UnreadCall();
  ~UnreadCall();
  UnreadCall(const UnreadCall&) = delete;
  UnreadCall& operator=(const UnreadCall&) = delete;
  int End(int result) const;

 private:
  bool outermost_;
};

// The ports of the command line's list, in its order, that pass `filter` if there is one.
std::vector<DeviceRecord*> SelectPorts(PortFilter filter = nullptr);
// Those of them that are on the card of `port`. A port without a serial number is alone on its
// card.
std::vector<DeviceRecord*> SelectCardPorts(const DeviceRecord& port, PortFilter filter = nullptr);
// The same for a change or report over a card's ports, which names a port that could not be opened
// among them, since nothing tells its card; `filter` passes over no such port.
std::vector<DeviceRecord*> CardPortsToName(const DeviceRecord& port, PortFilter filter = nullptr);
// Of each run of ports with one serial number, the first. A port without one stands alone.
std::vector<DeviceRecord*> OnePortPerAdapter(const std::vector<DeviceRecord*>& ports);
// The adapters of the command line's list, as the listings of the ports count them: each run of
// ports with one serial number. A port that could not be opened has none and counts as one of its
// own, since nothing tells its card; the listings name it.
size_t ListedAdapterCount();

// How the results of the ports make the result of the command.
enum class Combine { kLastFailure, kLast, kFirstFailure };

struct PortWalk {
  PortFilter filter = nullptr;
  const DeviceRecord* card = nullptr;  // only the ports on the card of this port
  // With `card`: also each port that could not be opened, which may be on it (CardPortsToName).
  bool card_and_unopened = false;
  bool once_per_adapter = false;
  Combine combine = Combine::kLastFailure;
  int if_none = 0;     // the result when there are ports but none qualifies
  bool pause = false;  // in the menus, after each port
  // The ports that could not be read were named before the walk, which passes over them.
  bool unread_named = false;
  // With kLast: a port of which the report has nothing to show, whose refusal is no failure and
  // stands only as the last port's result; any other failure is kept over a later port's result.
  PortFilter shows_nothing = nullptr;

  // The rest is for the walk of a report or a change, and the document around it.
  const char* if_empty = kNoAdaptersText;  // said, with the result 8, when there is no port at all
  const char* xml_failure = nullptr;       // closes the document of a walk that failed
  // A report of targets: a port whose target list could not be read whole fails it too, as does,
  // with kTargetsAndLuns, one whose targets could not all be asked for their LUNs.
  bool shows_targets = false;
  Listing listing = Listing::kTargets;
  // A report whose visits write status blocks of their own sections, or a monitor that writes no
  // XML: their statuses stay as written, and in XML mode what the walk says of a port that it could
  // not read goes to `failures` in place of a status.
  bool keeps_statuses = false;
  // A change of what all ports keep together, such as the driver's binding store: a port that could
  // not be read stops it before its first visit, and the walk only names such ports.
  bool all_or_none = false;
  // With `all_or_none`: what each port must read before any is changed. A port whose reads fail
  // is named by it and stops the walk too, with its result; the walk then visits none.
  int (*reads_first)(const DeviceRecord& port) = nullptr;
  // Each visit changes what the port's card keeps for all its ports, through that port: a card of
  // which a port could not be read, or any card while a port could not be opened, is not visited,
  // and that port is named.
  bool card_wide = false;
  // A visit's result that passes a port over, such as a port without targets: it fails nothing,
  // and the walk does not keep the port among those that failed.
  int passed_over = kOk;
};

// Of a change whose visits write through some ports what their card keeps for all its ports, and
// that tells in its own words what holds on a port that it left.
struct CardWrites {
  // The ports whose visit writes their card, which the walk guards as it does with `card_wide`.
  std::function<bool(const DeviceRecord& port)> writes_card;
  // Tells what holds on a port that was not visited for the sake of `unread`, after the walk named
  // that, and gives the port's result.
  std::function<int(DeviceRecord& port, const DeviceRecord& unread)> left_for_card;
  // Says what the walk tells of `port`, which it could not read, in place of its own words, and
  // gives the result: for a change that gathers what its ports say in their order.
  std::function<int(const DeviceRecord& port, const Outcome& unread)> say_unread;
  // With `all_or_none`, in place of its `reads_first`, and what holds on a port that the change
  // left after another port stopped it. The port's result stays that of the port that stopped it.
  std::function<int(const DeviceRecord& port)> reads_first;
  std::function<void(const DeviceRecord& port)> left_unchanged;
};

struct WalkResult {
  int result = 0;
  unsigned visited = 0;
  unsigned succeeded = 0;  // visits that returned 0
  // Of a report's walk: the result with which it named the ports that it could not read, which
  // it did not visit. No second ledger: the walk told each such port as it met it, and this only
  // carries that end to a caller that frames the walk.
  std::optional<int> unread;
  // Of a report's walk inside an open document: the messages of the statuses that the ports would
  // have written, which the document's one status carries. With `keeps_statuses`, only the walk's
  // own.
  std::string failures;
  // The ports that it named unread or left for their card's sake, and those whose visit gave a
  // result other than 0 or 201, by instance in the order in which it met them.
  std::vector<uint32_t> failed_ports;
};

// The last words of a change over several ports that failed, after each port told its own end:
// "Unable to complete the command on HBA 0, HBA 2!" with the walk's failed ports, so that no
// port's success stands as the run's end; nothing when none failed. In text, or with
// `even_in_xml` also under -x, for a change whose ports tell their ends in plain lines there too: a
// change whose document's one status names them says it only in text.
void SayFailedPorts(const WalkResult& walk, bool even_in_xml = false);
// Keeps `port` among the walk's failed ports, for a change whose ports tell their ends after it.
void AddFailedPort(WalkResult& walk, uint32_t instance);
// The end of such a change that gave `result`: SayFailedPorts when it failed (neither 0 nor 201)
// after a port's change succeeded, whose words would otherwise stand as the run's last; `result`
// in any case. A port that the change merely passes over is one whose visit gave 0.
int EndChangeOfPorts(const WalkResult& walk, int result, bool even_in_xml = false);

// The walk of a report over all ports, for a caller that frames it: a port that discovery could
// not read is named and not visited, and fails the walk whatever `combine` keeps, as does one whose
// targets a report of targets could not read whole. A filter passes over no port of which
// discovery could not tell what it is (KindUnread). Inside an open document the ports' statuses
// are gathered into `failures`. A change over several ports walks them so too, and so writes no
// port that it could not read.
WalkResult WalkReportPorts(const PortWalk& walk, const PortVisitor& visit,
                           const CardWrites& writes = {});

// The failure of what needs the ports after a start that refused the core's settings: that start
// discovered none and has said why. Nothing after any other start.
std::optional<int> RefusedStart();

// A machine without ports, whose commands give its own answers. Not so after a refused start, whose
// commands fail with RefusedStart.
bool WalksNoPort();

// A report over all ports on a machine without any: an empty success, in its own empty document
// under -x. Nothing when there are ports, or when a start that refused the core's settings found
// none, which the walk then fails.
std::optional<int> ReportOfNoPorts();

// The lines of the ports on which a command over all ports failed, each of which names its port and
// says what holds there, for the one status that stands for all of them.
class PortFailures {
 public:
  void Add(const Outcome& outcome) {
    if (outcome.failed) Add(outcome.message);
  }
  void Add(const std::string& line) {
    if (!lines_.empty()) lines_ += ' ';
    lines_ += line;
  }
  bool empty() const { return lines_.empty(); }
  const std::string& text() const { return lines_; }
  // `summary`, followed by each line.
  std::string After(const std::string& summary) const {
    return lines_.empty() ? summary : summary + ' ' + lines_;
  }

 private:
  std::string lines_;
};

// How a change tells its end under -x: in a status block, or in a line as in text.
enum class XmlEnd { kStatus, kLine };
// The end of a change over several ports that walked them with `keeps_statuses` and whose visits
// tell their own ends: in XML mode the ports that the walk could not read are named in one status
// or one line (in text it named each in its place). The walk's result for them; 0 when it named
// none.
int ReportUnreadPorts(const WalkResult& walk, XmlEnd end);

// `message`, then the failures of a walk's ports.
std::string WithFailures(const std::string& message, const WalkResult& walk);
// The failures of a walk's ports, which name them; `summary` only when none of them said why, since
// a summary of the whole ("...not detected", "Unable to find HBA...") is untrue of the ports shown.
std::string FailuresOr(const std::string& summary, const WalkResult& walk);

// A report on all ports: refuses an empty list, and in XML mode makes one document of the visits
// with one status, which carries the failures of the ports. A port that discovery could not read
// is named and not shown, and fails the report, as does one whose targets a report of targets
// could not read whole.
int ReportPorts(const PortWalk& walk, const PortVisitor& visit);
// Its text form and its XML form, whatever the mode.
int PrintPorts(const PortWalk& walk, const PortVisitor& visit);
int EmitPorts(const PortWalk& walk, const PortVisitor& visit);

}  // namespace kavu
