#include "flash/wizard.h"

#include <algorithm>

#include "flash/card_walk.h"
#include "flash/control_file.h"
#include "flash/request.h"
#include "flash/update.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "flash/versions/version_reports.h"
#include "frame/log.h"
#include "frame/paths.h"
#include "frame/status.h"
#include "frame/text.h"
#include "frame/trusted_path.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "nvram/messages.h"
#include "report/port_walk.h"
#include "tables/builder.h"

namespace kavu {
namespace {

// The OEM wizard takes every port as an adapter, and tells only the trace.
struct Wizard {
  bool oem = false;
  uint16_t disable_reset = 0;
  FlashCtrVersionList entries;

  int Tell(const Outcome& outcome) const {
    // The wizard's own block follows those of the ports.
    BeginPortUpdate();
    if (!oem) return ReportUpdate(nullptr, outcome, XmlPlace::kAloneWithReboot);
    Trace("OUPupdateFlashWizard: %s", outcome.message.c_str());
    return outcome.result;
  }
};

int ReadControlFile(Wizard& wizard) {
  const std::string& named = command.g_FlashVersionCfgFileName;
  const std::string& path = named.empty() ? DRELGetFlashConfigFileName() : named;
  const int status = BuildFlashCtrListFromFile(path, wizard.entries);
  if (status == kOk) return kOk;
  Outcome failure = status == kControlFileUnreadable
                        ? FileNotOpened(status, path)
                        : Failure(status, "Unsupported file format (%s) !", path.c_str());
  if (wizard.oem) failure.result = kUpdateFailed;
  return wizard.Tell(failure);
}

// 334, 331, 81 when the port's NVRAM could not be read, or the result of the update.
int HandlePort(const Wizard& wizard, const DeviceRecord& port, const std::string& model) {
  // Without the ids no entry can be told to be the port's, nor its absence.
  const std::optional<SubsystemIds> ids = NvramSubsystemIds(port);
  if (!ids) return wizard.Tell(NvramUnreadable(port));
  const FlashCtrVersionEntry* wanted = GetVersionFromFlashCtrFile(wizard.entries, *ids);
  if (!wanted && wizard.oem) {
    return wizard.Tell(Failure(kNoControlEntry,
                               "Skipping HBA instance %u - %s (Entry not found)...", port.instance,
                               model.c_str()));
  }
  if (!wanted) {
    return wizard.Tell(Failure(kNoControlEntry,
                               "Unable to find matching entry in config file for this HBA %u (%s)!",
                               port.instance, model.c_str()));
  }
  const std::optional<bool> due =
      GetFlashUpdatePolicy(command.g_iFlashMode, port, BuildFlashCtrListFromHBA(port), *wanted);
  // An adapter whose version could not be read is neither taken for an older one nor passed over.
  if (!due) return wizard.Tell(MultibootUnread(port));
  if (!*due) {
    return wizard.Tell(Success(kUpdateNotRequired, "HBA %u (%s) does not need to be upgraded.",
                               port.instance, model.c_str()));
  }
  // The installation's control file names an image that the user did not: it is held to the
  // trust rule, and read by the name that was checked.
  std::string image = wanted->image_file;
  if (command.g_FlashVersionCfgFileName.empty()) {
    const Trust trust = TrustPlace(Place::kFlashImage, image);
    if (trust.refused()) {
      return wizard.Tell(Failure(kCannotOpenFile, "%s",
                                 RefusalText(Place::kFlashImage, image, *trust.untrusted).c_str()));
    }
    if (trust.path) image = *trust.path;
  }
  uint16_t ports_updated = 0;
  return updateOptionROMSingleHBA(&port, image, ports_updated, false, wizard.disable_reset);
}

Outcome Summary(int updated, int failed) {
  if (updated + failed == 0) return Success(kUpdateNotRequired, "Flash update not required.");
  if (failed == 0) {
    return Success(kOk, "Flash update completed successfully (%d out of %d).", updated, updated);
  }
  if (updated == 0) return NotAllUpdated(kNoAdapterUpdated, 0, failed);
  return WithReboot(Failure(
      kSomeAdaptersFailed, "Some HBAs that need to be updated failed to be updated (%d out of %d)!",
      failed, failed + updated));
}

int HandleAllPorts(Wizard wizard) {
  const UpdateDocument document;
  if (GetMyDeviceList().empty()) return wizard.Tell(Failure(kAdapterNotFound, kNoAdaptersText));
  if (const int status = ReadControlFile(wizard)) return status;

  enum class Card { kUntouched, kFailed, kUpdated };
  std::vector<Card> cards;
  std::string previous_serial;
  // Whether the wizard goes on to this port: once a card was updated, its other ports share
  // its flash.
  const auto serves = [&](const DeviceRecord& port) {
    const std::string serial = GetAdapterSerialNo(port);
    if (wizard.oem || cards.empty() || !SameWord(serial, previous_serial)) {
      cards.push_back(Card::kUntouched);
    }
    previous_serial = serial;
    return cards.back() != Card::kUpdated;
  };
  // A port that could not be read, and each port of a card left as it was for its sake, fail the
  // card that they stand for.
  const FlashWalk walk = {.say =
                              [&](const Outcome& unread) {
                                cards.push_back(Card::kFailed);
                                previous_serial.clear();
                                return wizard.Tell(unread);
                              },
                          .left =
                              [&](const DeviceRecord& port, const DeviceRecord&) {
                                if (!serves(port)) return kOk;
                                cards.back() = Card::kFailed;
                                return wizard.Tell(UpdateFailedWith(port, kUpdateFailed));
                              }};
  WalkFlashCards(walk, [&](DeviceRecord& port) {
    if (!serves(port)) return kOk;
    const int status = HandlePort(wizard, port, port.model());
    if (status == kNoControlEntry || status == kUpdateNotRequired || status == kNothingToUpdate) {
      return kOk;
    }
    cards.back() = IsWritten(status) ? Card::kUpdated : Card::kFailed;
    return status;
  });
  const auto count = [&](Card state) { return std::count(cards.begin(), cards.end(), state); };
  return wizard.Tell(Summary(count(Card::kUpdated), count(Card::kFailed)));
}

}  // namespace

int updateFlashWizardAllHBAs() { return HandleAllPorts({}); }

int updateFlashWizardSingleHBA(const DeviceRecord& port) {
  if (isVirtualPortHBA(port)) return Report(NotOnVirtualPort(port));
  Wizard wizard;
  if (const int status = ReadControlFile(wizard)) return status;
  return HandlePort(wizard, port, DisplayModel(port));
}

int OUPupdateFlashWizard(uint16_t disable_reset) {
  addUserOptionROMRequest("all");
  command.g_iFlashMode = FlashMode::kForceWrite;
  return HandleAllPorts({.oem = true, .disable_reset = disable_reset});
}

}  // namespace kavu
