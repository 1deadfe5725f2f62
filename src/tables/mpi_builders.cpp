#include "tables/mpi_builders.h"

#include "frame/status.h"
#include "tables/layouts.h"
#include "tables/templates.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

using datfile::Field;
using datfile::Key;

constexpr size_t kSectionChecksumOffset = 4;
constexpr size_t kMpiSectionEnds[] = {0x500, 0xB00, 0x1100};
constexpr uint32_t kEPortRegions[kEPortSections] = {zdm::region::kDcbx0, zdm::region::kDcbx1,
                                                    zdm::region::kDcbx2, zdm::region::kDcbx3};

int SealMpiSection(const char* name, ByteWriter image, size_t start, size_t end) {
  return SealSection(name, image, start + kSectionChecksumOffset, {start, end});
}

// An E-port file gives a section for each port, each as the chip's DCBX template names it. Both
// tables have only the common templates.
BuildRules MpiRules(const char* name, uint32_t expected, ChipType chip) {
  const bool eport = expected == signature::kDcbx;
  return {.name = name,
          .dialect = datfile::kMpiDialect,
          .signatures = {{{}, {expected}}},
          .layout = eport ? EPortTableLayout() : MpiTableLayout(),
          .named_by = eport ? DcbxTemplateName(chip) : kMpiTemplateName,
          .named_times = eport ? kEPortSections : 1,
          .board_names = false};
}

TableLayout MakeMpiLayout() {
  TableLayout layout = {.signatures = {signature::kMpiConfig}};
  size_t start = 0;
  for (const size_t end : kMpiSectionEnds) {
    layout.blocks.push_back(
        {.start = start, .headed = start == 0, .checksum = kSectionChecksumOffset});
    start = end;
  }
  return layout;
}

TableLayout MakeEPortLayout() {
  TableLayout layout = {.signatures = {signature::kDcbx}};
  for (size_t section = 0; section < kEPortSections; ++section) {
    layout.blocks.push_back(
        {.start = section * kEPortSectionSize, .headed = true, .checksum = kSectionChecksumOffset});
  }
  return layout;
}

// Nothing is stored until `skipped` signature lines have gone by and another one comes.
int MergeEPortSections(const char* name, size_t skipped, const DeviceRecord& port,
                       const std::string& path, ByteWriter all_ports, uint32_t region) {
  BuildRules rules = MpiRules(name, signature::kDcbx, port.chip_type());
  rules.vendor = IdRule{.wildcards = Wildcards::kAllOnes};
  rules.device = IdRule{.wildcards = Wildcards::kZero, .replaced = false};
  size_t sections = 0;
  Build build = MergeFile(port, path, all_ports, rules, [&](Field& field) {
    if (field.Is(Key::kSignature)) ++sections;
    field.store = sections > skipped;
    return 0;
  });
  build.signature_accepted = sections > skipped;
  if (const int status = SignatureStatus(build, rules)) return status;
  const size_t start = EPortSectionOffset(region);
  return SealMpiSection(name, all_ports, start, start + kEPortSectionSize);
}

}  // namespace

int updateMpiBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  BuildRules rules = MpiRules("updateMpiBuffer", signature::kMpiConfig, port.chip_type());
  rules.vendor = rules.device = IdRule{.wildcards = Wildcards::kAllOnes};
  return FinishMpiTable(image, MergeFile(port, path, image, rules), rules);
}

int PopulateMpiBufferReadFromFile(const DeviceRecord& port, size_t size, const std::string& path,
                                  Buffer& image) {
  auto scratch = Buffer::Allocate(size);
  if (!scratch) return kNoMemory;
  const int status = updateMpiBuffer(port, path, *scratch);
  if (status == 0) image = std::move(*scratch);
  return status;
}

int ValidateMpiBufferForSaveToFileOperation(const DeviceRecord& port,
                                            const std::string& template_path, ByteWriter image) {
  const BuildRules rules =
      MpiRules("ValidateMpiBufferForSaveToFileOperation", signature::kMpiConfig, port.chip_type());
  const std::optional<SubsystemIds> ids = NvramSubsystemIds(port);
  if (!ids) return kNvramReadFailed;
  const Build build = WalkTemplate(port, template_path, image.size(), rules, [&](Field& field) {
    if (field.Is(Key::kVendorId) || field.Is(Key::kDeviceId)) {
      const uint16_t own = field.key == Key::kVendorId ? ids->vendor : ids->device;
      if (field.U16() != own) field.ReplaceId(own);
      field.StoreIn(image);
    }
    if (field.kind == datfile::Kind::kText) field.StoreIn(image);
    return 0;
  });
  return FinishMpiTable(image, build, rules);
}

int FinishMpiTable(ByteWriter image, const Build& build, const BuildRules& rules) {
  if (build.status != 0) return SignatureStatus(build, rules);
  size_t start = 0;
  for (const size_t end : kMpiSectionEnds) {
    if (const int status = SealMpiSection(rules.name, image, start, end)) return status;
    start = end;
  }
  return SignatureStatus(build, rules);
}

const TableLayout& MpiTableLayout() {
  static const TableLayout layout = MakeMpiLayout();
  return layout;
}

const TableLayout& EPortTableLayout() {
  static const TableLayout layout = MakeEPortLayout();
  return layout;
}

std::optional<uint32_t> EPortRegionOf(size_t access_port) {
  if (access_port >= kEPortSections) return std::nullopt;
  return kEPortRegions[access_port];
}

size_t EPortSectionOffset(uint32_t region) {
  for (size_t section = 0; section < kEPortSections; ++section) {
    if (kEPortRegions[section] == region) return section * kEPortSectionSize;
  }
  return 0;
}

int UpdateKesraEPortParametersBuffer(const DeviceRecord& port, const std::string& path,
                                     ByteWriter all_ports, uint32_t region) {
  const size_t skipped = EPortSectionOffset(region) / kEPortSectionSize;
  return MergeEPortSections("UpdateKesraEPortParametersBuffer", skipped, port, path, all_ports,
                            region);
}

int UpdateR7NEPortParametersBuffer(const DeviceRecord& port, const std::string& path,
                                   ByteWriter all_ports, uint32_t region) {
  return MergeEPortSections("UpdateR7NEPortParametersBuffer", 0, port, path, all_ports, region);
}

}  // namespace kavu
