// Targets for what a port's driver and its targets answer, fed to their readers directly.
#include <set>
#include <tuple>

#include "adapter/active_regions.h"
#include "adapter/dumps.h"
#include "adapter/events/passes.h"
#include "adapter/fabric/els.h"
#include "adapter/image_status.h"
#include "adapter/lun_qos.h"
#include "device.h"
#include "diag/tests/cable_beacon.h"
#include "diag/transceiver/dmi.h"
#include "diag/transceiver/fields.h"
#include "diag/transceiver/media.h"
#include "frame/console.h"
#include "inventory/chip_type.h"
#include "inventory/device_list.h"
#include "inventory/probe/lun_probe.h"
#include "inventory/probe/port_database.h"
#include "inventory/probe/scsi_commands.h"
#include "inventory/probe/target_probe.h"
#include "inventory/records.h"
#include "report/adapter_header.h"
#include "tables/board/dcbx_tlv.h"
#include "tables/board/fcoe_info.h"
#include "target.h"
#include "zdm/pci_ids.h"
#include "zdm/port_database.h"
#include "zdm/sfp.h"

namespace kavu::fuzz {
namespace {

// Its driver takes few LUNs, so that a list that claims many costs no more than a list of 16, and
// the cut at the driver's limit is still tried.
DeviceRecord StandInPort() {
  DeviceRecord port;
  port.handle = kStandInHandle;
  port.DeviceDriverProperty.max_luns_per_target = 16;
  return port;
}

// INQUIRY, its pages, REPORT LUNS and READ CAPACITY of one target, in the order discovery asks.
void ScsiReplies(ByteView input) {
  const Answering answering(input);
  const DeviceRecord port = StandInPort();
  TargetRecord target;
  target.TargetAbilityFlags = kTargetHasLunNames;  // so that page 0x83 is asked for too
  RetrieveLunsForTarget(port, target);
  for (LunRecord& lun : target.luns) {
    RetrieveWWULunNumberForLun(port, target, lun);
    RetrieveSerialNumberForTarget(port, target, lun);
  }
  const ScsiNexus nexus(port, target, 0);
  InquiryData inquiry;
  SendInquiry(nexus, inquiry);
  DeviceTypeOf(inquiry);
  ReadCapacity(nexus);
}
const Registration kScsi({"scsi", ScsiReplies, "empty",
                          "RetrieveLunsForTarget RetrieveWWULunNumberForLun "
                          "RetrieveSerialNumberForTarget SendInquiry ReadCapacity"});

void PortDatabase(ByteView input) {
  const Answering answering(input);
  const DeviceRecord port = StandInPort();
  RetrievePortSummaryForDevice(port);
  // A target is listed once, however often the database names it.
  std::set<std::tuple<Wwn, Wwn, PortId>> seen;
  for (const TargetRecord& target : port.targets()) {
    if (!seen.emplace(target.wwnn(), target.wwpn(), target.port_id()).second)
      Broken("a target listed twice");
  }
}
const Registration kPortDatabase({"port_database", PortDatabase, "empty",
                                  "RetrievePortSummaryForDevice"});

void LunQos(ByteView input) {
  const Answering answering(input);
  const DeviceRecord port = StandInPort();
  LunQosData data{};
  data.target = {0x50, 0x06, 0x01, 0x60, 0x3B, 0xA0, 0x00, 0x01};
  const LunQosData asked = data;
  // A failure leaves the record as it was.
  if (CoreGetTargetLunQoSData(port, data) != 0 &&
      ByteView::OfRecord(data) != ByteView::OfRecord(asked))
    Broken("a failed read changed the levels");
}
const Registration kLunQos({"lun_qos", LunQos, "empty", "CoreGetTargetLunQoSData"});

// The replies to LCB, then to an echo by each of the two calls.
void ElsReplies(ByteView input) {
  const Answering answering(input);
  const DeviceRecord port = StandInPort();
  Bytes response;
  CoreELSendLCB(port, {.command = 1, .duration = 5}, response);
  CheckSwitchPortBeaconRetBuffer(port, response);
  const zdm::PortAddress destination{};
  const Bytes request(252, 0xA5);
  Bytes echo(252);
  uint32_t size = 0;
  CoreSendElsEcho(port.handle, 0, destination, request, echo, size);
  CoreGetElsEchoPath(port.handle, 0, destination, request, echo, size);
}
const Registration kEls(
    {"els", ElsReplies, "empty",
     "CoreELSendLCB CheckSwitchPortBeaconRetBuffer CoreSendElsEcho CoreGetElsEchoPath"});

// Pages A0h and A2h of a transceiver, as the reports read them: whole, as the device API gives
// them, or when the first byte is odd, as short as the input.
void TransceiverPages(ByteView pages) {
  Bytes image(zdm::kSfpDataSize);
  ByteWriter(image).Put(0, pages.Clip(0, image.size()));
  const ByteView view = pages.U8(0).value_or(0) & 1 ? pages : ByteView(image);
  PrintSFP(view);
  PrintSFPDMI(view, true);
  CalculateDMIData(view);
  PrintMediaInformation(view, true);
  XML_PrintMediaInformation(view, false);
}
const Registration kTransceiver(
    {"transceiver", TransceiverPages, nullptr,
     "PrintSFP PrintSFPDMI CalculateDMIData PrintMediaInformation XML_PrintMediaInformation"});

// A target's NVMe record, and the host's.
void NvmeRecords(ByteView input) {
  const Answering answering(input);
  const DeviceRecord port = StandInPort();
  TargetRecord target;
  ReadNvmeTargetInfo(port, target);
  DisplayNVMeHostInfo(port, kShowHostNqn | kShowHostId);
}
const Registration kNvme({"nvme", NvmeRecords, "empty", "ReadNvmeTargetInfo DisplayNVMeHostInfo"});

// The sizes that the driver reports for its dumps, the dumps, and an MPI dump saved as a file.
void Dumps(ByteView input) {
  const Answering answering(input);
  const DeviceRecord port = StandInPort();
  Bytes probe(kDumpProbeSize);
  for (const auto ask : {CoreGetDumpDataSize, CoreGetMpiFwDumpSize}) {
    int32_t size = 0;
    const int status = ask(port, probe, size);
    // A dump in hand is never said to be longer than the room it was given.
    if (status == zdm::kOk && (size < 0 || static_cast<size_t>(size) > probe.size()))
      Broken("a dump larger than its buffer");
  }
  Bytes dump(4096);
  CoreGetFirmwareDumpData(port, dump, 0);
  CoreGetFirmwareDumpData(port, dump, kMpiDumpKind);
  const std::string path = ScratchFolder() + "/mpi.dump";
  std::remove(path.c_str());
  CoreGetMpiFwDump(port, path);
}
const Registration kDumps(
    {"dumps", Dumps, "empty",
     "CoreGetDumpDataSize CoreGetMpiFwDumpSize CoreGetFirmwareDumpData CoreGetMpiFwDump"});

// A converged port's DCBX block, raw and decoded, and its FCoE data and versions. The first byte
// picks the report form.
void ConvergedReplies(ByteView input) {
  const bool xml = input.U8(0).value_or(0) & 1;
  const Answering answering(input.Clip(1));
  DeviceRecord port = StandInPort();
  port.DeviceChipProperty.device_id = zdm::pci::kKtr8031;
  output.bXmlOutPut = xml;
  GetCnaDcbxParametersInfo(&port, kDcbxDetails);
  GetCnaDcbxParametersInfo(&port, kDcbxRawData);
  DisplayCNAGeneralInfo(&port);
  output.bXmlOutPut = false;
}
const Registration kConverged({"converged", ConvergedReplies, "empty",
                               "GetCnaDcbxParametersInfo DisplayCNAGeneralInfo"});

// The image status records of both image sets and of both copies of the components. The first
// byte picks the generation. A decision names one of the two sets.
void ImageStatusRecords(ByteView input) {
  constexpr uint16_t kChips[] = {zdm::pci::kKtr2071, zdm::pci::kKtr2281};
  const Answering answering(input.Clip(1));
  DeviceRecord port = StandInPort();
  port.DeviceChipProperty.device_id = kChips[input.U8(0).value_or(0) % std::size(kChips)];
  FlashActiveRegionInfo info;
  if (CoreGetAdapterFlashActiveRegions(port, info) == 0) {
    const ActiveRegionsRecord& active = info.active;
    for (const uint8_t set :
         {active.ActiveGlobalRegions, active.ActiveBoardConfig, active.ActiveVpdNvram,
          active.ActiveNpivConfig01, active.ActiveNpivConfig23, active.ActiveNVMeParameters}) {
      if (set != 0 && set != zdm::kPrimaryActive && set != zdm::kSecondaryActive)
        Broken("an active set that is neither of the two");
    }
  }
  // Each read takes the mask of a record that it read and found valid, or leaves the flag alone.
  const uint32_t signature =
      CoreGetKTRType(port) == kChipFenno ? kFennoImageStatusSignature : kZoltImageStatusSignature;
  for (const auto& [set, region] :
       {std::pair{zdm::kPrimaryActive, zdm::region::kImageStatus},
        std::pair{zdm::kSecondaryActive, zdm::region::kImageStatusSecondary}}) {
    const bool preset = set == zdm::kPrimaryActive;
    bool marked = preset;
    const int status = GetAdapterImageStatusMask(port, set, marked);
    const std::optional<ByteView> record = LastAnswer(region);
    if (status != 0) {
      if (marked != preset) Broken("a failed read of an image status record set its mask");
      continue;
    }
    if (!record || !CoreIsImageStatusRegionValid(*record, signature))
      Broken("a mask was taken from a record that is not valid");
    if (marked != ((record->U8(0).value_or(0) & 1) != 0))
      Broken("the mask is not that of the record read");
  }
}
const Registration kImageStatus(
    {"image_status", ImageStatusRecords, "empty",
     "CoreGetAdapterFlashActiveRegions ReadStatusPair GetAdapterImageStatusMask "
     "GetOptionROMRegionSize getHBAOptionROMInfos IsValidImageStatus "
     "CoreIsImageStatusRegionValid"});

// The events that the driver queues, as the commands' pass shows them and the core's logs them.
void Events(ByteView input) {
  const Answering answering(input);
  DeviceRecord port = StandInPort();
  port.PortControlFlags |= kPortEventsEnabled;
  for (DeviceList* list : {&GetMyDeviceList(), &GetDeviceList()}) {
    list->clear();
    list->push_back(port);
  }
  handleAEN();
  CoreHandleAEN();
  for (DeviceList* list : {&GetMyDeviceList(), &GetDeviceList()}) list->clear();
}
const Registration kEvents({"events", Events, "empty", "handleAEN CoreHandleAEN"});

}  // namespace
}  // namespace kavu::fuzz
