/*
 * Opens and closes ports and fills the property records that describe them. ZDOpenDevice turns an
 * instance number into the handle that the property calls take. Those calls assign the whole
 * record first, from the card, the chip and the port, and then lay values from the port's
 * description over it. That order matters: a field written before the assignment would be lost,
 * and a computed value written after an override would hide it.
 */
#include "zdm/device.h"

#include "sim/call.h"
#include "sim/firmware.h"
#include "sim/tolva.h"
#include "zdm/chip_kind.h"
#include "zdm/pci_ids.h"

namespace sim {
namespace {

constexpr uint32_t kAllDriverAttributes = zdm::kDriverCongestion | zdm::kDriverLockdown |
                                          zdm::kDriverCongestionV2 |
                                          zdm::kDriverCongestionProfiles | zdm::kDriverDportV2 |
                                          zdm::kDriverVirtualLanes | zdm::kDriverIoThrottling;

// Eight lanes, at the PCIe generation of the chip.
uint16_t PcieLink(Family family) {
  // The first match wins, so the tests run from the narrowest down. They rely on the order of the
  // enumerators in Family: a new family has to be placed among them with these comparisons in
  // mind.
  const int generation = family == Family::kZolt    ? 4
                         : family >= Family::kKesra ? 3
                         : family >= Family::k8G    ? 2
                                                    : 1;
  // The lane count sits above four bits of generation: eight lanes at generation 3 are 0x83. The
  // 2G family reports 0 instead.
  return family == Family::k2G ? 0 : 8 << 4 | generation;
}

uint16_t TransceiverState(const Chip& chip) {
  constexpr std::pair<uint32_t, uint16_t> kStates[] = {
      {zdm::kSpeed4G, zdm::kSfp4G},   {zdm::kSpeed8G, zdm::kSfp8G},
      {zdm::kSpeed16G, zdm::kSfp16G}, {zdm::kSpeed32G, zdm::kSfp32G},
      {zdm::kSpeed64G, zdm::kSfp64G},
  };
  for (const auto& [speed, state] : kStates) {
    // Only an exact match counts; a chip whose speed is not in the table reports
    // kSfpNotApplicable.
    if (speed == chip.speed) return state;
  }
  return zdm::kSfpNotApplicable;
}

void DescribeLink(const Port& port, zdm::PortProperty& property) {
  const Chip& chip = port.card->chip;
  // The record starts out as that of a port whose link is down. Port id, connection mode and speed
  // are filled in only when the port is online and otherwise stay as the caller left them.
  property.state = zdm::kPortLinkDown;
  property.link_state2 = TransceiverState(chip);
  property.supported_speeds = chip.supported_speeds;
  if (port.online) {
    property.state = zdm::kPortOnline;
    property.port_id = port.port_id;
    property.connection_mode = zdm::kConnectionPointToPoint;
    property.speed = chip.speed;
    property.link_state1 = zdm::kLinkUp;
    if (chip.family >= Family::kFenno) property.link_state3 = zdm::kLinkFecActive;
  }
  // This applies offline too, and replaces the whole word, including anything set for an online
  // port above.
  if (chip.family == Family::kTolva) property.link_state3 = TolvaLinkState(port);
  // Overrides come last and change only what is reported. A "state" given here leaves port.online
  // as it was, so the other defaults still follow the real state of the port.
  const Value link = port.spec["link"];
  link["state"].Override(property.state);
  link["connection_mode"].Override(property.connection_mode);
  link["speed"].Override(property.speed);
  link["supported_speeds"].Override(property.supported_speeds);
  link["state1"].Override(property.link_state1);
  link["state2"].Override(property.link_state2);
  link["state3"].Override(property.link_state3);
  link["target_count"].Override(property.target_count);
}

void DescribeCongestion(const Port& port, zdm::PortProperty& property) {
  if (port.online && port.card->chip.family >= Family::kFenno) {
    property.fabric_connection_flags = 1;  // registered with the fabric
    property.io_throttling = 1;            // enabled, and nothing to throttle
  }
  // Described values apply even when the port is offline or its chip is older than the family
  // tested above.
  const Value congestion = port.spec["congestion"];
  congestion["current_events"].Override(property.current_events);
  congestion["link_integrity_type"].Override(property.link_integrity_type);
  congestion["link_integrity_threshold"].Override(property.link_integrity_threshold);
  congestion["delivery_reason"].Override(property.delivery_reason);
  congestion["type"].Override(property.congestion_type);
  congestion["period_ms"].Override(property.congestion_period_ms);
  congestion["severity"].Override(property.congestion_severity);
  congestion["fabric_connection_flags"].Override(property.fabric_connection_flags);
  congestion["state"].Override(property.congestion_state);
  congestion["virtual_lane"].Override(property.virtual_lane_mode);
  congestion["seconds_since_last_event"].Override(property.seconds_since_last_event);
  congestion["link_integrity_events"].Override(property.link_integrity_events);
  congestion["delivery_events"].Override(property.delivery_events);
  congestion["io_throttling"].Override(property.io_throttling);
}

// The firmware that runs is that of the factory until an update is activated.
void DescribeRunningFirmware(const Port& port, zdm::NodeProperty& property) {
  const Card& card = *port.card;
  const Value running = port.spec["running"];
  // The version is settled in three steps: the factory's, replaced by the described "firmware",
  // replaced in turn by the one recorded in flash when an update was activated.
  const std::string firmware =
      running["firmware"].Text(VersionText(FactoryVersion(card, "firmware")));
  SetText(property.firmware_version, Flash(port).state().Text(kActivatedFirmwareFile, firmware));
  // Without a described BIOS version, the field keeps what the record already holds.
  if (running["bios"]) SetText(property.bios_version, running["bios"].Text());
  if (card.chip.family < Family::kFenno) return;
  property.running_mpi = ReadVersion(running["mpi"], FactoryVersion(card, "mpi"));
  property.running_pep = ReadVersion(running["pep"], FactoryVersion(card, "pep"));
}

}  // namespace

extern "C" zdm::Status ZDGetVersion(char* text, uint32_t size) {
  return Serve(__func__, {}, [&](const Call& call) {
    // With no room for the terminator nothing can be written, and size - 1 below would wrap around
    // to a huge length.
    if (size == 0) return zdm::kBufferTooSmall;
    const std::string version = call.machine().spec["api_version"].Text("V6.04 build3");
    // CopyOut returns the number of bytes copied, which is where the terminator belongs. With a
    // size of 6, the default text is cut to "V6.04" and its terminator.
    text[CopyOut(BytesOf(version), text, size - 1)] = '\0';
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDOpenDevice(uint32_t instance, zdm::Handle* handle) {
  return Serve(__func__, {{"port", instance}}, [&](const Call& call) {
    const auto& ports = call.machine().ports;
    // Tells the end of the ports from a gap between them, taking the last port to have the highest
    // instance. With instances 0, 1 and 3, asking for 2 gives kNoPortAtInstance and 4 gives
    // kDeviceNotFound. The test for an empty list has to come first, since back() needs an
    // element.
    if (ports.empty() || instance > ports.back().instance) return zdm::kDeviceNotFound;
    const Port* port = call.machine().FindPort(instance);
    if (!port) return zdm::kNoPortAtInstance;
    *handle = OpenHandle(Api::kZdm, *port);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDCloseDevice(zdm::Handle handle) {
  return Serve(__func__, handle, {}, [&](const Call&) {
    CloseHandle(handle);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDGetHbaDeviceChipProperty(zdm::Handle handle, zdm::ChipProperty* property) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    const Card& card = call.card();
    const Port& port = call.port();
    // By default each card has a bus of its own, 4 plus its index. The device number goes above
    // three bits of function: device 2, function 1 is 0x11.
    const Value pci = port.spec["pci"];
    *property = {
        .vendor_id = zdm::pci::kVendor,
        .device_id = card.chip.device_id,
        .subsystem_vendor_id = card.subsystem_vendor_id,
        .subsystem_device_id = card.subsystem_device_id,
        .pci_bus = static_cast<uint16_t>(pci["bus"].Number(4 + card.index)),
        .pci_device_function =
            static_cast<uint16_t>(pci["device"].Number() << 3 | port.pci_function),
        .chip_revision = static_cast<uint16_t>(port.spec["revision"].Number(card.chip.revision)),
        .pcie_link_capabilities = PcieLink(card.chip.family),
        .pcie_link_status = PcieLink(card.chip.family),
        .physical_port = static_cast<uint8_t>(port.number),
    };
    // Both link words start out equal; overriding "link_status" alone shows a link that runs below
    // what the card can do.
    pci["link_capabilities"].Override(property->pcie_link_capabilities);
    pci["link_status"].Override(property->pcie_link_status);
    const auto kind = static_cast<uint16_t>(port.spec["chip_kind"].Number(1));
    // The chip kind is written by its byte offset in the record, so it must follow the assignment
    // above, which would overwrite it.
    std::memcpy(reinterpret_cast<uint8_t*>(property) + zdm::kChipKindOffset, &kind, sizeof kind);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDGetHbaDeviceDriverProperty(zdm::Handle handle,
                                                    zdm::DriverProperty* property) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    *property = {.max_luns_per_target = 256,
                 .attributes = kAllDriverAttributes,
                 .attributes2 = zdm::kDriverRemotePortInfo | zdm::kDriverSfpFirmwareUpdate};
    const Value driver = call.port().spec["driver"];
    // Each override replaces the whole value; a described "attributes" has to list every bit that
    // should remain set.
    driver["max_luns"].Override(property->max_luns_per_target);
    driver["attributes"].Override(property->attributes);
    driver["attributes2"].Override(property->attributes2);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDGetHbaDeviceFirmwareProperty(zdm::Handle handle,
                                                      zdm::FirmwareProperty* property) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    *property = {.attributes = call.port().spec["running"]["attributes"].Number(0xD0D5)};
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDGetHbaDeviceNodeProperty(zdm::Handle handle, zdm::NodeProperty* property) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    const Port& port = call.port();
    *property = {.node_name = port.node_name,
                 .vport_id = static_cast<uint16_t>(port.vport.id),
                 .interface_type = port.interface_type};
    SetText(property->vendor, call.card().manufacturer);
    SetText(property->model, call.card().model);
    SetText(property->serial_number, call.card().serial_number);
    SetText(property->driver_version, port.spec["driver"]["version"].Text("10.02.09.100"));
    DescribeFlash(port, *property);
    DescribeRunningFirmware(port, *property);
    // Applied after both Describe calls, so that described flags have the last word.
    port.spec["flash"]["flags"].Override(property->flash_flags);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDGetHbaDevicePortProperty(zdm::Handle handle, uint32_t,
                                                  zdm::PortProperty* property) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    const Port& port = call.port();
    *property = {.port_name = port.port_name,
                 .target_count = static_cast<uint16_t>(port.targets.size())};
    // This may replace the target count just taken from the port's list, if "link" has a
    // "target_count".
    DescribeLink(port, *property);
    DescribeCongestion(port, *property);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDGetNVMeHostInfo(zdm::Handle handle, uint32_t, zdm::NvmeHostInfo* info) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    // Both defaults carry the same UUID, in the id as bytes and in the NQN as text. Each is
    // overridden on its own, so a description that changes one should change the other to keep
    // them in step.
    const Value host = call.port().spec["nvme_host"];
    *info = {.host_id = host["id"].Hex<16>({0x4c, 0x4c, 0x45, 0x44, 0x00, 0x37, 0x48, 0x10, 0x80,
                                            0x35, 0xb7, 0xc0, 0x4f, 0x4e, 0x32, 0x33})};
    SetText(
        info->host_nqn,
        host["nqn"].Text("nqn.2014-08.org.nvmexpress:uuid:4c4c4544-0037-4810-8035-b7c04f4e3233"));
    return zdm::kOk;
  });
}

}  // namespace sim
