#include "info/all_information.h"

#include "adapter/flash_status.h"
#include "command/unread_reads.h"
#include "diag/monitors/congestion_profile.h"
#include "diag/monitors/monitor_status.h"
#include "diag/transceiver/reports.h"
#include "diag/transceiver/transceiver_status.h"
#include "frame/clock.h"
#include "frame/console.h"
#include "frame/status.h"
#include "frame/version.h"
#include "info/flash_versions.h"
#include "info/general_info.h"
#include "info/host_report.h"
#include "info/port_congestion.h"
#include "info/targets/slow_devices.h"
#include "info/targets/target_report.h"
#include "info/vpd_report.h"
#include "inventory/capabilities.h"
#include "inventory/device_list.h"
#include "inventory/targets.h"
#include "nvram/boot/boot_status.h"
#include "nvram/boot/reports.h"
#include "nvram/parameter_report.h"
#include "persist/binding_report.h"
#include "persist/driver_settings.h"
#include "persist/lun_report.h"
#include "persist/target_items.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/lun_block.h"
#include "report/port_walk.h"
#include "report/target_text.h"
#include "tables/board/dcbx_tlv.h"
#include "tables/board/fcoe_info.h"
#include "tables/dcbx_report.h"
#include "tables/versions.h"
#include "tolva/general_info.h"
#include "tolva/logs.h"
#include "tolva/parameter_report.h"
#include "tolva/statistics.h"

namespace kavu {
namespace {

constexpr size_t kLunRuleWidth = 35;
constexpr int kEngineChipPorts[] = {0, 1};
constexpr int kEngineLogs[] = {8, 9};

// Returns the time that it has printed.
std::time_t PrintStartTime() {
  const std::time_t now = CurrentTime();
  vumoPrint("Time and date:\t\t\t%s", FixedTimeText(now).c_str());
  return now;
}

void PrintTitle(const char* title) {
  PrintRule();
  vumoPrint("\n%s\n", title);
}

void PrintRuledTitle(const char* title) {
  PrintTitle(title);
  PrintRule();
}

void PrintAdapterSections(DeviceRecord& port, SectionReads& reads) {
  PrintRuledTitle("HBA General Information");
  reads.named |= PrintHBAGenInfos(port) != kOk;  // which names the port
  PrintRuledTitle("HBA Flash Conponent Information ");
  reads.TakeFlashVersions(DisplayAdapterFlashComponentsVersion(port));
  PrintRuledTitle("HBA VPD Information");
  reads.TakeVpd(GetHBAVPDData(port));
  if (isKTR2431(port)) return;
  PrintRuledTitle("HBA Parameters Information");
  if (HBAParamsRecord record; GetHBAParamsInfo(port, record) == kOk) {
    PrintHBAParamsInfo(port, record);
  } else {
    reads.unread = true;
  }
}

// Marks the targets for which the store has no binding.
void MarkUnboundTargets(const DeviceRecord& port) {
  const bool by_port_name = BindsByPortName(port);
  GetPersistentDeviceListSpecificHBA(&port, false);
  PrintPersistentDeviceList();
  for (TargetRecord& target : port.targets()) {
    target.Unbound = FindPersistentDevice(ItemOf(target), by_port_name) == nullptr;
  }
}

void PrintTargetsWithLuns(DeviceRecord& port) {
  if (port.targets().empty()) Report(NoTargetsOn(port));
  for (TargetRecord& target : port.targets()) {
    PrintHBAHeader(port);
    RefreshTargetProperty(port, target);
    PrintSingleTargetInformation(port, target);
    for (const LunRecord& lun : target.luns) {
      PrintRule(kLunRuleWidth);
      vumoPrint("LUN %d", lun.LunID);
      PrintRule(kLunRuleWidth);
      DisplayLunList(port, target, lun);
    }
  }
}

void PrintStorageSections(DeviceRecord& port, SectionReads& reads) {
  const bool persistence = HasPersistenceSections(port);
  if (persistence) {
    MarkUnboundTargets(port);
    PrintRuledTitle("Driver Settings Information ");
    reads.unread |= GetHBAFeatureList(&port) != kOk;  // which says why, but not of which port
  }
  PrintRuledTitle("Targets/LUNs Information");
  PrintTargetsWithLuns(port);
  if (persistence) {
    PrintTitle("Target Persistent Binding Information");
    DisplayTargetPersistBinding(&port);
    PrintTitle("Selective LUN Mapping Information");
    // A store that could not be read shows no mask; the port is named for it.
    for (const TargetRecord& target : port.targets()) {
      reads.unread |= !DisplaySelectiveLunsThisOneTarget(port, target);
    }
  }
  FreePersistentDeviceList();
}

void PrintMpiTableVersion(const DeviceRecord& port) {
  constexpr char kLabel[] = "MPI Config TableVersion";
  if (GetMpiCfgVersionFromAdapter(port) == kOk) {
    if (const MpiCfgVersionRecord* version = GetMpiCfgVersion()) {
      PrintFormattedField(kLabel, "v%02d.%02d", version->adapter[0], version->adapter[1]);
    } else {
      PrintField(kLabel, kNotAvailable);
    }
  }
  FreeMpiCfgVersion();
}

// Each part that could not be read says so, naming the port.
void PrintConvergedSection(DeviceRecord& port, SectionReads& reads) {
  PrintRuledTitle("CNA FCoE Information ");
  reads.named |= DisplayCNAGeneralInfo(&port, false, false) != kOk;
  if (port.chip_type() == kChip8001) PrintMpiTableVersion(port);
  reads.named |= DisplayNicMpiParameters(&port, GetPortIndex(port) - 1,
                                         {.header = false, .footer = false}) != kOk;
  reads.named |= GetCnaDcbxParametersInfo(&port, 0, false, false) != kOk;
}

// The profiles of the card's ports, each of which names a port whose profile could not be read.
// The status of the port and of its devices name it when a read failed; any other refusal is a
// state of the port.
void PrintCongestionSections(DeviceRecord& port, SectionReads& reads) {
  PrintTitle("ZEFN Configuration");
  reads.unread |= DisplayAdapterSANCongMgmtOption(port, true) == kProfileReadFailed;
  PrintTitle("ZEFN Status - HBA port");
  reads.named |= DisplayAdapterSanCongMgmtStatus(port) == kDeviceCallFailed;
  PrintTitle("ZEFN Status - Storage Devices");
  reads.named |= ListAdapterSanCongMgmtSlowDevices(port) == kDeviceCallFailed;
}

// Only this form has the version banner, and in text a block for an FCoE function.
int ReportNamedPort(DeviceRecord* port) {
  if (port == nullptr) return kAdapterNotFound;
  if (output.bXmlOutPut) return XML_EmitAllInfo(port);
  DisplayVersion();
  const int listed = DisplayHostAndAdapters();
  const int shown = AllInfoForThisOneDevice(*port);
  const int ended = EndListing(UnreadListing(*port, kAllInfoWalk.listing), shown);
  return ended != kOk ? ended : listed;  // the listing has named each port that it left out
}

}  // namespace

void SectionReads::End(const DeviceRecord& port) const {
  if (unread && !named) NotePortUnread(port.instance);
}

void SectionReads::TakeTransceiver(int result) { unread |= result == kSfpReadFailed; }

void SectionReads::TakeFlashVersions(int result) {
  unread |= result != kOk && result != kLayoutEmpty;
}

void SectionReads::TakeVpd(int result) { unread |= result == kVpdUnavailable; }

void SectionReads::TakeXmlVpd(int result) { unread |= result == kVpdInvalid; }

int DisplayAllInformation() {
  if (GetMyDeviceList().empty()) return ReportNoAdapters();
  return output.bXmlOutPut ? XML_EmitAllInfo(nullptr) : AllInfo(nullptr);
}

int DisplayAllInformationByDevWWPN(const Wwn& port_name) {
  return ReportNamedPort(FindPortOrReport(port_name));
}

int DisplayAllInformationByDevNum(uint32_t instance) {
  return ReportNamedPort(FindPortOrReport(instance));
}

int AllInfo(DeviceRecord* port) {
  const int listed = DisplayHostAndAdapters();
  if (port != nullptr) {
    if (isFCOeHBA(*port)) return kOk;
    const int shown = AllInfoForThisOneDevice(*port);
    const int ended = EndListing(UnreadListing(*port, kAllInfoWalk.listing), shown);
    return ended != kOk ? ended : listed;
  }
  // The host listing has named each port that could not be read, and failed for it: the blocks
  // pass over those ports rather than name them again.
  PortWalk walk = kAllInfoWalk;
  walk.unread_named = true;
  walk.pause = true;
  const int shown = WalkReportPorts(walk, AllInfoForThisOneDevice).result;
  return shown != kOk ? shown : listed;
}

int AllInfoForThisOneDevice(DeviceRecord& port) {
  const std::time_t start = PrintStartTime();
  SectionReads reads;
  PrintAdapterSections(port, reads);
  PrintStorageSections(port, reads);
  // A port without boot settings to show is in a state; one whose settings could not be read is
  // named by the view.
  const int boot = ViewSingleAdapterBootDevices(port);
  reads.named |= boot != kOk && boot != kAdapterUnsupported && boot != kNoRomBios;
  reads.TakeTransceiver(DisplayDMIGenHBA(port));
  reads.TakeTransceiver(DisplayDMIDetailsHBA(port));
  if (isFCoECNA(port)) PrintConvergedSection(port, reads);
  PrintCongestionSections(port, reads);
  vumoPrint("Elapsed Time: %ld seconds...", CurrentTime() - start);
  reads.End(port);
  return reads.named ? kDeviceCallFailed : kOk;
}

void AllInfoForThisFCoEDevice(const DeviceRecord& engine) {
  const std::time_t start = PrintStartTime();
  PrintRuledTitle("FCoE General Information");
  DisplayTolvaGeneralInfo(&engine);
  PrintRuledTitle("FCoE Parameters Settings");
  for (const int chip_port : kEngineChipPorts) DisplayTolvaParameters(&engine, chip_port);
  PrintRuledTitle("FCoE Network Interface Stats");
  for (const int chip_port : kEngineChipPorts) GetTolvaStatisticsNSL(&engine, chip_port);
  PrintRuledTitle("FCoE Log");
  for (const int log : kEngineLogs) DisplayTolvaLogDataPerLogID(&engine, log);
  vumoPrint("Finish in %ld second(s)...", CurrentTime() - start);
}

bool HasPersistenceSections(const DeviceRecord& port) {
  const auto has = [&](const char* word) { return isCurrDriverType(port, word); };
  return !(has("ioctl") && (has("-k") || has(".k")) && (has("-vm") || has("vmw")));
}

}  // namespace kavu
