#include "nvram/fcf_vlan.h"

#include "adapter/verified_write.h"
#include "frame/console.h"
#include "nvram/image.h"
#include "nvram/messages.h"
#include "nvram/nvram_status.h"
#include "nvram/store.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr int kFcfLabelWidth = 36;

bool HasFcfSettings(const DeviceRecord& port) {
  return isKesraCNA(port) || isPavonHBA(port) || isR7NHBA(port);
}

int PutSelection(ByteWriter image, uint32_t enable) {
  if (enable > 1) return kInvalidNvramOption;
  const uint8_t others = *image.U8(kNvramFcfSelection) & ~kFcfSelectionEnabled;
  image.PutU8(kNvramFcfSelection, enable ? others | kFcfSelectionEnabled : others);
  return kOk;
}

int PutVlanId(ByteWriter image, uint16_t vlan_id) {
  image.PutU16(kNvramFcfVlanId, vlan_id);
  return kOk;
}

int PutUserSettings(ByteWriter image) {
  FcfVlanOption settings;
  const bool given = PopulateUserPrimFCFVLANIdConfig(image, settings) == 0;
  InitUserFcFParamConfig();
  if (!given) return kFcfVlanNotApplied;
  PutVlanId(image, settings.vlan_id);
  return PutSelection(image, settings.selection_enable);
}

Rows FcfRows(const FcfVlanOption& settings) {
  return {
      {"Primary FCF VLAN ID", "PrimaryVLANId", std::to_string(settings.vlan_id)},
      {"Primary FCF VLAN ID Selection Enable", "PrimaryVLANIdSelectionEnable",
       std::to_string(settings.selection_enable)},
  };
}

}  // namespace

int getFCFPrimVLANConfig(const DeviceRecord& port, FcfVlanOption& settings) {
  if (!HasFcfSettings(port)) return kChipUnsupported;
  NvramCopy image;
  if (const zdm::Status status = ReadNvram(port, image)) {
    CoreTrace("getFCFPrimVLANConfig: Error=0x%x (%s)", status, ZDGetErrorString(status));
    return kAdapterNotFound;
  }
  settings.selection_enable = (image[kNvramFcfSelection] & kFcfSelectionEnabled) != 0;
  settings.vlan_id = *ByteView(image).U16(kNvramFcfVlanId);
  return kOk;
}

bool isVLANIDSelectableEnabled(const DeviceRecord& port) {
  FcfVlanOption settings;
  return isKesraCNA(port) && getFCFPrimVLANConfig(port, settings) == kOk &&
         settings.selection_enable != 0;
}

int setVLANIDSelectableEnable(DeviceRecord& port, uint8_t enable) {
  if (!HasFcfSettings(port)) return kAdapterNotFound;
  return ChangeNvram(__func__, port, [=](ByteWriter image) { return PutSelection(image, enable); });
}

int setFCoEVLANID(DeviceRecord& port, uint16_t vlan_id) {
  if (!HasFcfSettings(port)) return kAdapterNotFound;
  return ChangeNvram(__func__, port, [=](ByteWriter image) { return PutVlanId(image, vlan_id); });
}

int DisplayFCFPrimaryVLanIdSettings(DeviceRecord& port) {
  if (isVirtualPortHBA(port)) return Report(NotOnVirtualPort(port));
  if (!isFCoECNA(port)) {
    return ReportFailure(kAdapterUnsupported, "HBA %u (%s) is not a Converged Network adapter!",
                         port.instance, port.model().c_str());
  }
  FcfVlanOption settings;
  if (getFCFPrimVLANConfig(port, settings) != kOk) {
    return ReportFailure(kFcfVlanUnreadable,
                         "Unable to retrieve FCF VLAN ID settings of HBA %u (%s)!", port.instance,
                         port.model().c_str());
  }
  if (output.bXmlOutPut)
    return XML_DisplayFCFPrimaryVLanIdSettings(port, settings, xml::kWholeDocument);
  PrintHBAHeader(port);
  PrintRows(FcfRows(settings), kFcfLabelWidth);
  PrintRule();
  return kOk;
}

int XML_DisplayFCFPrimaryVLanIdSettings(const DeviceRecord& port, const FcfVlanOption& settings,
                                        xml::Framing framing) {
  const xml::PortDocument document(&port, framing);
  const xml::Tag fcf("FCF");
  EmitLeaves("", FcfRows(settings));
  return kOk;
}

int SetFCFPrimaryVLanIdSettings(DeviceRecord& port) {
  if (!HasFcfSettings(port)) {
    return ReportFailure(kAdapterUnsupported, "Option is unsupported with HBA %u (%s)!",
                         port.instance, port.model().c_str());
  }
  std::string in_force;
  switch (ChangeNvram(__func__, port, PutUserSettings, in_force)) {
    case kOk:
      return Report(ParametersSaved(port));
    case kNvramReadFailed:
      return Report(NvramUnreadable(port));
    case kNvramImageInvalid:
      return Report(NvramSignatureInvalid(port));
    case kWrittenNotVerified:
      return Report(ParametersNotVerified(port, kFcfVlanNotApplied));
    case kFcfVlanNotApplied:
      return ReportFailure(kFcfVlanNotApplied, "No configuration change!");
    default:
      return Report(WithInForce(
          Failure(kFcfVlanNotApplied, "Unable to apply new settings to selected HBA %u (%s)!",
                  port.instance, port.model().c_str()),
          in_force));
  }
}

}  // namespace kavu
