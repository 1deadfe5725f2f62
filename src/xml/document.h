// The frame that all XML documents share: header, status block and footer.
// Documents do not nest. Inside an open one, a further header and its footer write nothing, so a
// report may always ask for a whole document.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/status.h"

namespace kavu {
namespace xml {

inline constexpr int kStatusGood = 0;
inline constexpr int kStatusFailed = 1;
inline constexpr int kRebootAsked = 1;  // the Reboot value that asks for one

enum class StatusForm {
  kPadded,          // "<Status> 0 </Status>", with a Reboot line
  kWithoutReboot,   // no blanks around the values, and no Reboot line
  kOptionalReboot,  // no blanks, and a Reboot line only for the values 0 and 1
};

struct Status {
  int status = kStatusGood;
  std::optional<std::string> message;  // an empty text still has its line
  int reboot = 0;
  StatusForm form = StatusForm::kPadded;
};

// The status block alone.
void WriteStatus(const Status& status);

// The header now; a status block and the footer when the scope ends.
class [[nodiscard]] Document {
 public:
  // A document that is not `wanted` writes nothing, as in text mode or when the caller frames it.
  explicit Document(bool wanted = true);
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document();

  // Unless one of these is called, the closing block says that all went well.
  void Fail(std::optional<std::string> message);
  void SetStatus(Status status) { status_ = std::move(status); }
  void OmitStatus() { status_.reset(); }

 private:
  bool wanted_;
  std::optional<Status> status_{std::in_place};
};

// While one lives, the status blocks that are written inside an open document are gathered
// instead of written: a report over many ports ends with one status, which carries the failures of
// its parts. An inner gathering keeps what is written while it lives; end a gathering before the
// document writes its own status.
class [[nodiscard]] StatusGathering {
 public:
  StatusGathering();
  StatusGathering(const StatusGathering&) = delete;
  StatusGathering& operator=(const StatusGathering&) = delete;
  ~StatusGathering();

  void Take(const Status& status);
  bool failed() const { return failed_; }
  // Whether any block, good or failed, asked for a reboot.
  bool reboot() const { return reboot_; }
  // The messages of the failures, in order, one blank between two.
  const std::string& failures() const { return failures_; }
  // The last status taken, good or not.
  const std::optional<Status>& last() const { return last_; }

 private:
  bool failed_ = false;
  bool reboot_ = false;
  std::string failures_;
  std::optional<Status> last_;
  StatusGathering* outer_;
};

// A document over several items, such as the ports of a change over all of them or the virtual
// ports of a batch. The items' status blocks are gathered, and it ends with one status, which asks
// for a reboot when any item asked for one. It fails with the messages of the items that failed,
// in order, when the command's result is a failure, or without End when any item failed. One that
// is not `wanted` leaves the items' blocks to the caller's frame.
class [[nodiscard]] GatheredDocument {
 public:
  explicit GatheredDocument(bool wanted = true);
  GatheredDocument(const GatheredDocument&) = delete;
  GatheredDocument& operator=(const GatheredDocument&) = delete;
  ~GatheredDocument();

  // The command's result, which the status follows: 0, and 201 that asks for a reboot, are a
  // success, though an item refused a port that the command is not for. Returns `result`.
  int End(int result);
  // For an item that asked for a reboot in a line of its own rather than in a status block.
  void AskForReboot() { reboot_ = true; }

 private:
  Document document_;
  std::optional<StatusGathering> gathered_;
  std::optional<int> result_;
  bool reboot_ = false;
};

}  // namespace xml

// The pieces one by one, for documents whose shape no guard fits.
void XML_EmitMainHeader();
void XML_EmitMainFooter();
void XML_EmitStatusMessage(int status, std::optional<std::string_view> message, int reboot,
                           bool header, bool footer);
void XML_EmitStatusMessageNoRebootOption(int status, std::optional<std::string_view> message,
                                         bool header, bool footer);
void XML_EmitStatusMessageEx(int status, std::optional<std::string_view> message, int reboot,
                             bool header, bool footer);

}  // namespace kavu
