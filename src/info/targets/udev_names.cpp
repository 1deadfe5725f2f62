/*
 * Reads, adds and deletes the udev names of LUNs through the driver, and shows them as text or XML
 * according to output.bXmlOutPut. The commands that work on requests take them from
 * GetUdevTargetLunList, resolve each with FindLun and turn the result into an Outcome, whose
 * report gives the return code. Reads go through GetUdevLunName and changes through ChangeName.
 * Between those steps g_udevnamelist holds the names read so far, for the duplicate search and for
 * printing, and has to be emptied before other work uses it. XML_EmitUdevLunInfo and
 * DisplayPersistentNamesForSpecificLun leave the check of driver and kernel to their callers.
 */
#include "info/targets/udev_names.h"

#include <algorithm>
#include <optional>

#include "adapter/region_restore.h"
#include "command/state.h"
#include "command/unread_reads.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/scope_guard.h"
#include "frame/status.h"
#include "frame/text.h"
#include "info/targets/lun_report.h"
#include "info/targets/udev_requests.h"
#include "inventory/capabilities.h"
#include "inventory/targets.h"
#include "report/adapter_header.h"
#include "report/lun_block.h"
#include "report/pager.h"
#include "report/port_walk.h"
#include "report/target_text.h"
#include "xml/adapter_element.h"
#include "zdm/status.h"
#include "zdm/udev.h"

namespace kavu {
namespace {

// Entries pile up over calls until FreeUdevNameList, so the code that fills the list must also
// empty it, or the next display prints the names of another LUN as well.
std::vector<UdevNameEntry> g_udevnamelist;

// A LUN and its target. `lun` is null when the port has no such LUN.
struct FoundLun {
  TargetRecord* target;
  const LunRecord* lun;
};

// An NVMe target may have the id of an FCP target.
enum class Among { kFcpTargets, kAllTargets };

// Takes the first target with the requested id and looks for the LUN in that target alone. A null
// `lun` beside a set `target` means that the target is known and its LUN is not; callers hand that
// target to MissingButUnread, to tell an absent LUN from one that could not be read.
FoundLun FindLun(const DeviceRecord& port, const UdevTargetLunItem& request, Among among) {
  TargetRecord* const target = FindFirst(port.targets(), [&](const TargetRecord& each) {
    return each.target_id() == request.target_id &&
           (among == Among::kAllTargets || !IsNvmeTarget(each));
  });
  return {target, target != nullptr ? FindLunInLunList(*target, request.lun_id) : nullptr};
}

// Whether the name table shows the target: the text leaves out the NVMe ones, the XML does not.
bool ShowsInNameTable(const TargetRecord& target) {
  return output.bXmlOutPut || !IsNvmeTarget(target);
}

// What the name table could not list: a target, or the LUNs of a target that it shows.
std::optional<Outcome> UnreadNameTable(const DeviceRecord& port) {
  // The target list is tested first, since the walk below can tell of gaps only for targets that
  // are in it. The first gap found is the one returned.
  if (auto unread = UnreadListing(port, Listing::kTargets)) return unread;
  for (const TargetRecord& target : port.targets()) {
    if (!ShowsInNameTable(target)) continue;
    if (auto unread = UnreadLuns(port, target)) return unread;
  }
  return std::nullopt;
}

// Stricter than IsSupportedUDevLunType, which sees the LUN alone and so cannot refuse an NVMe
// namespace.
bool CanBeNamed(const TargetRecord& target, const LunRecord& lun) {
  return IsSupportedUDevLunType(lun) && !IsNvmeTarget(target);
}

// Any status but kOk leaves `names` empty, so a caller cannot mistake the text of an earlier read
// for this LUN's names.
zdm::Status QueryNames(const DeviceRecord& port, uint16_t target_id, uint16_t lun_id,
                       std::string& names) {
  zdm::Text<zdm::kUdevNamesSize> field{};
  const zdm::Status status = ZDGetLunUdevName(port.handle, 0, target_id, lun_id, field.data());
  names = status == zdm::kOk ? DeviceText(field) : "";
  return status;
}

Outcome NoSuchLun(const UdevTargetLunItem& request) {
  return Failure(kUdevNameNotFound,
                 "Specified udev persistent device name does not exist with LUN %d (TID=%d)!",
                 request.lun_id, request.target_id);
}

// `result` is the code the command returns, while `status` is what the message shows. They may
// differ: the display of one LUN returns 341 whatever the driver said, while adding a name returns
// the driver's own status.
Outcome QueryFailed(int result, uint16_t target_id, uint16_t lun_id, zdm::Status status) {
  return Failure(
      result, "Unable to query udev persistent device name of LUN %d (TID=%d).\nError=0x%x (%s)!",
      lun_id, target_id, status, ZDGetErrorString(status));
}

// Whether the LUN has `name` among its names; nothing when they could not be read.
std::optional<bool> HasName(const DeviceRecord& port, const UdevTargetLunItem& request) {
  std::string names;
  // A LUN without names counts as read; only a failed read gives nothing. The match below is
  // exact, unlike that of CheckDuplicateExistingUdevNames, which ignores case.
  if (GetUdevLunName(port, request.target_id, request.lun_id, names) != kOk) return std::nullopt;
  const std::vector<std::string> pieces = Split(names, "; ");
  return std::find(pieces.begin(), pieces.end(), request.name) != pieces.end();
}

// Adds the name to the LUN's names, or deletes it from them. After a change that the adapter
// refused, a read of the names says what holds, beside what this run read before the change.
Outcome ChangeName(const DeviceRecord& port, const UdevTargetLunItem& request, bool add) {
  const char* const name = request.name.c_str();
  // This must be read before the driver call, because the earlier state cannot be found out
  // afterwards. It is used only if the driver refuses the change.
  const std::optional<bool> had = HasName(port, request);
  const zdm::Status status =
      add ? ZDSetLunUdevName(port.handle, 0, request.target_id, request.lun_id, name)
          : ZDDeleteLunUdevName(port.handle, 0, request.target_id, request.lun_id, name);
  if (status == zdm::kOk) {
    return add ? Success(kOk, "Persistent LUN name %s has been added to target %d LUN %d.", name,
                         request.target_id, request.lun_id)
               : Success(kOk,
                         "Persistent LUN name %s of target %d LUN %d has been successfully "
                         "deleted.",
                         name, request.target_id, request.lun_id);
  }
  const Outcome failure =
      Failure(add ? kUdevSetFailed : kUdevDeleteFailed,
              "Error updating udev persistent device name to LUN %d (TID=%d).\nError=0x%x (%s)!",
              request.lun_id, request.target_id, status, ZDGetErrorString(status));
  // The change holds where the name is as it asked, and was not so before.
  const std::optional<bool> has = HasName(port, request);
  // For an add, had = false and has = true gives true: the name arrived in spite of the error.
  // With had = true and has = true it gives false, as the name was there already. An empty `had`
  // compares unequal to either bool, so then the second read decides alone. An empty `has` leaves
  // the answer open.
  const auto changed = has ? std::optional(*has == add && had != add) : std::nullopt;
  return WithInForce(failure, HeldText(HeldByReadBack(changed)));
}

Outcome AddName(const DeviceRecord& port, const UdevTargetLunItem& request) {
  return ChangeName(port, request, true);
}

Outcome DeleteName(const DeviceRecord& port, const UdevTargetLunItem& request) {
  return ChangeName(port, request, false);
}

Outcome RequestNotFound() {
  return Failure(kUdevLunNotFound, "Unable to find specified target/lun ids!");
}

// The result of one request. `ends_requests` tells SetUDevPersistentLunName to leave the requests
// after it undone.
struct Addition {
  Outcome outcome;
  bool ends_requests = false;
};

// The name list grows by the LUN's names, so a name must also differ from those of earlier LUNs.
Addition AddUnlessDuplicate(const DeviceRecord& port, const UdevTargetLunItem& request) {
  const FoundLun found = FindLun(port, request, Among::kAllTargets);
  const auto [target, lun] = found;
  if (lun == nullptr) return {MissingButUnread(port, found.target).value_or(RequestNotFound())};
  // A LUN that cannot have names ends the whole run, whereas one that is missing or could not be
  // queried fails its own request and lets the next one proceed.
  if (!CanBeNamed(*target, *lun)) {
    return {UnsupportedUdevLun(request.target_id, request.lun_id), true};
  }

  std::string names;
  if (const int status = GetUdevLunName(port, request.target_id, request.lun_id, names)) {
    return {QueryFailed(status, request.target_id, request.lun_id, status)};
  }
  // The LUN's present names must join the list before the search below, or a name that the LUN
  // itself already has would go unnoticed. `first_name` is true when the LUN had none.
  const bool first_name = BuildUDevNameList(request.target_id, request.lun_id, names) != kOk;
  if (!first_name && CheckDuplicateExistingUdevNames(request.name) != kOk) {
    return {Failure(kUdevNameExists, "The LUN name %s already exist", request.name.c_str())};
  }
  const Outcome outcome = AddName(port, request);
  // A failed add to a LUN that had no names ends the run; after a failed add to a LUN with names
  // the next request still gets its turn.
  return {outcome, first_name && outcome.failed};
}

// The names of a LUN as the reports show them, "Unknown" when they could not be read.
std::string ShownNames(const DeviceRecord& port, const TargetRecord& target, const LunRecord& lun) {
  std::string names;
  // A LUN that has no names was still read, so it passes on an empty text and not a missing one.
  const bool read = GetUdevLunName(port, target.target_id(), lun.LunID, names) == kOk;
  return ReadOrUnknown(port.instance,
                       Format("the persistent names of LUN %d of Target %s", lun.LunID,
                              ColonHex(target.wwpn()).c_str()),
                       read ? std::optional(std::move(names)) : std::nullopt);
}

int PrintNameTable(DeviceRecord& port) {
  PrintHBAHeader(port);
  vumoPrint("Target Info              Port Name               TID LID UDevLUNName");
  ListPager pager;
  size_t lines = 0;
  for (const TargetRecord& target : port.targets()) {
    if (!ShowsInNameTable(target)) continue;
    const auto fact = [&](const std::string& value) {
      return ListedTargetFact(port, target, TargetFact::kInquiry, value);
    };
    const std::string product =
        ShownText(Trim(Trim(fact(target.vendor())) + ' ' + fact(target.product())));
    // A target that is not online was not asked for its LUNs: its state stands in their place.
    if (!target.online()) {
      // The empty string fills the three columns of the LUN id, so the state lines up with the
      // names of other rows.
      PrintWholeLine(Format("%24s %s %3d %3s %s", product.c_str(), ColonHex(target.wwpn()).c_str(),
                            target.target_id(), "", TargetStateText(target)));
      continue;
    }
    // An empty list that could not be read is no proof of a target without LUNs, so nothing is
    // said here; UnreadNameTable tells of it after the table.
    if (target.luns.empty() && !target.luns_unread()) ReportTargetWithoutLuns(target);
    for (const LunRecord& lun : target.luns) {
      const std::string names = ShownNames(port, target, lun);
      std::string line = Format("%24s %s %3d %3d", product.c_str(), ColonHex(target.wwpn()).c_str(),
                                target.target_id(), lun.LunID);
      if (!names.empty()) line += ' ' + ShownText(names);
      PrintWholeLine(line);
      pager.ItemDone(++lines != target.luns.size());
    }
  }
  // What was read is shown; a list that lacks what could not be read fails the table.
  return EndListing(UnreadNameTable(port), kOk);
}

// Goes through all requests even after a failure. A later failure replaces the code of an earlier
// one, and a success leaves the code as it is.
int PrintRequestedNames(const DeviceRecord& port) {
  int result = kOk;
  for (const UdevTargetLunItem& request : GetUdevTargetLunList()) {
    const FoundLun found = FindLun(port, request, Among::kFcpTargets);
    const auto [target, lun] = found;
    if (lun == nullptr) {
      result = Report(MissingButUnread(port, found.target).value_or(NoSuchLun(request)));
      continue;
    }
    // Whatever nonzero code the display returns becomes 341 here. A LUN without names, for which
    // it returns 347, is included.
    if (DisplayPersistentNamesForSpecificLun(port, target, lun) != kOk) result = kUdevQueryFailed;
    PrintBlankLine();
  }
  return result;
}

int EmitRequestedNames(const DeviceRecord& port) {
  xml::PortDocument document(&port, xml::kWholeDocument, xml::AdapterStyle::kSpaced);
  document.OmitStatus();
  int result = kOk;
  for (const UdevTargetLunItem& request : GetUdevTargetLunList()) {
    const FoundLun found = FindLun(port, request, Among::kFcpTargets);
    const auto [target, lun] = found;
    if (lun == nullptr) {
      // The failure goes into the document and the loop continues, so the LUNs that were found
      // still get their elements. With several missing LUNs the last one sets the result.
      const Outcome missing = MissingButUnread(port, found.target).value_or(NoSuchLun(request));
      document.Fail(missing.message);
      result = missing.result;
      continue;
    }
    // Lives until the end of this pass, so the LUN is written while its target's element is open.
    // Two requests for one target produce two target elements.
    const xml::TargetElement element(target);
    XML_EmitOnlyThisLunUdevInfo(port, *target, *lun);
  }
  // The code of a missing LUN takes precedence; unread data is looked at only when each requested
  // LUN was found.
  return result != kOk ? result : FailIfUnread(document, std::nullopt);
}

}  // namespace

Outcome UdevSupport() {
  // The driver is tested before the kernel, so a host that fails on both counts is told about the
  // driver.
  if (DetectLinuxIOCTLModuleDriver() || DetectLinuxVmWareDriver()) {
    return Failure(kDriverUnsupported, "Feature is unsupported with current driver!");
  }
  if (!isLinux24Kernel()) return {};
  return Failure(kUdevKernelUnsupported, "Option is unsupported with %s!", "2.4 kernel");
}

// A nonzero return means that the refusal has already been reported, so callers return it at once
// and print nothing more.
int CheckUdevOSSupport() {
  const Outcome support = UdevSupport();
  return support.failed ? Report(support) : kOk;
}

bool IsSupportedUDevLunType(const LunRecord& lun) {
  return getDeviceType(lun.Inquiry.peripheral) != kScsiArrayController;
}

Outcome UnsupportedUdevLun(uint16_t target_id, uint16_t lun_id) {
  return Failure(kUdevLunUnsupported,
                 "Unable to set udev device name for LUN ID %d (TID=%d). Unsupported LUN type!",
                 lun_id, target_id);
}

int GetUdevLunName(const DeviceRecord& port, uint16_t target_id, uint16_t lun_id,
                   std::string& names) {
  const zdm::Status status = QueryNames(port, target_id, lun_id, names);
  // kNoData is the driver's way to say that the LUN has no names. That is an answer and not an
  // error, so the caller gets 0 and an empty text.
  if (status == zdm::kOk || status == zdm::kNoData) return kOk;
  Trace("GetUdevLunName: ZDGetLunUdevName failed (0x%x) (%s)", status, ZDGetErrorString(status));
  return status;
}

const std::vector<UdevNameEntry>& GetUdevNameList() { return g_udevnamelist; }

// Adds to what the list holds and does not clear it first. A text with two names appends two
// entries and returns 0; a text without names appends nothing and returns 347, which callers use
// as the sign that the LUN has none.
int BuildUDevNameList(uint16_t target_id, uint16_t lun_id, std::string_view names) {
  const std::vector<std::string> pieces = Split(names, "; ");
  for (const std::string& name : pieces) {
    g_udevnamelist.push_back({target_id, lun_id, Cut(name, kMaxUdevNameLength)});
  }
  return pieces.empty() ? kUdevNameNotFound : kOk;
}

void PrintUdevNameList() {
  // Numbers start at 0 and run through the entire list, so three entries show as 0, 1 and 2
  // whichever LUNs they belong to.
  unsigned number = 0;
  for (const UdevNameEntry& entry : g_udevnamelist) {
    vumoPrint("Persistent LUN Name %3u       : %s", number++, ShownText(entry.name).c_str());
  }
}

int CheckDuplicateExistingUdevNames(std::string_view name) {
  // List entries and queued requests are both cut to kMaxUdevNameLength, so long names are
  // compared at the same length.
  const auto same = [&](const UdevNameEntry& entry) { return SameWord(entry.name, name); };
  return AnyOf(g_udevnamelist, same) ? kUdevNameExists : kOk;
}

void FreeUdevNameList() { g_udevnamelist.clear(); }

int DisplayLinuxUDevLunNamePerHBA(DeviceRecord& port) {
  if (const int refusal = CheckUdevOSSupport()) return refusal;
  return output.bXmlOutPut ? XML_EmitUdevLunInfo(port) : PrintNameTable(port);
}

int DisplayUDevPersistentLunName(const DeviceRecord& port) {
  // Set up before the support check, so that a refusal uses up the requests too and none is left
  // for a later command.
  const ScopeGuard use_up_requests(FreeUdevTargetLunItemList);
  if (const int refusal = CheckUdevOSSupport()) return refusal;
  return output.bXmlOutPut ? EmitRequestedNames(port) : PrintRequestedNames(port);
}

int SetUDevPersistentLunName(const DeviceRecord& port) {
  const ScopeGuard use_up_requests(FreeUdevTargetLunItemList);
  // The list has to last through the loop, as each LUN's names are kept for the requests after it.
  // It is emptied on every way out, so the next command starts without them.
  const ScopeGuard forget_names(FreeUdevNameList);
  if (const int refusal = CheckUdevOSSupport()) return refusal;

  // One message tells of all requests, so a success never replaces a failure.
  std::optional<Outcome> told;
  for (const UdevTargetLunItem& request : GetUdevTargetLunList()) {
    const Addition addition = AddUnlessDuplicate(port, request);
    // The first outcome is taken as it is; after that a failure replaces anything, and a success
    // replaces only a success. For success, failure, success the user is told of the failure.
    if (!told || !told->failed || addition.outcome.failed) told = addition.outcome;
    if (addition.ends_requests) break;
  }
  // Nothing was told if there were no requests at all, which is reported as 135.
  return Report(told.value_or(RequestNotFound()));
}

int DeleteUDevPersistentLunName(const DeviceRecord& port, const std::string& name) {
  const ScopeGuard use_up_requests(FreeUdevTargetLunItemList);
  if (const int refusal = CheckUdevOSSupport()) return refusal;

  std::optional<Outcome> unread;
  for (const UdevTargetLunItem& request : GetUdevTargetLunList()) {
    const FoundLun found = FindLun(port, request, Among::kFcpTargets);
    if (request.name != name) continue;
    if (found.lun == nullptr) {
      // Keeps the first unread case and goes on, since a later request with the same name may
      // point to a LUN that can be found.
      if (!unread) unread = MissingButUnread(port, found.target);
      continue;
    }
    // Both returns end the loop at the first matching request whose LUN exists, whether the
    // deletion works, fails or is refused.
    if (IsSupportedUDevLunType(*found.lun)) return Report(DeleteName(port, request));
    return Report(UnsupportedUdevLun(request.target_id, request.lun_id));
  }
  // The LUN that holds the name may be one that could not be read.
  if (unread) return Report(*unread);
  return ReportFailure(kUdevNameNotFound, "Udev persistent device name %s not found!",
                       name.c_str());
}

int SetLinuxLunUDevNamePerHBA(const DeviceRecord& port, uint16_t target_id, uint16_t lun_id,
                              const std::string& name) {
  if (const int refusal = CheckUdevOSSupport()) return refusal;
  // Made on the spot, so neither the queued requests nor the name list are touched. The name keeps
  // its full length, without the cut that queued names get.
  const UdevTargetLunItem request{target_id, lun_id, name};
  const FoundLun found = FindLun(port, request, Among::kAllTargets);
  const LunRecord* const lun = found.lun;
  if (lun == nullptr)
    return Report(MissingButUnread(port, found.target).value_or(NoSuchLun(request)));
  if (!IsSupportedUDevLunType(*lun)) return Report(UnsupportedUdevLun(target_id, lun_id));
  return Report(AddName(port, request));
}

int DisplayPersistentNamesForSpecificLun(const DeviceRecord& port, const TargetRecord* target,
                                         const LunRecord* lun) {
  if (target == nullptr) return ReportFailure(kNoMatchingTarget, "Invalid target!");
  if (lun == nullptr) return ReportFailure(kLunNotFound, "Invalid LUN!");
  const uint16_t target_id = target->target_id();
  // Tested before anything is printed, so a refused LUN gets the message without a block above it.
  if (!CanBeNamed(*target, *lun)) return Report(UnsupportedUdevLun(target_id, lun->LunID));

  DisplayLunInfo(port, *target, *lun, LunDetail::kBrief);
  std::string names;
  if (const int status = GetUdevLunName(port, target_id, lun->LunID, names)) {
    return Report(QueryFailed(kUdevQueryFailed, target_id, lun->LunID, status));
  }
  // No names means that nothing was appended, so this way out has nothing to free. The field is
  // still printed, with a blank value, and the caller gets 347.
  if (const int result = BuildUDevNameList(target_id, lun->LunID, names)) {
    PrintField("Persistent LUN Name", " ");
    return result;
  }
  // Prints the whole list, so it must have been empty when this LUN's names were added. Freeing it
  // afterwards keeps these names out of the next LUN's block.
  PrintUdevNameList();
  FreeUdevNameList();
  return kOk;
}

void XML_EmitOnlyThisLunUdevInfo(const DeviceRecord& port, const TargetRecord& target,
                                 const LunRecord& lun) {
  // The driver is not asked about an array controller; the fixed word takes the place of its
  // names.
  if (!IsSupportedUDevLunType(lun)) return EmitLunWithNames(port, target, lun, "Unsupported");
  EmitLunWithNames(port, target, lun, ShownNames(port, target, lun));
}

int XML_EmitUdevLunInfo(const DeviceRecord& port) {
  xml::PortDocument document(&port, xml::kWholeDocument, xml::AdapterStyle::kSpaced);
  for (const TargetRecord& target : port.targets()) {
    // Unlike the text table, this walk includes NVMe targets, and a target that is not online
    // still gets its state and whatever LUNs its record holds.
    const xml::TargetElement element(&target);
    EmitTargetState(target);
    for (const LunRecord& lun : target.luns) XML_EmitOnlyThisLunUdevInfo(port, target, lun);
  }
  return FailIfUnread(document, UnreadNameTable(port));
}

}  // namespace kavu
