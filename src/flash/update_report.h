// How flash updates tell their progress and their outcome.
#pragma once

#include <optional>
#include <string_view>

#include "report/outcome.h"
#include "zdm/types.h"

namespace kavu {

// Progress, which XML mode leaves out: the start of a line, and a whole line or its end.
void Announce(std::string_view text);
void Say(std::string_view text);
// A whole line of progress that tells no outcome, such as a version written: a failure without a
// message of its own never carries it.
void Mention(std::string_view text);
// Ends a progress line with "Success" or "Failed", and returns `succeeded`.
bool Conclude(bool succeeded);
// After the "Failed" of a verified write: says kNotVerifiedText when that is what it answered.
void SayNotVerified(zdm::Status answer);

// Starts the tale of one port's update: the last line said, which a failure without a message of
// its own carries in XML, whether a reboot is pending, and whether its status block is written. A
// port's update has one status block.
void BeginPortUpdate();
// An image that needs a reboot is written, whatever fails after it.
void KeepRebootPending();

// Prints the message as text, in XML mode too, and returns the result.
int PrintAlways(const Outcome& outcome);

// Makes one XML document of all that is reported while it lives, such as the outcomes of a port,
// its partner and the dispatcher. When nothing is, there is no document. These scopes nest.
class [[nodiscard]] UpdateDocument {
 public:
  UpdateDocument();
  UpdateDocument(const UpdateDocument&) = delete;
  UpdateDocument& operator=(const UpdateDocument&) = delete;
  ~UpdateDocument();

  // Call it before anything that prints in XML mode too.
  static void Begin();
};

// Where the status block stands in XML. On all adapters the first three have no Reboot line.
enum class XmlPlace {
  kResult,        // after the port's element, but on all adapters inside it
  kAfterAdapter,  // after the port's element
  kAlone,         // without that element
  kInAdapterWithReboot,
  kAloneWithReboot,
};

// Prints the message, or emits the status block. Returns the outcome's result.
int ReportUpdate(const DeviceRecord* port, const Outcome& outcome, XmlPlace place);

// `outcome`, as the end of the updates whose status blocks `gathered` took: a failure without a
// message of its own carries theirs, and a reboot is asked for when any of them asked for one.
Outcome TellingGathered(Outcome outcome, const xml::StatusGathering& gathered);

// One document over the updates of several ports, which ends with one status. While it lives,
// the status blocks of the ports' own updates are gathered, for their failures and their reboot.
// One that does not gather leaves the ports' blocks as they are, and has no status of its own.
class [[nodiscard]] AllPortsDocument {
 public:
  explicit AllPortsDocument(bool wanted, bool gathers = true);
  AllPortsDocument(const AllPortsDocument&) = delete;
  AllPortsDocument& operator=(const AllPortsDocument&) = delete;

  // Ends the document with `outcome`, told as TellingGathered says. Returns its result.
  int End(const Outcome& outcome);
  // The same for `tried` ports of which `done` were updated: a failure names the ports that
  // failed, or else says how many were updated; a success with kRebootRequired asks for a reboot.
  int EndUpdates(int result, bool failed, unsigned done, unsigned tried);

 private:
  xml::Document document_;
  std::optional<xml::StatusGathering> gathered_;
};

// The end of an older procedure: in XML anything but 0 and 201 counts as failed, and those two ask
// for a reboot.
int ReportResult(const DeviceRecord& port, Outcome outcome);

}  // namespace kavu
