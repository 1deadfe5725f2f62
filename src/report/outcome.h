// How a command tells its end: one line of text, or in XML mode a status document. Inside an open
// document that is just a status block. Each function returns the result that it is given.
#pragma once

#include <string>
#include <string_view>

#include "xml/document.h"

namespace kavu {

struct DeviceRecord;

// Messages that many commands share.
inline constexpr char kAdapterNotFoundText[] = "Adapter not found!";
inline constexpr char kNoAdaptersText[] = "No compatible HBA(s) found in current system !";
inline constexpr char kFeatureUnavailableText[] = "This feature is not available or disabled!";
inline constexpr char kNoMemoryText[] = "Unable to allocate memory!";

struct Outcome {
  int result = 0;
  std::string message;
  // XML has status 1 and the message for a failure, and status 0 without a message otherwise.
  bool failed = false;
  bool reboot = false;
  xml::StatusForm form = xml::StatusForm::kPadded;
};

// Outcomes for code that decides first and reports later, or only traces.
[[gnu::format(printf, 2, 3)]] Outcome Failure(int result, const char* format, ...);
[[gnu::format(printf, 2, 3)]] Outcome Success(int result, const char* format, ...);
// `outcome`, its message followed by the sentence that says which settings are in force.
Outcome WithInForce(Outcome outcome, std::string_view in_force);
// `outcome`, with a reboot asked for in its status block.
Outcome WithReboot(Outcome outcome, bool reboot = true);
// Whether a line asks the user to reboot, or to power cycle, for a change to take effect. Its
// status block then says Reboot 1, whatever the outcome says.
bool AsksForReboot(std::string_view line);
// The status block that tells `outcome`, for a document that is already open.
xml::Status XmlStatusOf(const Outcome& outcome);

int Report(const Outcome& outcome);
// Report, after the trace line "<function>: <message>".
int TraceAndReport(const char* function, const Outcome& outcome);
// Report(Failure(...)) and Report(Success(...)).
[[gnu::format(printf, 2, 3)]] int ReportFailure(int result, const char* format, ...);
[[gnu::format(printf, 2, 3)]] int ReportSuccess(int result, const char* format, ...);

// The shared messages, with the results 8, 8 and 115.
int ReportAdapterNotFound();
int ReportNoAdapters();
int ReportNoMemory();

// "Operation not supported or disabled with current HBA...", with the model as the record has it.
Outcome NotSupportedOn(const DeviceRecord& port, int result);
// The same with the model as reports show it.
Outcome NotSupportedOnModel(const DeviceRecord& port, int result);
// "Option is not available with virtual port HBA...", 286.
Outcome NotOnVirtualPort(const DeviceRecord& port);

}  // namespace kavu
