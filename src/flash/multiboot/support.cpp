#include "flash/multiboot/support.h"

#include "adapter/flash_regions.h"
#include "flash/image/component_versions.h"
#include "flash/image/flash_layout_table.h"
#include "frame/files.h"
#include "frame/log.h"
#include "frame/status.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

constexpr int kNoFirmwareHeader = 520;

void TraceHeader(const FirmwareHeader& header) {
  const std::pair<const char*, uint32_t> words[] = {
      {"Preamble0", header.preamble[0]},      {"Preamble1", header.preamble[1]},
      {"StartAddress", header.start_address}, {"AddressLength", header.address_length},
      {"Major", header.version_words[0]},     {"Minor", header.version_words[1]},
      {"Subminor", header.version_words[2]},  {"Attribute", header.attributes},
      {"Supported", header.supported},        {"ExtendedAttribute", header.extended_attributes},
      {"Postamble", header.postamble},
  };
  for (const auto& [name, word] : words) Trace("GetFirmwareAttribute: %s=0x%x", name, word);
}

}  // namespace

int GetFirmwareAttribute(ByteView firmware, uint32_t supported, uint64_t& attribute) {
  const std::optional<FirmwareHeader> header = GetFirmwareHeader(firmware);
  if (!header) return kNoFirmwareHeader;
  TraceHeader(*header);
  if (header->supported != supported) return kOk;
  attribute = uint64_t{header->extended_attributes} << 32 | header->attributes;
  Trace("GetFirmwareAttribute: FwAttribute=0x%lx", attribute);
  return kOk;
}

int ReadFirmwareHeaderFile(const std::string& path, uint32_t supported) {
  if (path.empty()) return kOk;
  if (const auto [status, size] = getFileSize(path); size == 0) return status;
  const FileContent file = ReadWholeFile(path);
  if (!file) return file.error == FileError::kNoMemory ? kNoMemory : kCannotOpenFile;
  uint64_t attribute = 0;
  const int status = GetFirmwareAttribute(file.bytes, supported, attribute);
  Trace("ReadFirmwareHeaderFile: FwAttribute=0x%x", static_cast<uint32_t>(attribute));
  return status;
}

uint16_t GetAdapterFlashLayoutVersion(const DeviceRecord& port) {
  Buffer table;
  const int status = MeasureAndReadRegion(port, zdm::region::kFlashLayout, table);
  const uint16_t version = status == kOk ? GetFlashLayoutVersion(table) : 0;
  Trace("GetAdapterFlashLayoutVersion: uFltVersion=0x%X retVal=%d", version, status);
  return version;
}

}  // namespace kavu
