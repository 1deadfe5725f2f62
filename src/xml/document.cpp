#include "xml/document.h"

#include "command/hooks.h"
#include "command/unread_reads.h"
#include "frame/app_identity.h"
#include "xml/writer.h"

namespace kavu {
namespace {

// Headers that still wait for their footer. Only the outermost pair is written.
int open_documents = 0;
const Hook forget_documents(HookEvent::kCommandReset, [] { open_documents = 0; });
xml::StatusGathering* gathering = nullptr;

void EmitFramedStatus(int status, std::optional<std::string_view> message, int reboot,
                      xml::StatusForm form, bool header, bool footer) {
  if (header) XML_EmitMainHeader();
  xml::WriteStatus({status, std::optional<std::string>(message), reboot, form});
  if (footer) XML_EmitMainFooter();
}

}  // namespace

namespace xml {

void WriteStatus(const Status& given) {
  if (gathering != nullptr && open_documents > 0) return gathering->Take(given);
  // A document that showed a value as Unknown because its read failed says so in its status,
  // beside the words of another failure.
  Status status = given;
  if (const std::optional<std::string> unread = UnreadTold() ? std::nullopt : UnreadMessage()) {
    const bool worded = status.status != kStatusGood && status.message && !status.message->empty();
    status.message = worded ? *status.message + ' ' + *unread : *unread;
    if (status.status == kStatusGood) status.status = kStatusFailed;
  }
  MarkUnreadTold();
  const char* const pad = status.form == StatusForm::kPadded ? " " : "";
  Line("    <Status>%s%d%s</Status>", pad, status.status, pad);
  if (status.message) Line("    <ErrorMsg>%s%s%s</ErrorMsg>", pad, status.message->c_str(), pad);

  if (status.form == StatusForm::kWithoutReboot) return;
  if (status.form == StatusForm::kOptionalReboot && static_cast<unsigned>(status.reboot) > 1)
    return;
  Line("    <Reboot>%s%d%s</Reboot>", pad, status.reboot, pad);
}

Document::Document(bool wanted) : wanted_(wanted) {
  if (wanted_) XML_EmitMainHeader();
}

Document::~Document() {
  if (!wanted_) {
    // A part that the caller frames still tells its failure to the caller's one status.
    const bool failed = status_ && status_->status != kStatusGood;
    if (failed && gathering != nullptr && open_documents > 0) gathering->Take(*status_);
    return;
  }
  if (status_) WriteStatus(*status_);
  XML_EmitMainFooter();
}

void Document::Fail(std::optional<std::string> message) {
  SetStatus({.status = kStatusFailed, .message = std::move(message)});
}

StatusGathering::StatusGathering() : outer_(gathering) { gathering = this; }

StatusGathering::~StatusGathering() { gathering = outer_; }

void StatusGathering::Take(const Status& status) {
  reboot_ = reboot_ || status.reboot == kRebootAsked;
  last_ = status;
  if (status.status == kStatusGood) return;
  failed_ = true;
  if (!status.message || status.message->empty()) return;
  if (!failures_.empty()) failures_ += ' ';
  failures_ += *status.message;
}

GatheredDocument::GatheredDocument(bool wanted) : document_(wanted) {
  if (wanted) gathered_.emplace();
}

GatheredDocument::~GatheredDocument() {
  if (!gathered_) return;
  const bool reboot = reboot_ || gathered_->reboot() || result_ == kRebootRequired;
  Status status{.reboot = reboot ? kRebootAsked : 0};
  const bool failed =
      result_ ? *result_ != kOk && *result_ != kRebootRequired : gathered_->failed();
  if (failed) {
    status.status = kStatusFailed;
    status.message = gathered_->failures();
  }
  gathered_.reset();
  document_.SetStatus(std::move(status));
}

int GatheredDocument::End(int result) {
  result_ = result;
  return result;
}

}  // namespace xml

void XML_EmitMainHeader() {
  if (open_documents++ > 0) return;
  xml::Line("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
  xml::Line("<Corvane>");
  xml::Line("    <AppName>%s</AppName>", kAppName);
  xml::Line("    <AppVersion>v%d.%d.%d Build %d %s</AppVersion>", kAppMajor, kAppMinor,
            kAppSubVersion, kAppBuild, kAppBuildSuffix);
  if (xml::IsFormat2()) xml::Line("    <AppXmlVersion>2.0</AppXmlVersion>");
}

void XML_EmitMainFooter() {
  if (open_documents == 0 || --open_documents > 0) return;
  xml::Line("</Corvane>");
}

void XML_EmitStatusMessage(int status, std::optional<std::string_view> message, int reboot,
                           bool header, bool footer) {
  EmitFramedStatus(status, message, reboot, xml::StatusForm::kPadded, header, footer);
}

void XML_EmitStatusMessageNoRebootOption(int status, std::optional<std::string_view> message,
                                         bool header, bool footer) {
  EmitFramedStatus(status, message, 0, xml::StatusForm::kWithoutReboot, header, footer);
}

void XML_EmitStatusMessageEx(int status, std::optional<std::string_view> message, int reboot,
                             bool header, bool footer) {
  EmitFramedStatus(status, message, reboot, xml::StatusForm::kOptionalReboot, header, footer);
}

}  // namespace kavu
