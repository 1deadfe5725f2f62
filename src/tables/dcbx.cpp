#include "tables/dcbx.h"

#include "adapter/flash_regions.h"
#include "adapter/region_restore.h"
#include "command/user_parameters.h"
#include "frame/console.h"
#include "frame/log.h"
#include "frame/settings.h"
#include "frame/status.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "tables/messages.h"
#include "tables/mpi_builders.h"
#include "tables/regions.h"
#include "tables/tables_status.h"
#include "tables/templates.h"
#include "tables/versions.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// The switch is in charge, so the reports show its choices in place of the adapter's.
constexpr char kSwitchDecidesKey[] = "node.cna.dcb.switch.enable";
constexpr char kChangedTableFileName[] = "mpi_update.dat";

struct UserParameter {
  const char* name;
  uint32_t most;
  uint32_t NicMpiParams::*member;
};

constexpr UserParameter kUserParameters[] = {
    {"PortAccessNo", 1, &NicMpiParams::PortAccessNo},
    {"DCBXEnable", 1, &NicMpiParams::DCBXEnable},
    {"SANPriorityCoS", 7, &NicMpiParams::SANPriorityCoS},
    {"FCPriorityCoS", 7, &NicMpiParams::FCPriorityCoS},
    {"PortPauseType", 2, &NicMpiParams::PortPauseType},
    {"PriorityTxtMode", 1, &NicMpiParams::PriorityTxtMode},
    {"SANBandwidthPerc", 100, &NicMpiParams::SANBandwidthPerc},
    {"SANUnusedBwToLAN", 1, &NicMpiParams::SANUnusedBwToLAN},
    {"LANUnusedBwToSAN", 1, &NicMpiParams::LANUnusedBwToSAN},
    {"Willing", 1, &NicMpiParams::Willing},
};

using SectionDecoder = int (*)(const DeviceRecord&, const std::string&, ByteView, NicMpiParams&);

int ReadOwnSection(const DeviceRecord& port, SectionDecoder decode, NicMpiParams& params) {
  const auto access_port = static_cast<uint32_t>(GetPortIndex(port) - 1);
  const auto region = EPortRegionOf(access_port);
  if (!region) return kLayoutEmpty;
  MpiTable table;
  if (const int status = ReadMpiRegion(port, *region, table)) return status;

  std::array<uint8_t, kEPortSectionSize> section{};
  ByteWriter(section).Put(0, table.image.view().Clip(0, section.size()));
  params.PortAccessNo = access_port;
  GetMpiCfgVersionFromBuffer(section, VersionSide::kAdapter);
  const int status = decode ? decode(port, table.template_path, section, params) : 0;
  if (IsSettingOn(kSwitchDecidesKey)) params.PriorityTxtMode = 0;
  return status;
}

Outcome ChangeParameters(const DeviceRecord& port, uint32_t access_port) {
  if (isVirtualPortHBA(port)) return NotOnVirtualPort(port);
  if (!isFCoECNA(port)) return NoSuchTableOn(port, kAdapterUnsupported);
  const std::string model = DisplayModel(port);
  NicMpiParams params;
  if (UpdateUserDataCenterBridgingParams(port, params, access_port) != 0) {
    return Failure(kDcbxParametersRefused,
                   "Error validating data center bridging parameters (HBA instance %u - %s)",
                   port.instance, model.c_str());
  }
  const char* in_force = "";
  const int status = UpdateMpiConfigTableParamsOfHBA(port, params, in_force);
  if (status != 0 && status != kRebootRequired) {
    return WithInForce(Failure(kDcbxSaveFailed,
                               "Unable to save new settings on selected FCoE engine (HBA %u - %s)!",
                               port.instance, model.c_str()),
                       in_force);
  }
  return WithReboot(
      Success(status, "Parameter settings have been saved to the FCoE device (Instance %u - %s).",
              port.instance, model.c_str()),
      status == kRebootRequired);
}

}  // namespace

uint32_t ConvergedPortIndex(const DeviceRecord& port) {
  return FindAdapterInAdapterListByWWN(port.wwpn()) ? GetPortIndex(port) - 1 : 0;
}

int GetMpiConfigTableParams(const DeviceRecord& port, NicMpiParams& params, uint32_t access_port) {
  params.PortAccessNo = access_port;
  MpiTable table;
  if (const int status = ReadMpiTable(port, table)) return status;
  const int status =
      GetDataCenterBridgingParamsFromCNA(port, table.template_path, table.image, params);
  if (IsSettingOn(kSwitchDecidesKey)) {
    params.DCBXEnable = params.Willing = 1;
    params.PriorityTxtMode = 0;
  }
  return status;
}

int GetMpiDataFromCNA(const DeviceRecord& port, NicMpiParams& params) {
  const ChipType chip = port.chip_type();
  SectionDecoder decode = nullptr;
  if (chip == kChip8021) decode = GetR7NDataCenterBridgingParamsFromCNA;
  if (chip == kChip8031 || chip == kChipPavon) decode = GetKesraCNADataCenterBridgingParams;
  return ReadOwnSection(port, decode, params);
}

int GetEPortCfgDataFromHBA(const DeviceRecord& port, NicMpiParams& params) {
  return ReadOwnSection(port, GetR7NDataCenterBridgingParamsFromCNA, params);
}

int SetCNADataCenterBridgingParameters(const DeviceRecord* port, uint32_t access_port) {
  if (port == nullptr) return ReportNoAdapters();
  // A refused value has a status of its own, which must share the document.
  xml::Document document(output.bXmlOutPut);
  document.OmitStatus();
  return Report(ChangeParameters(*port, access_port));
}

int UpdateUserDataCenterBridgingParams(const DeviceRecord& port, NicMpiParams& params,
                                       uint32_t access_port) {
  for (const UserParameter& parameter : kUserParameters) {
    params.*parameter.member = NicMpiParams::kUnchanged;
  }
  UpdateMpiConfigTableParams(params, access_port);
  for (const UserParameter& parameter : kUserParameters) {
    const int value = User_MpiParam_Entry.Value(parameter.name);
    if (value == kNotGiven) continue;
    if (static_cast<uint32_t>(value) > parameter.most) {
      return ReportFailure(kDcbxValueOutOfRange,
                           "Invalid FCoE parameter settings (%s=%d) (HBA %u - %s)!", parameter.name,
                           value, port.instance, DisplayModel(port).c_str());
    }
    params.*parameter.member = value;
  }
  return 0;
}

int UpdateMpiConfigTableParamsOfHBA(const DeviceRecord& port, const NicMpiParams& params,
                                    const char*& in_force) {
  MpiTable table;
  if (const int status = ReadMpiTable(port, table)) return status;
  auto old = Buffer::CopyOf(table.image);
  if (!old) return kNoMemory;
  if (const int status =
          UpdateDataCenterBridgingParamsFromCNA(port, table.template_path, table.image, params)) {
    return status;
  }
  const std::optional<SubsystemIds> ids = NvramSubsystemIds(port);
  if (!ids) return kNvramReadFailed;
  // The record of the change is written first; without it, nothing is.
  if (const int written =
          WriteMpiBufferToFile(table.image, table.template_path, kChangedTableFileName, *ids)) {
    Trace("UpdateMpiConfigTableParamsOfHBA: Unable to write %s (%d)", kChangedTableFileName,
          written);
    return written;
  }
  const CheckedWrite write =
      WriteRegionRestoring(port, zdm::region::kMpiConfig, table.image, *old, [&](ByteView bytes) {
        return AppUpdateOptionRomEx2(port, bytes, zdm::region::kMpiConfig, 0);
      });
  in_force = InForceAfter(write);
  return write.status == zdm::kRebootNeeded ? kRebootRequired : write.status;
}

}  // namespace kavu
