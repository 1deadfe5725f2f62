#include "tables/board_builders.h"

#include "frame/log.h"
#include "frame/status.h"
#include "tables/block_fitters.h"
#include "tables/layouts.h"
#include "tables/templates.h"

namespace kavu {
namespace {

constexpr size_t kBlockChecksumOffset = 8;

Build MergePepConfig(const char* name, const char* file, const DeviceRecord& port,
                     const std::string& path, ByteWriter image) {
  const BuildRules rules = {
      .name = name,
      .dialect = datfile::kBoardConfigDialect,
      .not_found = "Input dat file not found!",
      .vendor = IdRule{.wildcards = Wildcards::kZero},
      .device = IdRule{.wildcards = Wildcards::kBoth, .file = file},
      .signatures = {{{}, {signature::kZoltPepConfig, signature::kFennoPepConfig}}},
      // The file defines the table, which begins with its signature and keeps its checksum in
      // the place of the blocks of its generation.
      .layout = TableLayout{.blocks = {{.start = 0,
                                        .headed = true,
                                        .checksum = kBlockChecksumOffset,
                                        .owns_checksum_place = true}},
                            .signatures = {signature::kZoltPepConfig, signature::kFennoPepConfig}}};
  Build build = MergeFile(port, path, image, rules);
  build.status = SignatureStatus(build, rules);
  if (build.status == 0) build.status = SealLastChecksum(image, build);
  return build;
}

}  // namespace

int updateBufferFromHex32File(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  return MergeFile(port, path, image, {"updateBufferFromHex32File", datfile::kHex32Dialect}).status;
}

int updateKesraBoardConfigBuffer(const DeviceRecord& port, const std::string& path,
                                 ByteWriter image) {
  const BuildRules rules = {.name = "updateKesraBoardConfigBuffer",
                            .dialect = datfile::kBoardConfigDialect,
                            .named_by = kKesraBoardConfigTemplate};
  return MergeFile(port, path, image, rules).status;
}

int updateFlashLayoutTableBuffer(const DeviceRecord& port, const std::string& path,
                                 ByteWriter image) {
  const BuildRules rules = {"updateFlashLayoutTableBuffer", datfile::kBoardConfigDialect};
  return SealLastChecksum(image, MergeFile(port, path, image, rules), ChecksumWord::k16);
}

int updatePEPBoardConfigBuffer(const DeviceRecord& port, const std::string& path,
                               ByteWriter image) {
  const Build build =
      MergePepConfig("updatePEPBoardConfigBuffer", "serdes input file", port, path, image);
  if (build.status != 0 || port.chip_type() != kChipZolt) return build.status;
  // The length that the table states may cover bytes of the adapter's that the file left alone.
  const std::optional<SubsystemIds> ids = NvramSubsystemIds(port);
  if (!ids) return kNvramReadFailed;
  return UpdatePEPBrdCfgBuffer(image, *ids);
}

int GetPEPBoardConfigBufferFromFile(const DeviceRecord& port, const std::string& path,
                                    ByteWriter image) {
  return MergePepConfig("GetPEPBoardConfigBufferFromFile", "input file", port, path, image).status;
}

bool isPEPBoardConfigImage(uint32_t found) {
  Trace("isPEPBoardConfigImage: signature=0x%x", found);
  return found == signature::kZoltPepConfig || found == signature::kFennoPepConfig;
}

bool isZoltPEPBoardConfigImage(uint32_t found) {
  Trace("isZoltPEPBoardConfigImage: signature=0x%x", found);
  return found == signature::kZoltPepConfig;
}

}  // namespace kavu
