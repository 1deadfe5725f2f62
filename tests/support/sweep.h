// The judge of the fault sweep: a command line is run once cleanly, then again with each of its
// device calls failing in turn, and what every run left is held against the clean one.
//
// A faulty run passes when it left what the clean run left, or failed and left each file as it was
// or as the clean run left it, or failed and left only the adapters changed after a write that the
// simulator damaged or died in, or in an update of the flash, which is not rolled back (as
// docs/flash-update.md says). A setting that the driver keeps is judged by its value in force,
// not by the file in which the simulator keeps it. After a damaged write it must also not print the
// line with which the clean run ended. No run may change the world wide names in a port's NVRAM,
// nor end untruthfully (UntruthfulEnd), nor say other than what the adapters then hold in force
// (UntrueInForce).
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/run.h"

namespace kavu::test {

// What one run changed: each file that it wrote or removed, by the path at which the run saw it,
// with the bytes that it left there.
using Changes = std::map<std::string, std::string>;

// Runs a line on a layer of its own over the box and the system's folders, and hands back what
// it changed there; the box itself stays as it was. `after` looks at the run's world before the
// layer goes, and may check through the device API what the adapters keep.
Changes RunOnALayer(const std::string& line, Outcome& outcome,
                    const std::function<void()>& after = {});

// Whether a clean run of `line` on the present machine changes a file, what the adapters hold in
// force or a region that it writes, as the sweep's rule of a writer takes it; `outcome` is the run.
bool CleanRunChanges(const std::string& line, Outcome& outcome);

// The name of the call that a line of the call log records, and the instance it was made on, or
// nothing.
std::string CallName(const std::string& logged);
std::string CallPort(const std::string& logged);

// Whether a call changes an adapter or what it keeps: an API's prefix, then a verb such as Set.
bool Writes(std::string_view call);

// What a run's end says that is not true, or nothing: a result that is a device's status, or an
// XML document that fails without a status block, says 0 beside an error in a failed run, or
// fails with an empty error message.
std::string UntruthfulEnd(const Outcome& run);

// What a run's end leaves unsaid, or nothing: a failure in silence (nothing on the console, or only
// a step's success as its last line), an XML document that fails without a non-empty ErrorMsg or
// succeeds with a status block other than 0, a 201 whose status is not 0, or a Reboot other than 1
// after a 201 or beside words that say to reboot. A run whose output went to a file is judged with
// that file's text in `out`; the parser's refusals, which print the help or nothing, are not
// judged.
std::string UnsaidEnd(const Outcome& run);

// The port, as "port N", for which the last of a clean run's lines over several ports speaks: the
// one that it names; a refusal that names none by its instance, such as one that names it by its
// WWPN, speaks for the port named last before it. Empty when none is.
std::string ClosingPort(const std::vector<std::string>& lines);

// A run of the menus as the judge takes it. A menu hands the host no result, so a run succeeded
// (0) when it says `success`, the words with which the menu tells that it wrote, and failed (1)
// otherwise; a killed host stays without one (-1).
Outcome AsMenuRun(Outcome run, const std::string& success);

// What a failed run of the menus leaves unsaid, or nothing: a failure must print a line that the
// clean run did not, other than "Invalid selection!", a numbered item and a labelled line of a
// menu's header, which only show where the keys went.
std::string UnsaidInMenus(const Outcome& run, const Outcome& clean_run);

// What the adapters hold in force, as the next command would find it, by what it is: for each
// instance the image set that runs and the copy of each group of regions, the versions in flash,
// the NVRAM image of the active copy (with its boot drives), the NVMe boot block of the active
// copy, the board config of the copy in use (FEC and credit recovery), the bridge chip's settings,
// its firmware and the block of its memory that the diagnostics write by default, and the
// congestion profile that the driver has in force; for the whole host the driver's SmartSAN
// setting; and the aliases that the reports show, from the file of record or, where it is missing,
// the installation's copy. A copy that is not active is not in force and is left out: a failure may
// leave new bytes there as long as the old copy stays active.
using InForce = std::map<std::string, std::string>;
InForce InForceNow();

// The regions that the calls wrote, with the sizes written, from a call log.
std::map<uint32_t, uint32_t> WrittenRegions(const std::vector<std::string>& logged_calls);
// Adds a digest of each of those regions as every port sees it ("port 1 region 0xba"), or
// "unread": what a line over several items writes raw is in force too.
void AddWrittenRegions(InForce& facts, const std::map<uint32_t, uint32_t>& regions);

// Adds what an instance's flash holds at an offset, such as a table that a line saves there, to
// what is in force, as `name`; an instance that cannot be read adds "unread".
void AddFlashAt(InForce& facts, const std::string& name, uint32_t instance, uint32_t offset,
                uint32_t size);
// The same for the first `size` bytes of a flash region.
void AddFlashRegion(InForce& facts, const std::string& name, uint32_t instance, uint32_t region,
                    uint32_t size);

// The keys of `facts` whose values differ from those of `other`, with both values.
std::string Differences(const InForce& facts, const InForce& other);

// What the simulated adapter's file at `path` holds, with the bytes in which an update notes when
// it ran (the time and sum of the flash memo block and of a layout table's time stamp) blanked.
std::string WithoutUpdateTime(const std::string& path, std::string contents);

// Whether a port's list of virtual ports, as a failed run over several of them left it, holds each
// virtual port as it started or as the clean run left it: kept, deleted or made. A list that holds
// one as neither does (damaged or foreign), a torn list, one that names a virtual port twice, and
// any other list of a line that changes only one virtual port are refused.
bool EachVirtualPortAsItStartedOrAsLeftClean(std::string_view left, std::string_view start,
                                             std::string_view clean);

// The same of a property file, a line each, by key: a failed run over several targets leaves each
// target's line as it started or as the clean run left it.
bool EachPropertyAsItStartedOrAsLeftClean(std::string_view left, std::string_view start,
                                          std::string_view clean);

// What a run's words say that the adapters do not then hold, or nothing. `before` is what held
// before the run, `clean` what the clean run left, `after` what this run left.
//
// A run that succeeds (0, or 201 for a change that takes effect after a reboot) must leave what
// the clean run left. A run that fails may leave what held before; or else it must say what is in
// force, in a line of its output (the console's text, or under XML its ErrorMsg) that
//   - names the image set that then runs, "primary" or "secondary" (or "the new image set" when
//     it is the clean run's), beside "active", "runs" or "in force", when the image set moved;
//     the new set carries the port's versions and copies as the clean run left them; and
//   - for any other change, says "in force" of what is not the previous ("The new settings are in
//     force."), or names a damaged copy ("holds a damaged copy") or a set that holds "only part of
//     the new image", or says that what was written
//     could not be verified ("could not be read back", "could not be verified").
// A run that left what held before may not say that anything else is in force; that a write could
// not be verified it may say. Whatever else it says, a copy or an image set that a failed run's
// words name as in force ("The primary copy of NVRAM/VPD is in force.", "The secondary image set is
// active.") must be the one that the adapters then use.
//
// Words that name several ports ("HBA 1"), or those of a line that changes each port of an
// adapter in turn (`Speaker::kEachPort`), speak for each port on its own: a sentence speaks for the
// port that it names, and so does each that follows it until another port is named. A port whose
// own words say nothing of a failure must hold what the clean run left there; one whose words say
// that it failed is held to them by the rules above; one that the words do not name, as in a
// summary that names only the ports that failed, holds what held before or what the clean run left
// there, or else the words that name no port say what holds. Of a line over all ports, a port that
// the words do not name holds what the clean run left there, unless they name a port before it that
// failed, where the walk may have stopped: a port that failed is named. A card's ports share the
// records that choose their copies and each port's change moves them, so which copy holds a port's
// values is left out. Whom a run's words speak for: the ports they name (several when they name
// several), each port of a line over all ports, or the whole run, as in the menus, whose screens
// list every port.
enum class Speaker { kNamedPorts, kEachPort, kWholeRun };
std::string UntrueInForce(const Outcome& run, const InForce& before, const InForce& clean,
                          const InForce& after, Speaker speaker = Speaker::kNamedPorts);

// A device call of a clean run, and one way to make it fail.
struct InjectedFault {
  std::string call;  // the name, as the call log has it
  std::string port;  // the instance that it was made on, if any
  int occurrence;    // 1 for the first call of that name on that port in the run; 0 for each
  std::string words;
  // A second rule of the same run, for a double fault; empty for none.
  std::string also = {};

  std::string Rule() const;
};

// How a call is failed: every read with a status, each occurrence of it, but of a walk that the
// adapter already answered with a failure only the first; every write with the statuses, the
// deaths and the damaged and torn transfers of the simulator; or, with `damage_only`, only the
// damaged writes. With `refused_after`, every write is also refused after it stored its bytes.
std::vector<InjectedFault> FaultsOf(const std::vector<std::string>& logged_calls,
                                    bool damage_only = false, bool deaths = true,
                                    bool refused_after = false);

// What a run over several ports, targets, LUNs or virtual ports leaves unsaid or does wrongly
// after `fault` failed a call on one port, or nothing. Unless the run says and ends as the clean
// run did after a read that it did not need, it must end with a failure (not 0 nor 201), name the
// port ("HBA 1"), and under XML write one document with one status, whose ErrorMsg names the port.
// A port that could not be opened is changed in nothing that the adapters hold in force, its
// card's records and regions as that port sees them included, and is listed as no adapter: no
// line shows a world wide name of zeros that the clean run did not.
std::string UnnamedFailure(const Outcome& run, const Outcome& clean_run, const InjectedFault& fault,
                           const InForce& before, const InForce& after);

// What a run with a port unopened shows of it as an adapter, or nothing: a line with a world wide
// name of zeros that the clean run did not show, as a list entry of a port that was never read.
std::string ListsUnopenedPort(const Outcome& run, const Outcome& clean_run);

// The faults of a line over several items, from the calls that its clean run made on the ports
// swept: the port unopened at every open, each read failed once, and each write refused, damaged
// and refused after it stored its bytes whole, once.
std::vector<InjectedFault> SeveralItemFaults(const std::vector<std::string>& logged_calls);

// A faulty run that broke one of the rules.
struct Finding {
  std::string line;
  std::string fault;
  std::string rule;
  Outcome run;
};
std::ostream& operator<<(std::ostream& stream, const Finding& finding);

// A finding that awaits a fix in the library. A broken rule of a finding whose line holds `line`
// and whose fault holds `fault`, where the rule holds `rule`, awaits the entry; a finding each of
// whose rules awaits an entry does not fail its test, which is skipped with the reasons once the
// rest passes. Remove the entry once the fix is in, and the sweep holds it again.
struct Awaiting {
  std::string_view area;    // the code that it concerns
  std::string_view line;    // a part of the line
  std::string_view fault;   // a part of the fault's rule, such as "ZDGetVariableValue"
  std::string_view rule;    // a part of the broken rule
  std::string_view reason;  // what the run says, and what holds
};

// Fails the test with each finding that awaits nothing, and skips it with the reasons of those
// that await a fix.
void ReportFindings(const std::vector<Finding>& findings, std::span<const Awaiting> awaiting);

struct SweepOptions {
  // The instances whose calls are failed, with the calls made on none; all when empty.
  std::vector<std::string> ports;
  // At most this many occurrences of one call on one port are failed, all when 0; the rest run as
  // in the clean run.
  int occurrences = 0;
  // The line updates flash, which is not rolled back once written (docs/flash-update.md): a
  // failed run may leave the adapters' flash part written.
  bool updates_flash = false;
  // Queries whose failure the documents answer with another way to the same end, such as an
  // update of Fenno made offline when the adapter or the device library cannot say that it may
  // be made online: after one of them fails, a run may also succeed with the adapters left
  // otherwise than by the clean run, and with the new in force from the other copy.
  std::vector<std::string> fallbacks;
  // What the line says once it has written; a run that fails may not say it.
  std::string success = {};
  // Only each write damaged in turn ("corrupt"), for a line whose other faults another sweeps.
  bool damage_only = false;
  // Double faults: each write fault comes with the refusal of every later call of that name on
  // that port, as a put-back that the adapter refuses outright; and each write is also refused
  // after it stored its bytes whole, with the same refusals after it.
  bool put_backs_refused = false;
  // Each write is also refused after it stored its bytes whole ("after"), with nothing after it
  // refused: the adapter took it all, and answered a failure.
  bool refused_after_writing = false;
  // Only calls whose name starts with one of these; all when empty. A line whose other calls
  // another sweep fails takes the writes and the reads that decide them.
  std::vector<std::string> calls = {};
  // Changes each faulty run, and what it left on its layer, before it is judged: for the judge's
  // own tests, which plant an untruthful end or a foreign record in a real sweep.
  std::function<void(Outcome&)> tamper = {};
  // Whether the host dies in the writes too; a host killed in XML leaves no whole document.
  bool deaths = true;
  // Each faulty run is also held to UnsaidEnd and UntrueInForce.
  bool in_force = true;
  // The keys typed at the menus, which a line of none runs: "1,1,2,6,30,23,,99", as
  // support/menu.h writes scripts. The runs are judged by AsMenuRun with `success`, which the
  // clean run must say, and by UnsaidInMenus. A run that took another way through the screens
  // before the one on which the clean run said `success` (a port that could not be opened is not
  // listed; a menu that could not open returns) is held to UnsaidInMenus alone: the keys typed
  // ahead reached other menus, where they may do anything.
  std::string keys = {};
  // The files that the clean run wrote outside the box, where the simulated adapters live, are
  // made unwritable in turn too, each by making its folder read-only for the run.
  bool file_writes = false;
  // Adds to what is in force what the line's own store holds, such as a table that it saves at an
  // offset of the flash.
  std::function<void(InForce&)> also_in_force = {};
  // The line changes each port of an adapter in turn, and a port whose change took effect keeps
  // it when a later port fails: the records that choose the copies, which a card's ports share
  // and each port's change moves, may then hold what neither the start nor the clean run left.
  bool over_ports = false;
  // The line acts on several ports, targets, LUNs or virtual ports: it takes SeveralItemFaults
  // in place of every call's faults, and each run is also held to UnnamedFailure.
  bool several_items = false;
  // The line's clean run must change what the adapters hold, a region that it writes or a file on
  // its machine: a line that changes nothing there tests no writer.
  bool changes = false;
  // The names of the files that the line replaces whole at each port that it visits, such as a
  // report's dump of what it read: a failed run over several ports may leave one as the line over
  // a single port (its word "all" given that port's instance) leaves it, for a port of the clean
  // run.
  std::vector<std::string> replaced_at_each_port = {};
  // Only every `shards`-th faulty run, from the `shard`-th on: a line's runs split over several
  // tests, which the runner spreads over its jobs.
  int shard = 0;
  int shards = 1;
};

// Sweeps one line on the present machine and returns what broke the rules. The machine is started
// once before, so that the files it lays out on its first use are what the line finds. The box is
// left as it was then.
std::vector<Finding> SweepLine(const std::string& line, const SweepOptions& options = {});

}  // namespace kavu::test
