/*
 * Translates between the boot fields of HBAParamsRecord and a port's NVRAM image. One table,
 * kSwitches, drives reading, tracing and both kinds of write: each row ties a record member to an
 * NVRAM variable and says on which ports each operation touches it. Boot devices are handled
 * apart, because old chips on an EFI host store their names differently. Writers edit a private
 * copy of the current image, so a failed edit leaves the port's copy as it was. A record should
 * therefore be filled by GetBootDeviceInfo before it is changed and written.
 */
#include "nvram/boot/settings.h"

#include "frame/host_type.h"
#include "frame/log.h"
#include "frame/text.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/targets.h"
#include "nvram/boot/boot_status.h"
#include "nvram/chip_set.h"
#include "nvram/image.h"
#include "nvram/store.h"
#include "report/value_text.h"
#include "zdm/status.h"

namespace kavu {
namespace {

using namespace zdm::variable;
using Record = HBAParamsRecord;

using Condition = bool (*)(const DeviceRecord& port);
bool Always(const DeviceRecord&) { return true; }
bool Never(const DeviceRecord&) { return false; }
bool OnBiosHost(const DeviceRecord&) { return !g_bIsIA64Host; }
// True for any chip that is not in the set of those up to 2 Gb, so a chip type new to the program
// counts as newer.
bool From4Gb(const DeviceRecord& port) { return !kChipsUpTo2Gb.Has(port); }
bool WithFabricLun(const DeviceRecord& port) {
  return !g_bIsIA64Host && HasFabricAssignedBootLun(port);
}

// A boot switch, and the ports on which the reader and each writer touches it.
struct BootSwitch {
  // Used only in the trace.
  const char* name;
  ParameterMember member;
  uint32_t variable;
  // Also governs the trace, so a member that the reader did not fill is not shown there.
  Condition read;
  // May be narrower than `read`: ForceWorldLogin is read on every port but written only from 4 Gb
  // on. On an older chip the image keeps the value it had.
  Condition write;
  // Used by WithNVMeBootSwitches. Never in this column means that NVMe setup leaves the switch as
  // it is in the current copy, as it does with EnableSelectableBoot.
  Condition nvme_write;
};

// clang-format off
constexpr BootSwitch kSwitches[] = {
    {"NVMeEnable", &Record::NVMeEnable, kEnableNvme, OnBiosHost, OnBiosHost, Always},
    {"DisableBIOS", &Record::DisableBIOS, kDisableBios, OnBiosHost, OnBiosHost, Always},
    {"EnableSelectiveLogin", &Record::EnableSelectiveLogin, kEnableSelectiveLogin,
     Always, Always, Always},
    {"EnableSelectiveLUN", &Record::EnableSelectiveLUN, kEnableSelectiveLun,
     Always, Always, Always},
    {"EnableAltBootDevice", &Record::EnableAltBootDevice, kEnableAltBootDevice,
     Always, Always, Never},
    {"EnableBootOrderList", &Record::EnableBootOrderList, kEnableBootOrderList,
     Always, Always, Always},
    {"ForceWorldLogin", &Record::ForceWorldLogin, kForceWorldLogin, Always, From4Gb, From4Gb},
    {"EnableSelectableBoot", &Record::EnableSelectableBoot, kEnableSelectableBoot,
     OnBiosHost, OnBiosHost, Never},
    {"EnableFabricAssignBootLun", &Record::EnableFabricAssignBootLun, kEnableFabricAssignedBootLun,
     WithFabricLun, WithFabricLun, Always},
};
// clang-format on

size_t StoredSlots() { return g_bIsIA64Host ? 1 : kBootSlotVariables.size(); }

// The EFI code of the old chips keeps the target's node name where the port name usually is.
bool StoresNodeName(const DeviceRecord& port) { return g_bIsIA64Host && kChipsUpTo2Gb.Has(port); }

// False when a variable could not be read.
bool ReadBootDevices(const DeviceRecord& port, ByteView image, Record& record) {
  // On an EFI host only slot 0 is filled; the record's other slots keep what they held before the
  // call.
  for (size_t slot = 0; slot < StoredSlots(); ++slot) {
    const std::optional<BootSlot> device = GetBootSlot(port, image, slot);
    if (!device) return false;
    record.BootSlots[slot] = *device;
  }
  // A reference into the record, so assigning to it below changes slot 0 itself.
  Wwn& primary = record.BootSlots[0].port_name;
  if (StoresNodeName(port)) {
    const std::optional<Wwn> port_name = GetNvramName(port, image, kEfiBootPortName);
    if (!port_name) return false;
    // Slot 0 has just been filled with what is really the node name. It must be moved out before
    // the next line puts the port name in its place.
    record.BootNodeName = primary;
    primary = *port_name;
  } else {
    // The image has no node name in this layout, so it is looked up among the port's targets by
    // port name. A device that is not in the list gets an all-zero node name.
    const TargetRecord* target = FindTargetInTargetListByWWPN(port, primary);
    record.BootNodeName = target ? target->wwnn() : Wwn{};
  }
  return true;
}

// The current copy, with the switches of one column written over it.
zdm::Status WithSwitches(const DeviceRecord& port, const Record& record,
                         Condition BootSwitch::*column, NvramCopy& image) {
  // Starting from the current copy carries over every variable that is not edited here.
  image = port.CurrentNvram;
  if (const zdm::Status status = SetNvramVariable(port, image, kModified, 1)) return status;
  for (const BootSwitch& field : kSwitches) {
    // `column` is one of the table's conditions, chosen by the caller. A skipped switch keeps the
    // value from the current copy, whatever the record says.
    if (!(field.*column)(port)) continue;
    if (const zdm::Status status =
            SetNvramVariable(port, image, field.variable, record.*field.member)) {
      return status;
    }
  }
  return zdm::kOk;
}

// The boot devices of the record written over `image`.
zdm::Status WithBootDevices(const DeviceRecord& port, const Record& record, NvramCopy& image) {
  // Slots beyond StoredSlots() are not touched, so an EFI host leaves the alternates in the image
  // as they were.
  for (size_t slot = 0; slot < StoredSlots(); ++slot) {
    if (const zdm::Status status = SetBootSlot(port, image, slot, record.BootSlots[slot]))
      return status;
  }
  if (!StoresNodeName(port)) return zdm::kOk;
  // The reverse of ReadBootDevices: the node name goes where other chips keep the port name, and
  // the port name goes to the EFI variable. This has to follow the loop, which has written slot 0
  // with the port name.
  if (const zdm::Status status = SetNvramName(port, image, kBootPortName, record.BootNodeName))
    return status;
  return SetNvramName(port, image, kEfiBootPortName, record.BootSlots[0].port_name);
}

}  // namespace

bool HasFabricAssignedBootLun(const DeviceRecord& port) {
  return !isMezzHBA(port) && !isBrocadeFeatureUnSupportedAdapters(port);
}

int GetBootDeviceInfo(DeviceRecord& port, HBAParamsRecord& record, NvramSet which) {
  const bool saved = which == NvramSet::kSaved;
  // A reference to the port's own copy, so the read renews what later reports and writes of this
  // port start from.
  NvramCopy& image = saved ? port.SavedNvram : port.CurrentNvram;
  const int status = ReadNvram(port, image, saved ? zdm::kNvramSaved : zdm::kNvramCurrent);
  // Only a successful read is marked. After a failure the code below still decodes, but from the
  // older content of the copy.
  if (status == zdm::kOk) MarkNvramRead(port, image);
  for (const BootSwitch& field : kSwitches) {
    if (!field.read(port)) continue;
    const std::optional<uint32_t> value = GetNvramVariable(port, image, field.variable);
    if (!value) return kNvramReadFailed;
    record.*field.member = *value;
  }
  if (!ReadBootDevices(port, image, record)) return kNvramReadFailed;
  PrintStructBootParamsInfo(port, record);
  return status;
}

int GetAdapterBootDeviceInfo(DeviceRecord& port, HBAParamsRecord& record) {
  if (!isAdapterSupported(port)) return kAdapterUnsupported;
  if (GetBootDeviceInfo(port, record) == kOk) return kOk;
  Trace("Unable to retrieve HBA parameters of HBA WWPN %s!", ColonHex(port.wwpn()).c_str());
  // Both a failed read and an undecodable variable end here, so 81 from GetBootDeviceInfo becomes
  // 90.
  return kBootSettingsUnreadable;
}

void PrintStructBootParamsInfo(const DeviceRecord& port, const HBAParamsRecord& record) {
  for (const BootSwitch& field : kSwitches) {
    if (!field.read(port)) continue;
    Trace("PrintStructBootParamsInfo: %s=%s", field.name, EnabledText(record.*field.member != 0));
  }
  for (size_t slot = 0; slot < StoredSlots(); ++slot) {
    const auto& [name, lun] = record.BootSlots[slot];
    Trace("PrintStructBootParamsInfo: Drive %zu=%s LUN=%d", slot, ColonHex(name).c_str(), lun);
  }
}

int SetBootDeviceInfo(DeviceRecord& port, const HBAParamsRecord& record) {
  std::string in_force;
  // For callers with no use for the sentence about the image in force; it is dropped here.
  return SetBootDeviceInfo(port, record, in_force);
}

int SetBootDeviceInfo(DeviceRecord& port, const HBAParamsRecord& record, const char*& in_force) {
  std::string said;
  const int status = SetBootDeviceInfo(port, record, said);
  in_force = KeptText(std::move(said));
  return status;
}

int SetBootDeviceInfo(DeviceRecord& port, const HBAParamsRecord& record, std::string& in_force) {
  // The new image is built from the current copy, so this check has to precede any edit.
  if (const int refusal = RequireNvramToEdit(__func__, port)) return refusal;
  NvramCopy image;
  // The edits go to the local `image`. If one fails, the return leaves both the port's copy and
  // the adapter unchanged, and `in_force` as the caller passed it.
  if (const zdm::Status status = WithSwitches(port, record, &BootSwitch::write, image))
    return status;
  if (const zdm::Status status = WithBootDevices(port, record, image)) return status;
  const NvramUpdate update = UpdateNvramImage(port, image, Preserve::kIdentity, true);
  in_force = update.in_force.Text();
  return update.result;
}

// Only builds the image. Boot devices are not written into it, and storing it is left to the
// caller.
zdm::Status WithNVMeBootSwitches(const DeviceRecord& port, const HBAParamsRecord& record,
                                 NvramCopy& image) {
  return WithSwitches(port, record, &BootSwitch::nvme_write, image);
}

}  // namespace kavu
