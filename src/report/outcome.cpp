/*
 * Turns printf-style text into Outcome values and prints them as the end of a command. MakeOutcome
 * does the formatting for the four variadic functions: Failure and Success hand the value back,
 * ReportFailure and ReportSuccess pass it on to Report. Report then chooses by output.bXmlOutPut
 * between a document with a status block and a whole line of text. The result code goes through
 * unchanged, so a caller can return what Report gives it.
 */
#include "report/outcome.h"

#include <algorithm>
#include <cstdarg>

#include "frame/console.h"
#include "frame/format.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/board_type.h"
#include "inventory/records.h"

namespace kavu {
namespace {

// Takes a va_list so that the variadic functions can share it. The caller keeps va_start and
// va_end, and may not read the list again after this call. The 0 in the attribute means that only
// the format string is checked here, since there are no arguments to compare it with.
[[gnu::format(printf, 3, 0)]] Outcome MakeOutcome(int result, bool failed, const char* format,
                                                  va_list arguments) {
  return {.result = result, .message = FormatV(format, arguments), .failed = failed};
}

// The words with which lines ask for a reboot, in lower case. "Reboot not required" and "until the
// next reboot" ask for none.
constexpr std::string_view kRebootRequests[] = {
    "please reboot", "reboot is required", "require a reboot", "must reboot",
    "reboot needed", "reboot required",    "reboot in order",  "please power cycle",
};

}  // namespace

Outcome Failure(int result, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Outcome outcome = MakeOutcome(result, true, format, arguments);
  va_end(arguments);
  return outcome;
}

Outcome Success(int result, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Outcome outcome = MakeOutcome(result, false, format, arguments);
  va_end(arguments);
  return outcome;
}

Outcome WithInForce(Outcome outcome, std::string_view in_force) {
  // An empty `in_force` leaves the message as it is, without a trailing space.
  if (!in_force.empty()) outcome.message += " " + std::string(in_force);
  return outcome;
}

Outcome WithReboot(Outcome outcome, bool reboot) {
  // Assigns and does not merge: passing false clears a flag set earlier.
  outcome.reboot = reboot;
  return outcome;
}

bool AsksForReboot(std::string_view line) {
  // The phrases are matched as substrings of a lowered copy, so "Please reboot the system" matches
  // "please reboot". "Reboot not required" matches nothing, because "not" splits "reboot
  // required".
  const std::string lower = strtolower(line);
  return std::ranges::any_of(kRebootRequests,
                             [&](std::string_view words) { return Contains(lower, words); });
}

xml::Status XmlStatusOf(const Outcome& outcome) {
  // The wording is examined for successes too. Their message is left out of the status below, so
  // this flag is all that remains of a request to reboot.
  xml::Status status{.reboot = outcome.reboot || AsksForReboot(outcome.message),
                     .form = outcome.form};
  if (outcome.failed) {
    status.status = xml::kStatusFailed;
    status.message = outcome.message;
  }
  return status;
}

int Report(const Outcome& outcome) {
  if (output.bXmlOutPut) {
    xml::Document document;
    document.SetStatus(XmlStatusOf(outcome));
  } else {
    // A message may name what a device or a user gave: a name, an alias, a model. It is printed
    // whole, since the words that say what is in force after a failure come at its end.
    PrintWholeLine(ShownLines(outcome.message));
  }
  return outcome.result;
}

int TraceAndReport(const char* function, const Outcome& outcome) {
  // The message is an argument and not the format, so a percent sign in it is printed as it
  // stands.
  Trace("%s: %s", function, outcome.message.c_str());
  return Report(outcome);
}

int ReportFailure(int result, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Report(MakeOutcome(result, true, format, arguments));
  va_end(arguments);
  return result;
}

int ReportSuccess(int result, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Report(MakeOutcome(result, false, format, arguments));
  va_end(arguments);
  return result;
}

int ReportAdapterNotFound() { return ReportFailure(kAdapterNotFound, kAdapterNotFoundText); }

int ReportNoAdapters() { return ReportFailure(kAdapterNotFound, kNoAdaptersText); }

int ReportNoMemory() { return ReportFailure(kNoMemory, kNoMemoryText); }

Outcome NotSupportedOn(const DeviceRecord& port, int result) {
  return Failure(result, "Operation not supported or disabled with current HBA %u (%s)!",
                 port.instance, port.model().c_str());
}

Outcome NotSupportedOnModel(const DeviceRecord& port, int result) {
  return Failure(result, "Operation not supported or disabled with current HBA %u (%s)!",
                 port.instance, DisplayModel(port).c_str());
}

Outcome NotOnVirtualPort(const DeviceRecord& port) {
  return Failure(kVirtualPortRefused, "Option is not available with virtual port HBA (%s)!",
                 ColonHex(port.wwpn()).c_str());
}

}  // namespace kavu
