#include "nvram/builder.h"

#include "command/state.h"
#include "datfile/source.h"
#include "datfile/walk.h"
#include "frame/checksum.h"
#include "frame/log.h"
#include "nvram/definition_files.h"
#include "nvram/nvram_status.h"
#include "nvram/serial_number.h"

namespace kavu {
namespace {

using namespace datfile;

constexpr size_t kChecksumSize = sizeof(uint32_t);
// A port's checksum is described by two 16-bit lines, of which the second has the key word.
constexpr size_t kChecksumLead = sizeof(uint16_t);

// Where the fields with a meaning turned out to lie.
struct Landmarks {
  std::optional<size_t> serial_end = {};  // of the first "serial number" line
  size_t serial_bits = 0;
  std::optional<size_t> checksum_start = {};
  size_t checksum_end = 0;

  void Note(const Field& field) {
    if (field.Is(Key::kSerial)) {
      if (!serial_end) serial_end = field.End();
      serial_bits += field.width;
    }
    if (field.Is(Key::kChecksum)) {
      checksum_start = field.offset;
      checksum_end = field.End();
      Trace("ichecksum=%zx", checksum_end - 1);
    }
  }
};

// A global file that suits every vendor says so with the id 0.
bool FitsVendor(uint32_t in_file, uint32_t of_port) {
  return in_file == 0 ? command.bUpdateGlobalNVRAM : in_file == of_port;
}

int CheckIds(const Field& field, const NvramBuildRules& rules) {
  if (!rules.ids) return kOk;
  if (field.Is(Key::kVendorId) && !FitsVendor(field.U16(), rules.ids->ssvid)) {
    Trace("%s: HBA subsystem vendor id does not match the nvram file!", rules.name);
  } else if (field.Is(Key::kDeviceId) && field.U16() != rules.ids->ssdid) {
    Trace("%s: HBA subsystem device id does not match the nvram file!", rules.name);
  } else {
    return kOk;
  }
  return rules.options.skip_id_check ? kOk : kNvramFileMismatch;
}

void StoreField(const Field& field, ByteWriter image) {
  field.StoreIn(image);
  for (size_t i = 0; i < field.size; ++i) {
    Trace("Idx=%zu/%zu *pNVRAMBuffer[0x%zx]=%x (%d)", i, field.size, field.offset + i,
          field.bytes[i], field.bytes[i]);
  }
}

int FinishSerialArea(const DeviceRecord& port, ByteWriter image, const Landmarks& marks,
                     const NvramBuildRules& rules) {
  if (marks.serial_bits % kBitsInByte != 0) return kInvalidData;
  const size_t length = marks.serial_bits / kBitsInByte;
  const bool has_room = length >= kSerialStampSize && *marks.serial_end > 0;
  size_t stamp = 0;
  if (has_room) {
    const size_t start = *marks.serial_end - 1;
    stamp = start + length - kSerialStampSize;
    if (rules.trims_serial_area) image.Clip(start, stamp - start).Fill(0);
  }
  if (!rules.options.serial_number) {
    Trace("%s: Not updating Serial Number", rules.name);
    return kOk;
  }
  if (stamp < kMultiPortMarkDistance || !image.Has(stamp, kSerialStampSize)) return kInvalidData;
  return StampSerialNumber(port, *rules.options.serial_number, image, stamp);
}

// The small image's checksum is only the low byte of a sum of words.
void SealSmallImage(ByteWriter image) {
  const size_t last = image.size() - 1;
  image.PutU8(last, 0);
  image.PutU8(last, static_cast<uint8_t>(-Sum32(image)));
}

int Seal(ByteWriter image, const Landmarks& marks, const NvramBuildRules& rules) {
  if (rules.checksum == NvramChecksum::kNone) return kOk;
  Trace("%s: Computing checksum...", rules.name);
  const bool global = rules.checksum == NvramChecksum::kGlobal;
  if (!global && image.size() == zdm::kSmallNvramSize) {
    SealSmallImage(image);
    return kOk;
  }
  if (!marks.checksum_start) return kInvalidData;
  // A position before the image wraps around, and so lies outside too.
  const size_t at =
      global ? marks.checksum_end - kChecksumSize : *marks.checksum_start - kChecksumLead;
  if (!image.Has(at, kChecksumSize)) return kInvalidData;
  if (!global) image.Clip(at).Fill(0);
  const uint32_t checksum = ComputeChecksum32(image, at, true);
  if (global) Trace("updateGlobalNvramBuffer: realchecksum=%08X (%08X)..", -checksum, checksum);
  return kOk;
}

}  // namespace

int BuildNvramImage(const DeviceRecord& port, const std::string& path, ByteWriter image,
                    const NvramBuildRules& rules) {
  const Source file = Load(path, kNvramDialect);
  if (file.status != kOk) return file.status;
  if (file.text().size() < image.size()) return kNvramFileTooShort;
  Trace("fileSize=%zu bufSize=%zu", file.text().size(), image.size());
  std::optional<FieldOrder> order;
  if (rules.ids && rules.named) {
    const std::string names = FindNVRAMDir(port, *rules.ids).path;
    order = LoadFieldOrder(names, kNvramDialect);
    if (!order) {
      Trace("%s: The definition file %s cannot be read!", rules.name, names.c_str());
      return kInvalidData;
    }
  }

  Landmarks marks;
  const WalkResult walked = Walk(file.text(), kNvramDialect, image.size(), [&](Field& field) {
    if (const int mismatch = CheckIds(field, rules)) return mismatch;
    marks.Note(field);
    rules.place ? rules.place(field, image) : StoreField(field, image);
    return kOk;
  });
  if (walked.status != kOk) return walked.status;
  if (const int refusal = FinishSerialArea(port, image, marks, rules)) return refusal;
  if (walked.end != image.size()) return kFileCorrupted;
  // A file of the image's size and ids whose lines are not the fields they name is damaged all the
  // same. The walk above tells a file of another size or board by its own results.
  if (order) {
    const WalkResult named = Walk(
        file.text(), kNvramDialect, image.size(), [](Field&) { return kOk; }, &*order);
    if (named.status != kOk) return named.status;
  }
  const int result = Seal(image, marks, rules);
  Trace("%s: return %d", rules.name, result);
  return result;
}

int updateNvramBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image,
                      const BuildOptions& options) {
  const std::optional<NvramIds> ids = GetNvramIds(port);
  if (!ids) return kNvramReadFailed;
  return BuildNvramImage(port, path, image, {.name = __func__, .ids = ids, .options = options});
}

int updateGlobalNvramBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image,
                            const BuildOptions& options) {
  const std::optional<NvramIds> ids = GetNvramIds(port);
  if (!ids) return kNvramReadFailed;
  return BuildNvramImage(port, path, image,
                         {.name = __func__,
                          .ids = ids,
                          .options = options,
                          .checksum = NvramChecksum::kGlobal,
                          .named = false});
}

int updateIscsiNvramBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  return BuildNvramImage(
      port, path, image,
      {.name = __func__, .trims_serial_area = false, .checksum = NvramChecksum::kNone});
}

}  // namespace kavu
