/*
 * Reads a transceiver's identity data, checks a firmware file, and writes a version stamp into the
 * module's memory. Identity page and file header are both described by field tables, which one
 * function walks to log them. The file check goes through vendor, path, reading, size, checksum
 * and part number, and ends at the first refusal. The stamp is written first; a register bit is
 * then cleared and set again, with a pause between.
 */
#include "adapter/transceiver.h"

#include "adapter/flash_status.h"
#include "frame/checksum.h"
#include "frame/clock.h"
#include "frame/files.h"
#include "frame/hex_dump.h"
#include "frame/log.h"
#include "frame/text.h"
#include "inventory/records.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// Either bit is enough: flags 1, 2 and 3 all give the page, while 4 gives zeros.
constexpr uint32_t kWantsPageA0 = 0x3;

// A field that is logged, as text or else in hex.
struct Field {
  const char* label;
  size_t offset;
  size_t size;
  bool is_text = false;

  ByteView In(ByteView bytes) const { return bytes.Clip(offset, size); }
};

constexpr Field kIdentityFields[] = {
    {"Identifier", 0, 1},           {"Vendor Name", 20, 16, true},   {"Part Number", 40, 16, true},
    {"Revision", 56, 4, true},      {"Serial Number", 68, 16, true}, {"Date Code", 84, 8, true},
    {"Firmware Version 1", 149, 2}, {"Firmware Version 2", 249, 2},  {"Firmware Version 3", 251, 3},
};

// The header of a firmware file.
constexpr size_t kFileHeaderSize = 256;
constexpr Field kProductId = {"Product ID", 0, 20, true};
constexpr Field kPartNumber = {"Part Number", 20, 16, true};
// Bytes 41 to 44, directly behind the one-byte field at 40. The value is therefore unaligned and
// is fetched by offset as a big-endian word.
constexpr Field kChecksum = {"Checksum", 41, 4};
constexpr Field kFileHeaderFields[] = {
    kProductId,
    kPartNumber,
    {"Data Length", 36, 4},
    {"Boot Firmware Version", 40, 1},
    kChecksum,
    {"Start Address", 56, 4},
    {"Instance Length", 60, 4},
    {"Image Type", 64, 1},
};

constexpr uint8_t kAvagoVendorIds[] = {1, 4};
// The files of this product fit one part only, which this many characters tell.
constexpr std::string_view kPartBoundProduct = "SFP-64GFC-SW-CREDO";
// The field holds 16 characters, so two part numbers that differ only in the last three count as
// the same part.
constexpr size_t kPartNumberSignificance = 13;

// Where the version stamp goes, and the register whose bit makes the module take it over.
constexpr uint16_t kStampSize = 36;
constexpr uint16_t kStampOffset = 1030;
constexpr uint16_t kStampOption = 0x1000;
constexpr uint16_t kRegisterDevice = 0xE0;
constexpr uint16_t kRegisterReadOffset = 0;
constexpr uint16_t kRegisterWriteOffset = 1;
constexpr uint16_t kRegisterOption = 0x1001;
constexpr uint8_t kRegisterRunBit = 1U << 4;
constexpr unsigned kSecondsWithRunBitClear = 1;

void TraceFields(const char* caller, std::span<const Field> fields, ByteView bytes) {
  for (const Field& field : fields) {
    const ByteView value = field.In(bytes);
    CoreTrace("%s: %s=%s", caller, field.label,
              (field.is_text ? ShownText(DeviceText(value)) : HexText(value, " ")).c_str());
  }
}

// Whether the first `count` characters are the same, whatever their case.
bool BeginAlike(std::string_view one, std::string_view other, size_t count) {
  // A text shorter than `count` is compared whole, so it matches only a text that is equally short
  // or cut to the same length.
  return strtolower(one.substr(0, count)) == strtolower(other.substr(0, count));
}

}  // namespace

int CoreGetSFPModuleInfo(const DeviceRecord& port, SfpPage& page, uint32_t flags) {
  std::array<uint8_t, zdm::kSfpDataSize> data{};
  // The data is read whatever the flags say, so a failing transceiver is reported even to a caller
  // that wants no page. On failure `page` is left as it was.
  if (const zdm::Status status = ZDGetSFPData(port.handle, 0, data.data(), data.size())) {
    CoreTrace("CoreGetSFPModuleInfo: ZDGetSFPData failed 0x%x (%s)", status,
              ZDGetErrorString(status));
    return kCoreFailure;
  }
  // The dump and the field trace below work on the result, so without the flag bits they show
  // zeros and not what was read.
  page = flags & kWantsPageA0 ? *ByteView(data).Array<zdm::kSfpPageSize>(0) : SfpPage{};
  CoreHexDump(page);
  TraceFields(__func__, kIdentityFields, page);
  return 0;
}

// Negation wraps at 32 bits: 0x00000001 matches 0xFFFFFFFF, and 0 matches only itself.
bool CompareDataCheckSum(uint32_t one, uint32_t other) { return one == other || one == -other; }

int CoreValidateSFPFirmwareFile(const std::string& path, uint32_t vendor_id,
                                std::optional<std::string_view> part_number) {
  const auto refuse = [](int result, const char* why) {
    CoreTrace("CoreValidateSFPFirmwareFile: %s", why);
    return result;
  };
  for (const uint8_t avago : kAvagoVendorIds) {
    // Only the low byte of the id counts, so 0x104 is refused just as 4 is. This comes before any
    // file access.
    if (static_cast<uint8_t>(vendor_id) == avago) {
      return refuse(kCoreSfpVendorNotHandled, "Avago SFP vendor id");
    }
  }
  if (path.empty()) return refuse(kCoreFailure, "Failed to open firmware image file!");
  Buffer content;
  if (CoreReadFileToBuffer(content, path) != 0) {
    return refuse(kCoreReadFailed, "Failed to read firmware image file!");
  }

  const ByteView file = content.view();
  // Traced ahead of the size and checksum tests, so that the log shows the header of a refused
  // file too.
  TraceFields(__func__, kFileHeaderFields, file);
  // Exactly 256 bytes is a header without data and is refused as well. Passing this test also
  // guarantees that the checksum field exists, which the dereference below relies on.
  if (file.size() <= kFileHeaderSize) return refuse(kCoreFailure, "Invalid buffer size!");
  // The sum covers everything behind the header; the header, which holds the expected value, is
  // left out.
  if (!CompareDataCheckSum(*file.Be32(kChecksum.offset), GetCRC32Sum(file.Clip(kFileHeaderSize)))) {
    return refuse(kCoreChecksumError, "Checksum errors!");
  }
  // The part is compared only when the caller knows it and the product id begins with the bound
  // name. Files of other products pass here whatever their part number.
  if (part_number &&
      BeginAlike(kProductId.In(file).Text(), kPartBoundProduct, kPartBoundProduct.size()) &&
      !BeginAlike(kPartNumber.In(file).Text(), *part_number, kPartNumberSignificance)) {
    return refuse(kCoreFailure, "Part Number mismatched!");
  }
  return 0;
}

zdm::Status CoreUpdateVersionInI2cVpdOverAll(zdm::Handle handle, uint16_t port,
                                             std::string_view version, std::string_view date,
                                             int mode) {
  if (mode != kVersionStampMode || version.empty()) return zdm::kOk;
  char stamp[kStampSize];
  // The fixed pieces take 13 of the 36 bytes, which leaves 23 for version and date together.
  SetFieldText(stamp, "V:" + std::string(version) + ",D:" + std::string(date) + ",A:Y,T:M");
  uint16_t bus_status = 0;
  zdm::Status status = ZDWriteSFPData(handle, port, zdm::kSfpPageA0, stamp, kStampSize,
                                      kStampOffset, kStampOption, &bus_status);
  CoreTrace("ZDWriteSFPData: update i2c Over ALL flashVersion retStatus = %x\n", status);
  // Without a stamp in place the register is not touched, so the module is not told to take
  // anything over.
  if (status != zdm::kOk) return status;

  uint8_t bits = 0;
  status = ZDReadSFPData(handle, port, kRegisterDevice, &bits, 1, kRegisterReadOffset,
                         kRegisterOption, &bus_status);
  CoreTrace("ZDReadSFPData: read status register retStatus = %x\n", status);
  // The other bits are written back, so they must be known.
  if (status != zdm::kOk) return status;
  // Sets the `status` of the enclosing function, which is how the result of the last write becomes
  // the return value.
  const auto write_register = [&](uint8_t value) {
    status = ZDWriteSFPData(handle, port, kRegisterDevice, &value, 1, kRegisterWriteOffset,
                            kRegisterOption, &bus_status);
    CoreTrace("ZDWriteSFPData: write status register %02x retStatus = %x\n", value, status);
  };
  // Only bit 4 changes, and it ends up set whatever it was before: a register read as 0x41 is
  // written as 0x41, then as 0x51.
  write_register(bits & ~kRegisterRunBit);
  OSSSleep(kSecondsWithRunBitClear);
  write_register(bits | kRegisterRunBit);
  return status;
}

}  // namespace kavu
