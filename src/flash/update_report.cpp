#include "flash/update_report.h"

#include <string>

#include "adapter/verified_write.h"
#include "command/state.h"
#include "flash/update_messages.h"
#include "flash/update_status.h"
#include "frame/console.h"
#include "frame/status.h"
#include "xml/adapter_element.h"
#include "xml/document.h"

namespace kavu {
namespace {

struct DocumentState {
  int scopes = 0;
  bool begun = false;
} shared_document;

// What the update of one port has told so far, for the status block that ends it.
struct PortTale {
  std::string last_line;        // of the lines said, which XML mode leaves out
  bool reboot_pending = false;  // an image that needs a reboot was written
  bool status_written = false;  // the port's block; a further outcome adds none
} tale;

void PrintLine(std::string_view text) {
  if (!output.bXmlOutPut) vumoPrint("%s", std::string(text).c_str());
}

void EmitOutcome(const DeviceRecord* port, const Outcome& outcome, XmlPlace place) {
  const bool keeps_reboot =
      place == XmlPlace::kInAdapterWithReboot || place == XmlPlace::kAloneWithReboot;
  xml::Status status = XmlStatusOf(outcome);
  if (command.bAllHBA && !keeps_reboot) status.form = xml::StatusForm::kWithoutReboot;

  const bool inside =
      place == XmlPlace::kInAdapterWithReboot || (place == XmlPlace::kResult && command.bAllHBA);
  if (place != XmlPlace::kAlone && place != XmlPlace::kAloneWithReboot) {
    const xml::AdapterElement adapter(port);
    if (inside) xml::WriteStatus(status);
  }
  if (!inside) xml::WriteStatus(status);
}

}  // namespace

void Announce(std::string_view text) {
  if (!output.bXmlOutPut) vumoDiagnosticsPrint("%s", std::string(text).c_str());
}

void Say(std::string_view text) {
  if (!text.empty()) tale.last_line = text;
  // A line that asks for a reboot makes the document ask for it too.
  if (AsksForReboot(text)) tale.reboot_pending = true;
  PrintLine(text);
}

void Mention(std::string_view text) { PrintLine(text); }

bool Conclude(bool succeeded) {
  PrintLine(succeeded ? "Success" : "Failed");
  return succeeded;
}

void SayNotVerified(zdm::Status answer) {
  if (answer == kWrittenNotVerified) Say(kNotVerifiedText);
}

void BeginPortUpdate() { tale = {}; }

void KeepRebootPending() { tale.reboot_pending = true; }

int PrintAlways(const Outcome& outcome) {
  vumoPrint("%s", outcome.message.c_str());
  return outcome.result;
}

UpdateDocument::UpdateDocument() { ++shared_document.scopes; }

UpdateDocument::~UpdateDocument() {
  if (--shared_document.scopes > 0) return;
  if (shared_document.begun) XML_EmitMainFooter();
  shared_document = {};
  tale = {};
}

void UpdateDocument::Begin() {
  if (!output.bXmlOutPut || shared_document.scopes == 0 || shared_document.begun) return;
  shared_document.begun = true;
  XML_EmitMainHeader();
}

int ReportUpdate(const DeviceRecord* port, const Outcome& outcome, XmlPlace place) {
  if (!output.bXmlOutPut) return Report(outcome);
  const UpdateDocument document;
  UpdateDocument::Begin();
  if (tale.status_written) return outcome.result;
  // A failure that has no message of its own carries the console's last line.
  Outcome told = outcome;
  if (told.failed && told.message.empty()) told.message = tale.last_line;
  told.reboot |= tale.reboot_pending;
  EmitOutcome(port, told, place);
  tale.status_written = true;
  return outcome.result;
}

Outcome TellingGathered(Outcome outcome, const xml::StatusGathering& gathered) {
  if (outcome.failed && outcome.message.empty()) outcome.message = gathered.failures();
  outcome.reboot = outcome.reboot || gathered.reboot();
  return outcome;
}

AllPortsDocument::AllPortsDocument(bool wanted, bool gathers) : document_(wanted) {
  if (gathers) {
    gathered_.emplace();
  } else {
    document_.OmitStatus();
  }
}

int AllPortsDocument::End(const Outcome& outcome) {
  if (!gathered_) return outcome.result;
  const Outcome told = TellingGathered(outcome, *gathered_);
  gathered_.reset();
  document_.SetStatus(XmlStatusOf(told));
  return told.result;
}

int AllPortsDocument::EndUpdates(int result, bool failed, unsigned done, unsigned tried) {
  if (!failed) return End(WithReboot({.result = result}, result == kRebootRequired));
  // Each port has told its own failure, and the document names them.
  const bool named = gathered_ && !gathered_->failures().empty();
  return End(named ? Outcome{.result = result, .failed = true}
                   : NotAllUpdated(result, done, tried));
}

int ReportResult(const DeviceRecord& port, Outcome outcome) {
  outcome.failed = outcome.result != kOk && outcome.result != kRebootRequired;
  outcome.reboot = !outcome.failed || tale.reboot_pending;
  return ReportUpdate(&port, outcome, XmlPlace::kResult);
}

}  // namespace kavu
