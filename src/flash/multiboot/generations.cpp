#include "flash/multiboot/generations.h"

#include "flash/image_file.h"
#include "flash/request.h"

namespace kavu {

const Generation* MultibootGenerationOf(ChipType chip) {
  switch (chip) {
    case kChip8001:
      return &kGlennorGeneration;
    case kChip8021:
      return &kR7NGeneration;
    case kChip8031:
    case kChip2031:
      return &kKesraGeneration;
    case kChipPavon:
      return &kPavonGeneration;
    case kChipFenno:
      return &kFennoGeneration;
    case kChipZolt:
      return &kZoltGeneration;
    default:
      return nullptr;
  }
}

int CheckImageForUpdate(const Generation& generation, const DeviceRecord& port,
                        const std::string& path, ByteView image) {
  UpdateRun run = {.name = "CheckImageForUpdate",
                   .generation = generation,
                   .port = port,
                   .path = path,
                   .adapter = DescribeAdapter(port, kAllRegions)};
  // The first generation's images know nothing of chip revisions.
  if (&generation == &kGlennorGeneration) run.adapter.fc_device_id = run.adapter.chip_revision = 0;
  auto update = Buffer::Allocate(image.size());
  if (!update) return kNoMemory;
  run.image = image;
  run.update = std::move(*update);
  return CheckAndCombine(run);
}

}  // namespace kavu
