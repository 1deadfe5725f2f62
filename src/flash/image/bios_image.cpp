#include "flash/image/bios_image.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <numeric>
#include <optional>
#include <span>
#include <string>

#include "flash/image/chip_names.h"
#include "flash/image/image_results.h"
#include "flash/image/pci_rom.h"
#include "frame/log.h"
#include "zdm/pci_ids.h"

namespace kavu {
namespace {

using namespace zdm::pci;

constexpr size_t kHardwareTypeField = 9;
constexpr size_t kChipCodeField = 20;
constexpr size_t kDeviceIdField = 42;
constexpr size_t kCommonMarkField = 64;
constexpr size_t kModelField = 68;
constexpr size_t kLongestModel = 18;
constexpr size_t kWholeRomSize = 0x20000;

// The code by which a common image records the chip it was fitted to.
enum ChipCode : uint8_t {
  kNoCode = 0,
  kCode2300 = 0x15,
  kCode2312 = 0x1A,
  kCode2322 = 0x1D,
  kCode6312 = 0x1F,
  kCode6322 = 0x20,
  kCode2322S = 0x21,
  kCode2422 = 0x22,
  kCode2432 = 0x25,
  kCode5432 = 0x28,
  kCode5422 = 0x29,
  kCode2532 = 0x2F,
  kCode8432 = 0x31,
  kCode8001 = 0x32,
  kCode8021 = 0x33,
  kCode8022 = 0x35,
  kCodeKesraAndLater = 0x40,
  kCode8041 = 0x41,
  kCode8042 = 0x42,
  kCode8044 = 0x44,
};

struct BiosChip {
  uint16_t device_id;
  ChipCode code = kCodeKesraAndLater;
  const char* suffix = "";
};

constexpr BiosChip kFcChips[] = {
    {kKtr2300, kCode2300},
    {kKtr2312, kCode2312},
    {kKtr2322, kCode2322},
    {kKtr2322, kCode2322S, "S"},
    {kKtr6312, kCode6312},
    {kKtr6322, kCode6322},
    {kKtr2422, kCode2422},
    {kKtr2432, kCode2432},
    {kKtr5422, kCode5422},
    {kKtr5432, kCode5432},
    {kKtr2532, kCode2532},
    {kKtr8432, kCode8432},
    {kKtr8001, kCode8001},
    {kKtr8021, kCode8021},
    {kKtr8041, kCode8041},
    {kKtr8044, kCode8044},
    {kKtr8031},
    {kKtr2031},
    {kKtr2071},
    {kKtr2171},
    {kKtr2271},
    {kKtr2371},
    {kKtr2871},
    {kKtr2971},
    {kKtr2261},
    {kKtr2A61},
    {kKtr2081},
    {kKtr2181},
    {kKtr2281},
    {kKtr2381},
    {kKtr2089},
    {kKtr2189},
    {kKtr2289},
    {kKtr2389},
};
constexpr BiosChip kIscsiChips[] = {
    {kKtr8021, kCode8021}, {kKtr8022, kCode8022}, {kKtr8032},
    {kKtr8042, kCode8042}, {kKtr8001, kNoCode},
};

struct BiosPatcher {
  const char* name;
  const char* trace_prefix;
  std::span<const BiosChip> chips;
};

// Each generation refuses images fitted to the chips before it, so most rules refuse a run from
// the start of this list.
constexpr std::array kCodesByAge = {kCode6312, kCode6322, kCode2322,         kCode2322S, kCode2422,
                                    kCode2432, kCode5432, kCode5422,         kCode8432,  kCode2532,
                                    kCode8001, kCode8021, kCodeKesraAndLater};

constexpr std::span<const ChipCode> CodesThrough(ChipCode last) {
  return {kCodesByAge.begin(), std::find(kCodesByAge.begin(), kCodesByAge.end(), last) + 1};
}

constexpr ChipCode kCodesOf2322S[] = {kCode2322S};
constexpr ChipCode kCodesOf2322[] = {kCode2322, kCode6312};
constexpr ChipCode kCodesRefusedBy24xx[] = {kCode2322, kCode6312, kCode6322, kCode2322S, kCode8432};

// The chip codes that a common image may carry on some hardware types.
struct CommonImageRule {
  std::initializer_list<std::string_view> types;
  bool exact_type = false;  // otherwise a type matches anywhere in the text
  std::span<const ChipCode> only;
  std::span<const ChipCode> refused;
  bool traces_code = false;
  bool traces_refusal = false;
};

// The first rule that matches holds, so "2371" meets the rule for "23".
const CommonImageRule kCommonImageRules[] = {
    {.types = {"2322S", "2322s"}, .exact_type = true, .only = kCodesOf2322S},
    {.types = {"2322"}, .exact_type = true, .only = kCodesOf2322},
    {.types = {"23"}, .refused = CodesThrough(kCode6322)},
    {.types = {"24", "54"}, .refused = kCodesRefusedBy24xx},
    {.types = {"63"}, .only = CodesThrough(kCode6322)},
    {.types = {"25"}, .refused = CodesThrough(kCode8432)},
    {.types = {"84"}, .refused = CodesThrough(kCode5422), .traces_code = true},
    {.types = {"8001"}, .refused = CodesThrough(kCode2532)},
    {.types = {"8021", "8022"}, .refused = CodesThrough(kCode8001), .traces_refusal = true},
    {.types = {"2031", "8031", "8032"}},
    {.types = {"8041", "8044", "8042"},
     .refused = CodesThrough(kCodeKesraAndLater),
     .traces_refusal = true},
    {.types = {"2071", "2171", "2271", "2371", "2871", "2971", "2261", "2A61", "2081", "2181",
               "2281", "2381", "2089", "2189", "2289", "2389"},
     .refused = CodesThrough(kCode8021),
     .traces_refusal = true},
};

const CommonImageRule* FindRule(std::string_view hardware_type) {
  for (const CommonImageRule& rule : kCommonImageRules) {
    for (const std::string_view type : rule.types) {
      if (rule.exact_type ? hardware_type == type : hardware_type.find(type) != type.npos) {
        return &rule;
      }
    }
  }
  return nullptr;
}

bool Accepts(const CommonImageRule& rule, uint8_t code) {
  const auto lists = [code](std::span<const ChipCode> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  };
  return rule.only.empty() ? !lists(rule.refused) : lists(rule.only);
}

// The size that the image gives itself, unless that is 0 or more than the buffer holds.
std::optional<size_t> BiosImageSize(ByteView buffer, size_t offset) {
  const size_t size = buffer.Clip(offset).U8(kRomImageBlocks).value_or(0) * kRomBlockSize;
  if (size == 0 || !buffer.Has(offset, size)) return std::nullopt;
  return size;
}

// What the last byte of the image has to be.
uint8_t ExpectedChecksum(ByteView buffer, size_t offset, size_t size) {
  const ByteView summed = buffer.Clip(offset, size - 1);
  const auto sum = static_cast<uint8_t>(std::accumulate(summed.begin(), summed.end(), 0U));
  const auto checksum = static_cast<uint8_t>(-sum);
  Trace("ComputeChecksum: iOffset=%zu (0x%zx) iSize=%zu", offset, offset, size);
  Trace("ComputeChecksum: check sum (*)=%d (0x%x)", sum, sum);
  Trace("ComputeChecksum: check sum(~)=%d (0x%x)", checksum, checksum);
  return checksum;
}

bool ChecksumMatches(uint8_t stored, uint8_t expected) {
  Trace("ComputeChecksum: m_Data[iOffset + (iSize - 1)]=%d (0x%x)", stored, stored);
  Trace("ComputeChecksum: exit %d", stored == expected);
  return stored == expected;
}

void TraceDeviceId(const char* name, ByteView buffer, size_t offset) {
  for (const size_t at : {offset + kDeviceIdField + 1, offset + kDeviceIdField}) {
    Trace("%s: ssdid[0x%zx]=0x%02x", name, at, *buffer.U8(at));
  }
}

void TraceTypeCharacters(const char* whose, ByteView type) {
  const auto code = [type](size_t i) { return type.U8(i).value_or(0); };
  Trace("Validate: %s: KTR[0]- %x, KTR[1]- %x, KTR[2]- %x, KTR[3]- %x", whose, code(0), code(1),
        code(2), code(3));
}

void PatchModel(const BiosPatcher& patcher, ByteWriter image, std::string_view full_model) {
  const std::string model(full_model.substr(0, kLongestModel));
  Trace("%sHBA Model is %s", patcher.trace_prefix, model.c_str());
  Trace("%sHBA Model length is %zu", patcher.trace_prefix, model.size());
  image.PutText(kModelField, kLongestModel + 1, model + ' ');
}

int Patch(const BiosPatcher& patcher, uint16_t ssvid, ByteWriter buffer, std::string_view model,
          const std::string& chip_name, size_t offset) {
  Trace("%s: Updating BIOS image with offset=0x%zx  (%zu)...", patcher.name, offset, offset);
  if (!BiosImageSize(buffer, offset)) return kBiosBadChecksum;
  const ByteWriter image = buffer.Clip(offset);
  PatchModel(patcher, image, model);

  const std::string hardware_type = HardwareTypeOfChip(chip_name);
  Trace("%sUpdateImage: HBA's KTR Type: %s", patcher.trace_prefix, chip_name.c_str());
  Trace("%sUpdateImage: HBA's Hardware Type: %s", patcher.trace_prefix, hardware_type.c_str());
  image.PutText(kHardwareTypeField, kHardwareTypeDigits, hardware_type);

  const auto chip = std::find_if(patcher.chips.begin(), patcher.chips.end(), [&](const auto& row) {
    return ChipName(row.device_id) + row.suffix == chip_name;
  });
  const bool listed = chip != patcher.chips.end();
  int status = 0;
  const auto refuse = [&] {
    DRELLogMessage(kLogError, "%s: Unknown hardware type (%s)!", patcher.name, chip_name.c_str());
    status = kImageUnknownChip;
  };

  if (listed && chip->code != kNoCode) {
    image.PutU8(kChipCodeField, chip->code);
  } else {
    refuse();
  }
  image.PutU16(kBiosSsvidOffset, ssvid);
  TraceDeviceId("UpdateImage", buffer, offset);
  if (listed) {
    image.PutU16(kDeviceIdField, chip->device_id);
  } else {
    refuse();
  }
  TraceDeviceId(patcher.name, buffer, offset);
  Trace("%s: returns %d", patcher.name, status);
  return status;
}

int ValidateCommonImage(ByteView buffer, const std::string& hardware_type, size_t offset) {
  const uint8_t code = buffer.U8(offset + kChipCodeField).value_or(kNoCode);
  Trace("Validate: Common BIOS file detected (hw=%s hba_code=%X)", hardware_type.c_str(), code);
  const CommonImageRule* rule = FindRule(hardware_type);
  if (rule == nullptr) {
    Trace("Validate: Unknown KTR %s", hardware_type.c_str());
    return kBiosWrongChip;
  }
  if (rule->traces_code) Trace("Validate: m_Data[0x%zx]=0x%x", offset + kChipCodeField, code);
  if (!Accepts(*rule, code)) {
    if (rule->traces_refusal) {
      Trace("Validate: ERROR_INVALID_SSID %s ADAPTER_TYPE_CODE_OFFSET 0X%X", hardware_type.c_str(),
            code);
    }
    return kBiosWrongChip;
  }
  return HasValidBiosChecksum(buffer, offset) ? 0 : kBiosBadChecksum;
}

}  // namespace

bool ComputeChecksum(ByteWriter buffer, size_t offset) {
  const auto size = BiosImageSize(buffer, offset);
  if (!size) return false;
  const size_t last = offset + *size - 1;
  const uint8_t checksum = ExpectedChecksum(buffer, offset, *size);
  Trace("ComputeChecksum: Updating check sum 0x%x at offset 0x%zx", checksum, last);
  buffer.PutU8(last, checksum);
  return ChecksumMatches(*buffer.U8(last), checksum);
}

bool HasValidBiosChecksum(ByteView buffer, size_t offset) {
  const auto size = BiosImageSize(buffer, offset);
  return size &&
         ChecksumMatches(*buffer.U8(offset + *size - 1), ExpectedChecksum(buffer, offset, *size));
}

bool isCommonBIOSImage(ByteView buffer, size_t offset) {
  return buffer.Clip(offset).Matches(kCommonMarkField, "MODL");
}

bool isBIOSImage(ByteView buffer, size_t offset) {
  return HasValidBiosChecksum(buffer, offset) && buffer.size() == kWholeRomSize;
}

int UpdateImage(uint16_t ssvid, ByteWriter buffer, std::string_view model,
                std::string_view chip_name, size_t offset) {
  return Patch({"UpdateImage", "", kFcChips}, ssvid, buffer, model, std::string(chip_name), offset);
}

int UpdateiSCSIImage(uint16_t ssvid, ByteWriter buffer, std::string_view model,
                     std::string_view chip_name, size_t offset) {
  return Patch({"UpdateiSCSIImage", "UpdateiSCSIImage: ", kIscsiChips}, ssvid, buffer, model,
               std::string(chip_name), offset);
}

int Validate(ByteView buffer, std::string_view hardware_type, size_t offset) {
  const std::string type(hardware_type);
  const ByteView built_for = buffer.Clip(offset).Clip(kHardwareTypeField, kHardwareTypeDigits);
  Trace("Validate: Adapter HW Type: %s", type.c_str());
  TraceTypeCharacters("BIOS", built_for);
  TraceTypeCharacters("HBA ", ByteView::OfText(type));
  if (isCommonBIOSImage(buffer, offset)) return ValidateCommonImage(buffer, type, offset);

  Trace("Validate: Standard BIOS file detected.");
  return built_for.Chars() == hardware_type.substr(0, kHardwareTypeDigits) ? 0 : kBiosWrongChip;
}

}  // namespace kavu
