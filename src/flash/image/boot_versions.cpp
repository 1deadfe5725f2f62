#include "flash/image/boot_versions.h"

#include <algorithm>
#include <span>

#include "flash/image/image_results.h"
#include "flash/image/pci_functions.h"
#include "flash/image/pci_rom.h"
#include "frame/log.h"

namespace kavu {
namespace {

using namespace zdm::pci;
using Versions = FlashImageVersionRecord;

constexpr unsigned KindOf(CodeType type) { return 1U << static_cast<unsigned>(type); }
constexpr unsigned kBios = KindOf(CodeType::kBios);
constexpr unsigned kPxe = KindOf(CodeType::kPxe);
constexpr unsigned kFcode = KindOf(CodeType::kFcode);
constexpr unsigned kEfi = KindOf(CodeType::kEfi);
constexpr unsigned kBiosOrPxe = kBios | kPxe;

// In place of a device id: any of those that the walk lists.
constexpr uint16_t kListed = 0;

// The field that takes some kinds of image of one function.
template <typename Field>
struct Row {
  uint16_t device_id;
  unsigned kinds;
  Field field;
  const char* label;
  const char* console_line = nullptr;
};
using ImageRow = Row<BootCodeVersionPair Versions::*>;

constexpr ImageRow kFirstCnaRows[] = {
    {kFirstCnaNicFunction, kBios, &Versions::NicBios, "GetImageVersions: PXE NIC Boot Version :"},
    {kFirstCnaNicFunction, kPxe, &Versions::NicBios, "GetImageVersions: PXE Boot Version:"},
    {kFirstCnaNicFunction, kFcode, &Versions::NicFcode, "GetImageVersions: NIC FCode Version :"},
    {kFirstCnaNicFunction, kEfi, &Versions::NicEfi, "GetImageVersions: EFI NIC Boot Version:"},
    {kFirstCnaFcoeFunction, kBios, &Versions::FcBios, "GetImageVersions: Bios FC Version :"},
    {kFirstCnaFcoeFunction, kFcode, &Versions::FcFcode, "GetImageVersions: FC FCode Version :"},
    {kFirstCnaFcoeFunction, kEfi, &Versions::FcEfi, "GetImageVersions: EFI FC Version :"},
};

constexpr ImageRow kR7NRows[] = {
    {kR7NNicFunction, kBiosOrPxe, &Versions::NicBios, "GetR7NImageVersions: NIC PXE Version :"},
    {kR7NNicFunction, kFcode, &Versions::NicFcode, "GetR7NImageVersions: NIC Fcode Version :"},
    {kR7NNicFunction, kEfi, &Versions::NicEfi, "GetR7NImageVersions: FCoE PxeBoot Version :"},
    {kR7NFcoeFunction, kBiosOrPxe, &Versions::FcBios, "GetR7NImageVersions: FCoE Bios Version :"},
    {kR7NFcoeFunction, kFcode, &Versions::FcFcode, "GetR7NImageVersions: FCoE Fcode Version :"},
    {kR7NFcoeFunction, kEfi, &Versions::FcEfi, "GetR7NImageVersions: FCoE EFI Version :"},
    {kR7NIscsiFunction, kBiosOrPxe, &Versions::IscsiBios, "GetR7NImageVersions: UEFI Version :"},
    {kR7NIscsiFunction, kFcode, &Versions::IscsiFcode,
     "GetR7NImageVersions: iSCSI FCode Version :"},
    {kR7NIscsiFunction, kEfi, &Versions::IscsiEfi, "GetR7NImageVersions: iSCSI UEFI Version :"},
    {kR7NNicPartitionFunction, kBiosOrPxe | kFcode | kEfi, &Versions::NicEfi,
     "GetR7NImageVersions: NIC RDMA Version :"},
};

constexpr ImageRow kKesraRows[] = {
    {kKesraNicFunction, kBiosOrPxe, &Versions::NicBios, "GetKesraImageVersions: NIC PXE Version :"},
    {kKesraNicFunction, kFcode, &Versions::NicFcode, "GetKesraImageVersions: NIC Fcode Version :"},
    {kKesraNicFunction, kEfi, &Versions::NicEfi, "GetKesraImageVersions: PxeBoot Version :"},
    {kKesraFcoeFunction, kBiosOrPxe, &Versions::FcoeBios,
     "GetKesraImageVersions: FCoE Bios Version :"},
    {kKesraFcoeFunction, kFcode, &Versions::FcoeFcode,
     "GetKesraImageVersions: FCoE Fcode Version :"},
    {kKesraFcoeFunction, kEfi, &Versions::FcoeEfi, "GetKesraImageVersions: FCoE EFI Version :"},
    {kKesraIscsiFunction, kBiosOrPxe, &Versions::IscsiBios,
     "GetKesraImageVersions: UEFI Version :"},
    {kKesraIscsiFunction, kFcode, &Versions::IscsiFcode,
     "GetKesraImageVersions: iSCSI FCode Version :"},
    {kKesraIscsiFunction, kEfi, &Versions::IscsiEfi, "GetKesraImageVersions: UEFI Version :"},
    {kKesraFcFunction, kBiosOrPxe, &Versions::FcBios, "GetKesraImageVersions: FC Bios Version :"},
    {kKesraFcFunction, kFcode, &Versions::FcFcode, "GetKesraImageVersions: FC Fcode Version :"},
    {kKesraFcFunction, kEfi, &Versions::FcEfi, "GetKesraImageVersions: FC EFI Version :"},
};

constexpr ImageRow kPavonRows[] = {
    {kPavonNicFunction, kBiosOrPxe, &Versions::NicBios, "GetKesraImageVersions: NIC PXE Version :"},
    {kPavonNicFunction, kFcode, &Versions::NicFcode,
     "GetKesraImageVersions: NIC Fcode Version :", "GetPavonImageVersions: NIC FCode Boot"},
    {kPavonNicFunction, kEfi, &Versions::NicEfi, "GetPavonImageVersions: PxeBoot Version :"},
    {kPavonIscsiFunction, kBiosOrPxe, &Versions::IscsiBios,
     "GetKesraImageVersions: UEFI Version :"},
    {kPavonIscsiFunction, kFcode, &Versions::IscsiFcode,
     "GetPavonImageVersions: iSCSI FCode Version :"},
    {kPavonIscsiFunction, kEfi, &Versions::IscsiEfi,
     "GetPavonImageVersions: UEFI Version :", "GetPavonImageVersions: iSCSI EFI Boot"},
    {kPavonFcoeFunction, kBiosOrPxe, &Versions::FcoeBios,
     "GetKesraImageVersions: FCoE Bios Version :"},
    {kPavonFcoeFunction, kFcode, &Versions::FcoeFcode,
     "GetPavonImageVersions: FCoE Fcode Version :"},
    {kPavonFcoeFunction, kEfi, &Versions::FcoeEfi,
     "GetPavonImageVersions: FCoE EFI Version :", "GetPavonImageVersions: FCoE EFI Boot"},
};

constexpr ImageRow kFennoRows[] = {
    {kListed, kBiosOrPxe, &Versions::FcBios, "GetFennoImageVersions: FC Bios Version :"},
    {kListed, kFcode, &Versions::FcFcode, "GetKesraImageVersions: FC Fcode Version :"},
    {kListed, kEfi, &Versions::FcEfi, "GetKesraImageVersions: FC EFI Version :"},
};

constexpr Row<Version3 BootCodeVersions::*> kFcRows[] = {
    {kListed, kBiosOrPxe, &BootCodeVersions::bios, "GetImageBootCodesVersion: FC Bios Version :"},
    {kListed, kFcode, &BootCodeVersions::fcode, "GetImageBootCodesVersion: FC Fcode Version :"},
    {kListed, kEfi, &BootCodeVersions::efi, "GetImageBootCodesVersion: FC EFI Version :"},
};

constexpr uint16_t kFennoDevices[] = {kKtr2071, kKtr2171, kKtr2271, kKtr2371, kKtr2871,
                                      kKtr2971, kKtr2261, kKtr2A61, kKtr2B61, kKtr2081};
constexpr uint16_t kFcDevices[] = {kKtr2432, kKtr2532, kKtr8001, kKtr8021, kKtr8031,
                                   kKtr2031, kKtr2071, kKtr2171, kKtr2271, kKtr2371,
                                   kKtr2871, kKtr2971, kKtr2261, kKtr2A61, kKtr2B61,
                                   kKtr2081, kKtr2281, kKtr2089, kKtr2289};

// How a walk words its lines, and which devices its kListed rows serve.
struct Walk {
  const char* name;
  std::span<const uint16_t> listed;
  decltype(&Trace) log = Trace;
  const char* enter = "Enter";
  const char* unreadable = "GetHeaderAndData failed!";
  const char* invalid = "Invalid BOOTCODE Type";
};

ByteWriter NewVersion(BootCodeVersionPair& field) { return field.New; }
ByteWriter NewVersion(Version3& field) { return field; }

template <typename Rows, typename Record>
int RecordVersions(const Walk& walk, const Rows& rows, ByteView chain, Record& record,
                   uint16_t device_id) {
  walk.log("%s: %s", walk.name, walk.enter);
  const bool listed = std::count(walk.listed.begin(), walk.listed.end(), device_id) != 0;
  PciChainWalk images(chain, ChainOf::kBootImagesUntraced);
  while (const auto image = images.Next()) {
    const PciDataStructure& pcir = image->pcir;
    const auto row = std::find_if(std::begin(rows), std::end(rows), [&](const auto& candidate) {
      return (candidate.device_id == kListed ? listed : candidate.device_id == device_id) &&
             (candidate.kinds & KindOf(pcir.code_type)) != 0;
    });
    if (row == std::end(rows)) {
      walk.log("%s: %s %04X", walk.name, walk.invalid, device_id);
      return kBootCodeWrongDevice;
    }
    StoreVersion(NewVersion(record.*row->field),
                 std::array{pcir.revision_major, pcir.revision_minor});
    walk.log("%s %02d.%02d", row->label, pcir.revision_major, pcir.revision_minor);
    if (row->console_line != nullptr) CoreTrace("%s", row->console_line);
    PrintDataStructure(pcir, image->number);
  }
  walk.log("%s: %s", walk.name, images.complete() ? "Last image." : walk.unreadable);
  return images.complete() ? 0 : kBootCodeUnreadable;
}

}  // namespace

int GetImageVersions(ByteView chain, Versions& versions, uint16_t device_id) {
  const int status = RecordVersions({.name = __func__,
                                     .log = CoreTrace,
                                     .enter = "GetImageVersions ENTER",
                                     .unreadable = "Unable to read PCI header and data",
                                     .invalid = "Invalid boot code type"},
                                    kFirstCnaRows, chain, versions, device_id);
  CoreTrace("GetImageVersions: GetImageVersions return %d.", status);
  return status;
}

int GetR7NImageVersions(ByteView chain, Versions& versions, uint16_t device_id) {
  const int status = RecordVersions({__func__}, kR7NRows, chain, versions, device_id);
  Trace("GetR7NImageVersions: return %d", status);
  return status;
}

int GetKesraImageVersions(ByteView chain, Versions& versions, uint16_t device_id) {
  const int status = RecordVersions({__func__}, kKesraRows, chain, versions, device_id);
  Trace("GetKesraImageVersions: GetKesraImageVersions OK.");
  return status;
}

int GetPavonImageVersions(ByteView chain, Versions& versions, uint16_t device_id) {
  const int status = RecordVersions({__func__}, kPavonRows, chain, versions, device_id);
  Trace("GetPavonImageVersions: GetPavonImageVersions OK.");
  return status;
}

int GetFennoImageVersions(ByteView chain, Versions& versions, uint16_t device_id) {
  const int status =
      RecordVersions({__func__, kFennoDevices}, kFennoRows, chain, versions, device_id);
  Trace("GetFennoImageVersions: GetKesraImageVersions OK.");
  return status;
}

int GetImageBootCodesVersion(ByteView chain, BootCodeVersions& versions, uint16_t device_id) {
  const int status = RecordVersions({__func__, kFcDevices}, kFcRows, chain, versions, device_id);
  Trace("GetImageBootCodesVersion: OK.");
  return status;
}

}  // namespace kavu
