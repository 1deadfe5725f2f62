#include "vport/npiv/creation.h"

#include <algorithm>

#include "frame/console.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/scope_guard.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/nvram_copies.h"
#include "inventory/virtual_ports.h"
#include "report/outcome.h"
#include "vport/npiv/deletion.h"
#include "vport/npiv/names.h"
#include "vport/npiv/request.h"
#include "vport/npiv/selection.h"
#include "vport/qos/port_queries.h"
#include "vport/qos/settings.h"
#include "vport/vport_status.h"
#include "zdm/status.h"
#include "zdm/vports.h"

namespace kavu {
namespace {

constexpr uint32_t kNoCreateOptions = 0;
constexpr uint16_t kNpivChipClass = 2;

// Until the next discovery the port goes by its parent's instance, handle and address.
void InheritIdentity(const DeviceRecord& port, AdapterEntry& entry) {
  entry.Instance = port.instance;
  entry.Handle = port.handle;
  entry.BeaconState = port.BeaconControl.state;
  entry.EnableStatus = 1;
  entry.ChipClass = kNpivChipClass;
  entry.SSVID = port.ssvid();
  entry.SSDID = port.ssdid();
  entry.DeviceId = port.device_id();
  entry.ChipRevision = GetAdapterChipRevision(port);
  ByteWriter(entry.PortId).Put(0, port.port_id());
  SetFieldText(entry.Model, DisplayModel(port));
  SetFieldText(entry.SerialNumber, GetSerialNo(port));
  SetFieldText(entry.Description, GetAdapterDescription(port));
}

void TraceSubsystemIds(const DeviceRecord& port) {
  const auto read = [&](uint32_t variable) {
    return CurrentNvramVariable(port, variable).value_or(0) & UINT16_MAX;
  };
  Trace("AddNewvPortToAdapterList: SSVID=0x%x SSDID=0x%x", read(zdm::variable::kSubsystemVendorId),
        read(zdm::variable::kSubsystemDeviceId));
}

// After a creation that failed: whether the adapter holds the port of that name, whose id `vport`
// then takes.
Held VportHeld(const DeviceRecord& port, RemoteHBAVirtualPortInfo& vport) {
  const ListedVport listed = FindListedVport(port, vport.wwpn);
  if (listed.vport_id) vport.vport_id = *listed.vport_id;
  return HeldByReadBack(listed.read ? std::optional(listed.vport_id.has_value()) : std::nullopt);
}

// The ports that a batch made, by name, which it takes back when one of them was not made.
using MadeVports = std::vector<Wwn>;

// Creates the one port of the request and reports on it; in a batch (`made`) its QoS setting is
// stored once all are made, and a port that the adapter holds after a refusal is kept with them.
int CreateOne(const DeviceRecord& port, MadeVports* made) {
  if (const int refusal = NeedsVportChip(port)) return refusal;
  const std::string model = DisplayModel(port);
  RemoteHBAVirtualPortInfo vport{.instance = port.instance};
  const int naming = GenerateVPortWWN(port, vport.wwpn);
  const std::string name = ColonHex(vport.wwpn);
  if (naming != 0) {
    return ReportFailure(naming, "Duplicate vPort WWPN %s (HBA %u - %s)!", name.c_str(),
                         port.instance, model.c_str());
  }
  vport.wwnn = vport.wwpn;

  SetUpdateQoSListStatus(false);
  const ScopeGuard resume_updates([] { SetUpdateQoSListStatus(true); });
  Held held = Held::kUnsaid;
  const int created = CreateVirtualPortAdapter(vport, held);
  if (created == kVportCreatedUnread && held == Held::kUnknown) {
    // It may exist, but what the adapter made of it is unknown, so nothing is recorded of it.
    return ReportFailure(kVportCreateFailed,
                         "vPort %s of HBA %u was created, but it could not be read back! %s",
                         name.c_str(), port.instance, HeldText(held));
  }
  if (created != 0) {
    // A batch takes back the port that the adapter holds all the same; alone, what the adapter
    // holds is said, but not recorded: the next discovery finds what it holds.
    const bool kept = made && held == Held::kNewInForce && created != kVportCreatedUnread &&
                      AddNewvPortToAdapterList(port, vport, false) == 0;
    if (kept) made->push_back(vport.wwpn);
    return Report(
        WithInForce(Failure(kVportCreateFailed, "Unable to create vPort %s of HBA %u (%s)!",
                            name.c_str(), port.instance, model.c_str()),
                    kept ? "" : HeldText(held)));
  }
  // A port already listed is left as it is.
  const int listed = AddNewvPortToAdapterList(port, vport, !made);
  if (listed > 0) {
    return ReportFailure(listed,
                         "vPort %s of HBA %u was created, but its QoS setting could not be stored!",
                         name.c_str(), port.instance);
  }
  if (made && listed == 0) made->push_back(vport.wwpn);
  return ReportSuccess(0, "New vPort %s of HBA %u was created successfully", name.c_str(),
                       port.instance);
}

// After a port of the batch was not made, the ports made before it are deleted again, the last
// first, and each says what then holds.
void TakeBack(const DeviceRecord& port, const MadeVports& made) {
  for (auto wwpn = made.rbegin(); wwpn != made.rend(); ++wwpn) {
    if (const AdapterEntry* entry = FindAdapterInAdapterListByWWN(*wwpn)) {
      Report(DeleteListedVport(port, *entry));
    }
  }
}

// Stores the QoS setting of each port that the batch made, as a port made alone has it.
int RecordQoS(const DeviceRecord& port, const MadeVports& made) {
  for (const Wwn& wwpn : made) {
    const AdapterEntry* entry = FindAdapterInAdapterListByWWN(wwpn);
    if (const int result = entry ? SetQoSEnableState(*entry, true) : kVportCreateFailed) {
      return ReportFailure(
          result, "vPort %s of HBA %u was created, but its QoS setting could not be stored!",
          ColonHex(wwpn).c_str(), port.instance);
    }
  }
  return 0;
}

// A batch is one change: it stops at the first port that was not made and takes back those it
// made, so that the port keeps the virtual ports it had; their QoS settings are stored once all
// are made. One document with one status tells all ports.
// With `tally`, a name that is not valid is passed over after it was said, as the menu does.
int CreateBatch(const DeviceRecord& port, int count, BatchTally* tally = nullptr) {
  xml::GatheredDocument document(output.bXmlOutPut);
  MadeVports made;
  for (const int byte : Filled(GetVPortWWNArray(), count)) {
    if (byte == kFreeNameSlot) {
      RecordQoS(port, made);
      return document.End(kVportRequestFailed);
    }
    int result = RequestNameByte(byte);
    if (tally) {
      tally->last_named = result == 0;
      if (result != 0) {
        tally->say_invalid_name();
        continue;
      }
    }
    if (result == 0) result = CreateOne(port, &made);
    if (tally) tally->made = static_cast<int>(made.size());
    if (result != 0) {
      TakeBack(port, made);
      return document.End(result);
    }
  }
  return document.End(RecordQoS(port, made));
}

}  // namespace

int CreateVirtualPortAdapter(RemoteHBAVirtualPortInfo& vport, Held& held) {
  held = Held::kUnsaid;
  const DeviceRecord* port = FindDeviceInDeviceListByDeviceNumber(vport.instance);
  if (!port) return kVportCreateFailed;
  const zdm::Status status = ZDCreateVport(port->handle, vport.wwnn.data(), vport.wwpn.data(),
                                           kNoCreateOptions, &vport.vport_id);
  if (status != zdm::kOk) {
    CoreLogMessage(kLogError,
                   "CreateVirtualPortAdapter: Error creating VPort from physical port instance %d "
                   "- %s (0x%x - %s)!",
                   port->instance, port->model().c_str(), status, ZDGetErrorString(status));
    // A refused creation may have made the port all the same.
    held = VportHeld(*port, vport);
    return status;
  }
  const auto listed = FindVPortByVPortID(vport.instance, vport.vport_id);
  if (!listed) {
    // A port that cannot be read back is taken away again, so that no half-made one is left.
    const zdm::Status undone = ZDDeleteVport(port->handle, vport.vport_id);
    Trace("CreateVirtualPortAdapter: VPort %u cannot be read back; deleting it gives 0x%x",
          vport.vport_id, undone);
    // Taken away, nothing of it is left; a refused delete is followed by a read.
    held = undone == zdm::kOk ? Held::kPreviousKept : VportHeld(*port, vport);
    return undone == zdm::kOk ? kNoMatchingVport : kVportCreatedUnread;
  }
  vport.free_count = listed->free_count;
  vport.used_count = listed->used_count;
  return 0;
}

int AddNewvPortToAdapterList(const DeviceRecord& port, const RemoteHBAVirtualPortInfo& vport,
                             bool record_qos) {
  TraceSubsystemIds(port);
  AdapterEntry& entry = CreateNewAdapter();
  InheritIdentity(port, entry);
  entry.Interface = zdm::kInterfaceVirtual;
  entry.VPortId = static_cast<uint16_t>(vport.vport_id);
  entry.BoundFabric = kNoBoundFabric;
  ByteWriter(entry.WWNN).Put(0, vport.wwnn);
  ByteWriter(entry.WWPN).Put(0, vport.wwpn);
  SetFieldText(entry.WwnnText, GetStringWWN(vport.wwnn));
  SetFieldText(entry.WwpnText, GetStringWWN(vport.wwpn));

  int type_of_others = kQoSByPriority;
  IsQoSTypeChanged(port, kQoSByPriority, &type_of_others);
  entry.QoSType = type_of_others == kQoSByBandwidth ? kQoSByBandwidth : kQoSByPriority;
  entry.QoSVal = DefaultQoSValue(entry.QoSType);

  if (const int result = AddAdapterToAdapterList(entry)) return result;
  SetVportSlot(port, vport.vport_id, vport.wwpn);
  return record_qos ? SetQoSEnableState(entry, true) : 0;
}

int CreateVirtualPortHBA(const DeviceRecord& port) { return CreateOne(port, nullptr); }

int CreateProposedVports(const DeviceRecord& port, int count, BatchTally& tally) {
  return CreateBatch(port, count, &tally);
}

int RequestNameByte(int byte) {
  return ParseVportParameters(VportCommand::kCreate, Format("%02x", byte));
}

int CmdLineCreateVirtualPortsHBA(const DeviceRecord& port) {
  const NameSource source = ConfiguredNameSource();
  SetMaxSupportedVPortsByDriver();
  const int available = GetNumberOfAvailableVports(port);
  if (!g_UserVPortOption) return kVportCreateFailed;

  const bool given = g_UserVPortOption->iGenType == VportNaming::kGiven;
  const int count = std::min(g_UserVPortOption->iMaxVports, available);
  populateVPortWWNArray(port.wwpn(), count, available, given ? NameSource::kRequest : source);
  if (given) return CreateVirtualPortHBA(port);
  return count > 0 ? CreateBatch(port, count) : kVportRequestFailed;
}

}  // namespace kavu
