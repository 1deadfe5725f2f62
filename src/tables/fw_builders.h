// Merges and checks the files of the firmware preload, serdes, FC board config and jump tables.
// Each gives 0; 1, 2, 13 or 115 for a file that cannot be read; 11 for another board's; 15 for bad
// data; 35 for a wrong signature; 354 for another chip revision's.
#pragma once

#include <string>

#include "frame/buffer.h"
#include "tables/builder.h"
#include "tables/layouts.h"

namespace kavu {

// The template that names the fields of the table of `region` on the chip; null for none.
const char* FwAreaTemplateName(ChipType chip, uint32_t region);

// Merges a firmware preload or serdes file into the image of `region`.
int updateFwAreaBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image,
                       uint32_t region);
// The same over the adapter's own table, whose board data survives on the Glennor chip.
int MergeOverAdapterTable(const DeviceRecord& port, const std::string& path, ByteWriter image,
                          uint32_t region);

// Merges an FC board config file.
int updateKesraSerdesTableBuffer(const DeviceRecord& port, const std::string& path,
                                 ByteWriter image);
// The same as manufacturing does it: with more signatures checked, and 0xFFFF as any vendor.
int updateKesraFCBoardCfgBuffer(const DeviceRecord& port, const std::string& path,
                                ByteWriter image);

int updateFlashJumpTableBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image);

// Builds a file's table in `scratch` and checks it. For the first copy of the firmware preload
// table, a checksum of 0 gives 14 and a wrong one 12.
int ValidateFirmwareDataFile(const DeviceRecord& port, uint32_t region, const std::string& path,
                             ByteWriter scratch);
// The same into a new `image` of `size` bytes, which holds `base` (the adapter's table as read)
// where the file gives nothing, and zeros past it. -1 for a size of 0.
int PopulateFwPreloadTableBufferReadFromFile(const DeviceRecord& port, uint32_t region, size_t size,
                                             const std::string& path, Buffer& image,
                                             ByteView base = {});

// Checks that a template is the port's, and puts its character fields into an image to be saved.
int ValidateFwAreaBufferForSaveToFileOperation(const DeviceRecord& port,
                                               const std::string& template_path, ByteWriter image,
                                               uint32_t region);

// Copy the individual board's data from the adapter's table. -1 when either is too short.
int PreserveFirmwarePreloadData(ByteWriter image, ByteView adapter_table);
int PreserveKesraFirmwarePreloadData(ChipType chip, ByteWriter image, ByteView adapter_table);

// Follows a walk over an FC board config, to judge its serdes signature and seal its two parts.
class BoardConfigParts {
 public:
  explicit BoardConfigParts(ChipType chip);

  // Where the serdes signature must be right.
  std::vector<SignatureRule> SerdesSignatures() const;
  void Note(const datfile::Field& field) { spelled_.Note(field); }
  // As SignatureStatus; a serdes signature may also be spelled, or left in the built `image` by a
  // file that stops before it, and other chips need none.
  int Verdict(Build build, const BuildRules& rules, ByteView image) const;
  // Seals both parts over the lengths that the built table gives. A checksum that the file does not
  // place is in the table's own place.
  int Seal(ByteWriter image, const Build& build) const;

 private:
  const BoardConfigLayout* layout_;
  SpelledSignature spelled_;
};

}  // namespace kavu
