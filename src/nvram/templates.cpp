#include "nvram/templates.h"

#include <algorithm>

#include "datfile/bits.h"
#include "datfile/walk.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/settings.h"
#include "frame/text.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "nvram/all_ports.h"
#include "nvram/chip_set.h"
#include "nvram/definition_files.h"
#include "nvram/messages.h"
#include "nvram/nvram_status.h"
#include "nvram/store.h"
#include "report/port_walk.h"
#include "zdm/status.h"

namespace kavu {
namespace {

using datfile::Field;
using enum OemTemplate;

// By OemTemplate: the word that names the OEM, and starts the names of its files.
constexpr const char* kOemWords[] = {"RQT", "JX", "VTK", "CRVN", "PLV", "JXQ", "GRELSTN"};
constexpr char kRqtKey[] = "node.config.oem69.template.enable";

// The chips for which an OEM has templates, in the command for one port and in that for all.
struct OemChips {
  OemTemplate oem;
  ChipSet one_port;
  ChipSet all_ports = one_port;
};

constexpr ChipSet kChips4And8Gb = {kChip2422, kChip2432, kChip2532, kChip8001};
constexpr ChipSet kChipsBut2322 = ChipSet{kChip2300, kChip2310, kChip2312} | kChips4And8Gb;
constexpr ChipSet kTemplateChips = kChipsBut2322 | ChipSet{kChip2322};

constexpr OemChips kOemChips[] = {
    {kRqt, kTemplateChips},
    {kJx, ChipSet{kChip2312} | kChips4And8Gb},
    {kVtk, kChipsBut2322},
    {kCrvn, kTemplateChips},
    {kPlv, kChipsBut2322},
    {kJxq, {kChip2312}},
    {kUnknown, kNoChip, {kChip2532}},
};

constexpr uint8_t kWholeValue = 0;

// A field that a template may change.
struct TemplateField {
  size_t small_offset;
  size_t large_offset;
  uint8_t bit;
  bool on_4gb;
  ChipSet not_on_2gb = kNoChip;
};

constexpr ChipSet k2322 = {kChip2322};
constexpr ChipSet k2300And2310 = {kChip2300, kChip2310};

constexpr TemplateField kTemplateFields[] = {
    {8, 8, 0x01, false},                          // hard loop ID enable
    {9, 45, 0x04, true},                          // descending loop ID search
    {14, 14, kWholeValue, true},                  // execution throttle
    {16, 16, kWholeValue, false},                 // retry count
    {26, 26, kWholeValue, false},                 // hard loop ID
    {39, 39, 0x10, false, k2322},                 // FC tape
    {39, 39, 0x20, false, k2322},                 // FC confirm
    {43, 43, 0x40, false, k2300And2310 | k2322},  // 50-ohm termination
    {43, 43, 0x20, false, ~k2300And2310},         // LED mode
    {71, 71, kWholeValue, false, k2322},          // target reset
    {82, 340, kWholeValue, true},                 // port down retry count
    {84, 336, kWholeValue, true},                 // maximum LUNs per target
    {111, 342, kWholeValue, true},                // link down timeout
};

// A switch is a line of its own, one bit wide, as in the definition files.
void TakeField(const TemplateField& wanted, const Field& field, ByteWriter image) {
  const bool small = image.size() == zdm::kSmallNvramSize;
  if (field.kind != datfile::Kind::kNumber || field.bytes.empty() ||
      field.offset != (small ? wanted.small_offset : wanted.large_offset)) {
    return;
  }
  if (wanted.bit == kWholeValue) {
    if (field.size > 0) field.StoreIn(image);
    return;
  }
  const size_t bit = field.position % datfile::kBitsInByte;
  if (field.width != 1 || (1U << bit) != wanted.bit) return;
  const uint8_t taken = (*field.value & 1U) != 0 ? wanted.bit : 0;
  image.PutU8(field.offset, (*image.U8(field.offset) & ~wanted.bit) | taken);
}

int ApplyTemplate(const char* caller, const DeviceRecord& port, const std::string& path,
                  ByteWriter image, const BuildOptions& options,
                  const std::function<bool(const TemplateField&)>& is_taken) {
  const auto place = [&](const Field& field, ByteWriter target) {
    for (const TemplateField& wanted : kTemplateFields) {
      if (is_taken(wanted)) TakeField(wanted, field, target);
    }
  };
  const std::optional<NvramIds> ids = GetNvramIds(port);
  if (!ids) return kNvramReadFailed;
  return BuildNvramImage(port, path, image,
                         {.name = caller, .ids = ids, .options = options, .place = place});
}

int CheckOem(const DeviceRecord& port, OemTemplate oem, PortScope scope) {
  const bool all = scope == PortScope::kAll;
  if (!kTemplateChips.Has(port) || (all && port.chip_type() == kChip8001)) return kChipUnsupported;
  const auto* const row = std::ranges::find(kOemChips, oem, &OemChips::oem);
  if (row == std::end(kOemChips) || !(all ? row->all_ports : row->one_port).Has(port)) {
    return kWrongOemType;
  }
  return oem != kRqt || IsSettingOn(kRqtKey) ? kOk : kWrongOemType;
}

Outcome TemplateOutcome(const DeviceRecord& port, const std::string& path, int result,
                        PortScope scope) {
  const std::string model = DisplayModel(port);
  switch (result) {
    case kOk:
      // Only the text of the one-port command ever asks for a reboot.
      return WithReboot(
          scope == PortScope::kOne ? ParametersSaved(port) : ParametersSaved(port, false), false);
    case kCannotOpenFile:
    case kNvramFileMismatch:
    case kFileCorrupted:
      return NvramFileRefused(port, path, result, scope);
    case kReadError:
      return Failure(result, "Unable to open file '%s' for reading!", path.c_str());
    case kAdapterUnsupported:
      if (scope == PortScope::kAll) return OperationUnsupported(port, model, result);
      return Failure(result, "Unsupported HBA %u (%s)!", port.instance, model.c_str());
    case kNvramUnknownAdapter: {
      // The ids were read before this result was given.
      const NvramIds ids = GetNvramIds(port).value_or(NvramIds{});
      return Failure(result, "Unknown adapter type (HBA %u SSVID=0x%04x SSDID=0x%04x)!",
                     port.instance, ids.ssvid, ids.ssdid);
    }
    case kChipUnsupported:
      return OperationUnsupported(port, model, result);
    case kNvramReadFailed:
      return ParametersUnreadable(port);
    case kNvramImageInvalid:
      return NvramSignatureInvalid(port);
    case kNvramWriteFailed:
    case kNvramVerifyFailed:
      return ParameterUpdateFailed(port, result);
    case kNvramTemplateMissing:
      return Failure(result, "Unable to open NVRAM template file (%s)!", path.c_str());
    case kWrongOemType:
      return Failure(result, "Incorrect OEM type. Option is unsupported with HBA %u (%s)!",
                     port.instance, model.c_str());
    case kNoMemory:
      return Failure(result, kNoMemoryText);
    default:
      return ProgrammingFailed(port, result);
  }
}

Outcome LoadTemplate(DeviceRecord& port, OemTemplate oem, PortScope scope) {
  const int passes = scope == PortScope::kAll && port.chip_type() == kChip2532 ? 2 : 1;
  std::string path;
  std::string in_force;
  int result = CheckOem(port, oem, scope);
  for (int pass = 0; pass < passes && result == kOk; ++pass) {
    result = UpdateHBAParametersFromTemplateFile(port, path, oem, in_force);
  }
  return WithInForce(TemplateOutcome(port, path, result, scope), in_force);
}

int LoadTemplateToListedPort(DeviceRecord& port, OemTemplate oem) {
  if (isVirtualPortHBA(port)) return kOk;
  const Outcome outcome = LoadTemplate(port, oem, PortScope::kAll);
  Trace("LoadHBAParametersFromTemplateFileAllHBAs: HBA %d %s status=%d", port.instance,
        port.model().c_str(), outcome.result);
  return ReportForPort(port, outcome, xml::AdapterStyle::kSpaced);
}

}  // namespace

OemTemplate FindOEMType(std::string_view word) {
  for (uint32_t code = 0; code < std::size(kOemWords); ++code) {
    if (SameWord(word, kOemWords[code])) return static_cast<OemTemplate>(code);
  }
  return kUnknown;
}

bool GetNVRamTemplatesDir(const DeviceRecord& port, std::string& path, OemTemplate oem) {
  const char* const prefix = kOemWords[static_cast<size_t>(oem <= kUnknown ? oem : kCrvn)];
  for (const char* extension : {"dat", "DAT"}) {
    path = NvramDefinitionPath("templates", Format("KTR%x/%s%x.%s", port.device_id(), prefix,
                                                   port.device_id(), extension));
    Trace("GetNVRamTemplatesDir: Template file=%s", path.c_str());
    if (isFileExists(path)) return true;
  }
  return false;
}

int updateRawNvramTemplateBufferFor2GbHBA(const DeviceRecord& port, const std::string& path,
                                          ByteWriter image, const BuildOptions& options) {
  return ApplyTemplate(__func__, port, path, image, options,
                       [&](const TemplateField& field) { return !field.not_on_2gb.Has(port); });
}

int updateRawNvramTemplateBufferFor4GbHBA(const DeviceRecord& port, const std::string& path,
                                          ByteWriter image, const BuildOptions& options) {
  return ApplyTemplate(__func__, port, path, image, options, &TemplateField::on_4gb);
}

int UpdateHBAParametersFromTemplateFile(DeviceRecord& port, std::string& path, OemTemplate oem) {
  std::string in_force;
  return UpdateHBAParametersFromTemplateFile(port, path, oem, in_force);
}

int UpdateHBAParametersFromTemplateFile(DeviceRecord& port, std::string& path, OemTemplate oem,
                                        std::string& in_force) {
  if (RequireNvram(__func__, port) != zdm::kOk) return kNvramReadFailed;
  const std::optional<NvramIds> ids = GetNvramIds(port);
  if (!ids) return kNvramReadFailed;
  Trace("UpdateHBAParametersFromTemplateFile: OEM=%u SSDID=0x%04x SSVID=0x%04x",
        static_cast<uint32_t>(oem), ids->ssdid, ids->ssvid);
  if (!isAdapterSupported(port)) return kAdapterUnsupported;
  if (!GetNVRamTemplatesDir(port, path, oem)) {
    Trace("UpdateHBAParametersFromTemplateFile: Template file missing (%s)", path.c_str());
    return kNvramTemplateMissing;
  }
  if (const int status = getFileSize(path).status) return status;

  if (const int refusal = RequireNvramToEdit(__func__, port)) return refusal;
  AnnounceParameterUpdate(port);
  NvramCopy image = port.CurrentNvram;
  const auto apply = kChipsUpTo2Gb.Has(port) ? updateRawNvramTemplateBufferFor2GbHBA
                                             : updateRawNvramTemplateBufferFor4GbHBA;
  if (const int status = apply(port, path, UsedPart(port, image), {.skip_id_check = true}))
    return status;
  const NvramUpdate update = UpdateNvramImage(port, image, Preserve::kIdentity, true);
  in_force = update.in_force.Text();
  return update.result;
}

int LoadHBAParametersFromTemplateFile(DeviceRecord* port, OemTemplate oem) {
  if (port == nullptr) return ReportNoAdapters();
  if (isVirtualPortHBA(*port)) return Report(VirtualPortIgnored(*port));
  return Report(LoadTemplate(*port, oem, PortScope::kOne));
}

int LoadHBAParametersFromTemplateFileAllHBAs(OemTemplate oem) {
  return InOneGatheredDocument([oem] {
    LastResult total;
    // A port that could not be read is named and not written, nor is its card where a store
    // switches the card's copy, and that fails the load.
    const NvramWalk walk = {
        .writes =
            [oem](const DeviceRecord& port) {
              return !isVirtualPortHBA(port) && CheckOem(port, oem, PortScope::kAll) == kOk;
            },
        .say =
            [&](const DeviceRecord& port, const Outcome& unread) {
              total.Add(ReportForPort(port, unread, xml::AdapterStyle::kSpaced), false);
              return unread.result;
            },
        .tell =
            [&](const DeviceRecord& port, const Outcome& left) {
              const int result = ReportForPort(port, left, xml::AdapterStyle::kSpaced);
              total.Add(result, false);
              return result;
            }};
    const WalkResult walked = WalkNvramPorts(walk, [&](DeviceRecord& port) {
      const int result = LoadTemplateToListedPort(port, oem);
      const bool passed_over =
          result == kAdapterUnsupported || result == kChipUnsupported || result == kWrongOemType;
      total.Add(result, passed_over);
      return passed_over ? kOk : result;
    });
    return EndChangeOfPorts(walked, total.value());
  });
}

}  // namespace kavu
