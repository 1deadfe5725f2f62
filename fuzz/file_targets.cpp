// Targets for image files, option ROM files, table files and the driver's configuration module.
#include <filesystem>

#include "adapter/transceiver.h"
#include "device.h"
#include "factory/raw_regions.h"
#include "failover/config_module.h"
#include "failover/file_changes.h"
#include "flash/image_file.h"
#include "flash/legacy/rom_tools.h"
#include "frame/buffer.h"
#include "frame/checksum.h"
#include "frame/files.h"
#include "frame/os.h"
#include "inventory/records.h"
#include "target.h"

namespace kavu::fuzz {
namespace {

// The file is read whole and exactly, or refused with nothing in hand.
void ImageFile(ByteView file) {
  Buffer read;
  const std::optional<Outcome> failure = ReadImageFile(FileWith(file), read);
  if (failure) {
    if (!read.empty()) Broken("a refused image file left bytes behind");
    if (!file.empty() && failure->result == 0) Broken("a refused image file without a result");
    return;
  }
  if (read.view() != file) Broken("the image read is not the file");
  if (const std::optional<ByteView> image = ImageInPackage(read.view())) {
    if (image->data() < read.view().data() || image->end() > read.view().end())
      Broken("the image of a package lies outside the file");
  }
}
const Registration kImageFile({"image_file", ImageFile, nullptr, "ReadImageFile ImageInPackage"});

void RomTools(ByteView chain) {
  ReadImagePciHeader(chain);
  scanOptionROMFile(FileWith(chain));
}
const Registration kRomTools({"rom_tools", RomTools, nullptr,
                              "ReadImagePciHeader scanOptionROMFile ReadFileImageHeader"});

// The module is found where the driver's is, by the kernel release. Its table takes the options
// exactly, or it is refused and the module is left as it was.
void ConfigModule(ByteView module) {
  static const std::string path =
      "/lib/modules/" + ReadHostFacts().os_version + "/kernel/drivers/scsi/fuzz_conf.o";
  static const std::string options = [] {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string conf = ScratchFolder() + "/fuzz.conf";
    PutFile(conf, ByteView::OfText("ql2xfailover=1 ql2xmaxqdepth=32"));
    return conf;
  }();
  PutFile(path, module);
  cvapi_get_opt_vals("fuzz");
  FileChanges changes;
  if (!cvapi_set_opt_vals("fuzz", options, changes)) {
    if (ReadWholeFile(path).bytes.view() != module) Broken("a refused module was changed");
    return;
  }
  if (cvapi_get_opt_vals("fuzz") != "ql2xfailover=1 ql2xmaxqdepth=32")
    Broken("the options written are not read back");
}
const Registration kConfigModule({"config_module", ConfigModule, nullptr,
                                  "cvapi_get_opt_vals cvapi_set_opt_vals"});

// A file of manufacturing that is written over the start of a region: it is placed exactly, and
// the rest of the region kept, or it is refused and the flash stays as it was.
void RawRegionFile(ByteView file) {
  const Answering answering({});
  DeviceRecord port;
  port.handle = kStandInHandle;
  const Bytes before = StandInFlash().Copy();
  const int status = VFABUpdateAdapterFlashRegionFromBinFile(port, kStandInRegion, FileWith(file));
  const ByteView after = StandInFlash();
  if (status != 0) {
    if (after != before) Broken("a refused file was written");
    return;
  }
  if (after.Clip(0, file.size()) != file ||
      after.Clip(file.size()) != ByteView(before).Clip(file.size()))
    Broken("a file was not placed exactly at the start of its region");
}
const Registration kRawRegion({"raw_region", RawRegionFile, "empty",
                               "VFABUpdateAdapterFlashRegionFromBinFile"});

// A transceiver's firmware file: one that is taken has its header and the checksum that the header
// gives. When the first byte is odd the checksum is put right first, so that the part number is
// tried too.
void SfpFirmwareFile(ByteView file) {
  constexpr size_t kHeaderSize = 256;
  constexpr size_t kChecksumAt = 41;
  constexpr uint32_t kVendor = 2;  // one whose files are checked
  Bytes bytes = file.Copy();
  if (file.U8(0).value_or(0) & 1 && bytes.size() > kHeaderSize) {
    ByteWriter(bytes).PutBe32(kChecksumAt, GetCRC32Sum(ByteView(bytes).Clip(kHeaderSize)));
  }
  const std::string path = FileWith(bytes);
  for (const std::optional<std::string_view> part :
       {std::optional<std::string_view>(), std::optional<std::string_view>("SFP-64GFC-SW")}) {
    if (CoreValidateSFPFirmwareFile(path, kVendor, part) == 0 && bytes.size() <= kHeaderSize)
      Broken("a firmware file without data was taken");
  }
}
const Registration kSfpFirmware({"sfp_firmware", SfpFirmwareFile, nullptr,
                                 "CoreValidateSFPFirmwareFile"});

}  // namespace
}  // namespace kavu::fuzz
