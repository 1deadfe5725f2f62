// The report on everything as XML. The two formats nest a port's block differently.
#include "diag/transceiver/reports.h"
#include "frame/status.h"
#include "frame/terminal.h"
#include "info/all_information.h"
#include "info/flash_versions.h"
#include "info/general_info.h"
#include "info/host_report.h"
#include "info/targets/slow_devices.h"
#include "info/targets/target_report.h"
#include "info/vpd_report.h"
#include "inventory/adapter_list.h"
#include "nvram/boot/messages.h"
#include "nvram/boot/settings.h"
#include "nvram/boot/xml_reports.h"
#include "nvram/parameter_report.h"
#include "persist/binding_report.h"
#include "persist/driver_settings.h"
#include "persist/driver_settings_xml.h"
#include "persist/lun_report.h"
#include "report/lines.h"
#include "report/lun_block.h"
#include "report/port_walk.h"
#include "report/value_text.h"
#include "tables/board/dcbx_tlv.h"
#include "tables/board/fcoe_info.h"
#include "tables/dcbx_report.h"
#include "tables/versions.h"

namespace kavu {
namespace {

// An element that only the second format puts around a section.
[[nodiscard]] std::optional<xml::Tag> Format2Tag(std::string_view name) {
  if (!xml::IsFormat2()) return std::nullopt;
  return std::optional<xml::Tag>(std::in_place, name);
}

void EmitAdapterSections(DeviceRecord& port, SectionReads& reads) {
  {
    const auto information = Format2Tag("Information");
    reads.named = XML_EmitHBAGenInfo(port, xml::kBodyOnly) != kOk;  // its status names the port
  }
  reads.TakeFlashVersions(XML_EmitHbaFlashComponentsVersion(port, xml::kBodyOnly));
  reads.TakeXmlVpd(XML_EmitHbaVPDInfo(port, xml::kBodyOnly));
  const auto parameters = Format2Tag("Parameters");
  if (HBAParamsRecord record; GetHBAParamsInfo(port, record) == kOk) {
    XML_EmitHbaParametersSettingInfo(&port, record, xml::kBodyOnly);
  } else {
    reads.unread = true;
  }
}

// A store that could not be read shows no LUN mask, and the port is named for it.
void EmitTargets(DeviceRecord& port, bool with_lun_masks, SectionReads& reads) {
  const auto target_list = Format2Tag("TargetList");
  for (TargetRecord& target : port.targets()) {
    const xml::TargetElement element(&target);
    XML_EmitPrintSingleTargetInfo(port, target);
    const auto lun_list = Format2Tag("LUNList");
    for (const LunRecord& lun : target.luns) XML_EmitOnlyThisLunInfo(port, target, lun);
    if (with_lun_masks) reads.unread |= !XML_EmitSelectiveLunsThisOneTarget(port, target);
  }
}

// The first format has the LUN masks inside their targets, the second after the bindings.
void EmitStorageSections(DeviceRecord& port, bool persistence, SectionReads& reads) {
  EmitTargets(port, persistence && !xml::IsFormat2(), reads);
  if (!persistence) return;
  XML_EmitTargetPersistBinding(&port, xml::kBodyOnly);
  if (!xml::IsFormat2()) return;
  const xml::Tag masks("SelectiveLUN");
  for (const TargetRecord& target : port.targets()) {
    reads.unread |= !XML_EmitSelectiveLunsThisOneTarget(port, target, false);
  }
}

// Settings that could not be read are left out, and their failure names the port.
void EmitBootSettings(DeviceRecord& port, SectionReads& reads) {
  if (isAdapterSupported(port)) {
    HBAParamsRecord record;
    if (const int status = GetBootDeviceInfo(port, record)) {
      xml::Document(false).Fail(BootSettingsUnreadable(port, status).message);
      reads.named = true;
      return;
    }
    XML_PrintBootDeviceInfo(port, record, xml::kBodyOnly);
  } else {
    const auto outer = Format2Tag("BootDeviceInfo");  // consumers expect it twice over
    XML_PrintBootDeviceUnsupport(port, xml::kBodyOnly);
  }
}

// Settings that could not be read are left out, and their failure is told; its words do not name
// the port.
void EmitDriverSettings(const DeviceRecord& port, SectionReads& reads) {
  const FeatureResult settings = GetFeatures(port.instance);
  if (settings.status != kOk) {
    xml::Document(false).Fail(settings.message);
    reads.unread = true;
    return;
  }
  if (!settings.features.empty()) XML_EmitHBAFeatureList(port, settings.features, xml::kBodyOnly);
}

void EmitTransceiver(DeviceRecord& port, SectionReads& reads) {
  const xml::Tag element("DMI");
  reads.TakeTransceiver(DisplayDMIGenHBA(port));
  reads.TakeTransceiver(DisplayDMIDetailsHBA(port));
}

void EmitMpiTableVersion(const DeviceRecord& port) {
  const xml::Tag element("MPI");
  if (GetMpiCfgVersionFromAdapter(port) == kOk) {
    const MpiCfgVersionRecord* record = GetMpiCfgVersion();
    const std::string version = record ? VersionTriple(record->adapter) : kNotAvailable;
    xml::Line("\t\t<MPIConfigTable Version=\"%s\" />", version.c_str());
  }
  FreeMpiCfgVersion();
}

// A part that could not be read fails the port's block, as in text.
void EmitConvergedSection(DeviceRecord& port, SectionReads& reads) {
  const xml::Tag element("CNAInfo");
  reads.unread |= DisplayCNAGeneralInfo(&port, false, false) != kOk;
  if (port.chip_type() == kChip8001) EmitMpiTableVersion(port);
  reads.unread |= DisplayNicMpiParameters(&port, GetPortIndex(port) - 1,
                                          {.header = false, .footer = false}) != kOk;
  reads.unread |= GetCnaDcbxParametersInfo(&port, 0, false, false) != kOk;
}

}  // namespace

int XML_EmitAllInfo(DeviceRecord* port, bool document) {
  xml::Document frame(document);
  // The host's listing names each port that it could not list; for one port that fails the report,
  // as the walk over all ports does for its own.
  int listed = kOk;
  std::string listing_failures;
  if (document) {
    const xml::StatusGathering gathered;
    listed = XML_EmitSysGenInfo(false);
    listing_failures = gathered.failures();
  }
  if (port != nullptr) {
    if (isFCOeHBA(*port)) return kOk;
    PortFailures failures;
    if (listed != kOk && !listing_failures.empty()) failures.Add(listing_failures);
    int result = XML_EmitAllInfoForThisOneDevice(*port, failures);
    if (result == kOk) result = listed;
    if (const auto unread = UnreadListing(*port, kAllInfoWalk.listing)) {
      failures.Add(*unread);
      if (result == kOk) result = unread->result;
    }
    if (result != kOk) frame.Fail(failures.text());
    return result;
  }
  // One status: the failures of the ports' sections, then those of the walk, which name them.
  PortFailures failures;
  const WalkResult walked = WalkReportPorts(kAllInfoWalk, [&](DeviceRecord& each) {
    return XML_EmitAllInfoForThisOneDevice(each, failures);
  });
  if (walked.result != kOk) frame.Fail(WithFailures(failures.text(), walked));
  return walked.result;
}

int XML_EmitAllInfoForThisOneDevice(DeviceRecord& port, PortFailures& failures) {
  const bool persistence = HasPersistenceSections(port);
  SectionReads reads;
  std::string gathered_failures;
  {
    const xml::StatusGathering gathered;
    const xml::AdapterElement adapter(port, xml::AdapterStyle::kSpaced);
    EmitAdapterSections(port, reads);
    EmitStorageSections(port, persistence, reads);
    EmitBootSettings(port, reads);
    if (persistence) EmitDriverSettings(port, reads);
    EmitTransceiver(port, reads);
    if (xml::IsFormat2()) {
      EmitCongestedTargets(port);
    } else {
      if (isFCoECNA(port)) EmitConvergedSection(port, reads);
      RestoreEcho();
    }
    gathered_failures = gathered.failures();
  }
  if (!reads.unread && !reads.named) return kOk;
  if (!gathered_failures.empty()) failures.Add(gathered_failures);
  reads.End(port);
  return reads.named ? kDeviceCallFailed : kOk;
}

}  // namespace kavu
