// A manufacturing operation as data: which ports it admits, who does the work, and what each way
// of failing is called. Two routines run them all; their own messages are text, also in XML mode.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "factory/family.h"
#include "frame/status.h"
#include "report/outcome.h"
#include "report/port_walk.h"

namespace kavu {

// What the user asked for.
struct FactoryJob {
  std::string path;
  AdapterFamily family;
  uint32_t ssdid = kAnySubsystemDevice;  // limits a run over all adapters
  // In a run over every port: a port of the same card through which the run already wrote what
  // the card keeps for all its ports, which the card then holds.
  const DeviceRecord* card_written_by = nullptr;
};

// Whether a port's result counts as a success in a run over all adapters.
using ResultTest = bool (*)(int result);
constexpr bool IsOk(int result) { return result == kOk; }
constexpr bool IsOkOrReboot(int result) { return result == kOk || result == kRebootRequired; }

// How an operation serves some of the families.
struct FactoryVariant {
  FamilySet families;
  const char* tag = "";  // makes the operation's names those of the variant, for the trace
  int (*work)(const DeviceRecord& port, const FactoryJob& job) = nullptr;
  PortFilter fits = nullptr;      // in place of the chip types of the family
  bool tries_every_port = false;  // on all adapters, a port that does not fit counts as failed
  bool text_only = false;         // the work writes no XML
  // In place of those of the operation.
  std::optional<int> refused = {};
  std::optional<int> failed = {};
  ResultTest succeeded = nullptr;
};

struct OnePortRules {
  const char* name;
  bool checks_file = false;  // before anything else: 1 or 13
  int refused;               // the result for a port that is virtual, or does not fit
  Outcome (*refusal)(const DeviceRecord& port, int result) = nullptr;  // its words, if it has any
  std::optional<int> not_found = {};  // a virtual port is "not found", with this result
  std::optional<int> unserved = {};   // for a family without a variant, if that is not `refused`
};

struct AllPortsRules {
  const char* name = nullptr;
  int if_empty = kAdapterNotFound;  // the host has no adapter at all
  bool checks_file = true;
  FamilySet except = {};  // families that only the one-port form serves
  int unserved = kOk;
  const char* unserved_text = nullptr;
  const char* no_match_text = nullptr;  // said when no port is of the family
  bool filters_ssdid = true;
  bool every_port = false;  // not only those through which a card's flash is written
  // Of a run over every port, the ports whose write changes what their card keeps for all its
  // ports, and what such a port says when its card was left for another's sake.
  PortFilter writes_card = nullptr;
  Outcome (*left)(const DeviceRecord& port, const DeviceRecord& unread) = nullptr;
  bool file_per_port = false;   // "<model>_<instance>_<path>"
  ResultTest succeeded = IsOk;  // unless all did, the result is `failed`; else the last port's
  int failed = kOk;
  int if_none = kOk;  // no port was tried
};

struct FactoryOperation {
  std::span<const FactoryVariant> variants;
  OnePortRules one;
  AllPortsRules all = {};
};

int RunOnPort(const FactoryOperation& operation, const DeviceRecord& port, const FactoryJob& job);
// The refusal that RunOnPort tells a port with when the operation has no variant for the family.
std::optional<Outcome> RefusalOfFamily(const FactoryOperation& operation, const DeviceRecord& port,
                                       AdapterFamily family);
// A port that fails does not stop the run.
int RunOnAllAdapters(const FactoryOperation& operation, const FactoryJob& job);

// Whether a port passes the filter of subsystem device ids. A skip is traced under `caller`.
bool PassesSsdidFilter(const std::string& caller, const DeviceRecord& port, uint32_t ssdid);
// A line that fails a run over all adapters: said also under XML, where it is a failed status of
// the run's one document too, which must be open.
int SayFailureAlways(const Outcome& outcome);
// The same in the failed status alone, under XML; nothing in text.
int WriteFailureStatus(const Outcome& outcome);
// Says that the host has no adapter, when that is so.
bool SayIfNoAdapters();

}  // namespace kavu
