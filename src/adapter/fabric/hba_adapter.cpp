#include "adapter/fabric/hba_adapter.h"

#include "frame/log.h"
#include "inventory/records.h"

namespace kavu {

std::optional<std::string> HbaAdapterName(uint32_t index) {
  char name[hba::kAdapterNameSize] = {};
  if (HBA_GetAdapterName(index, name) != hba::kOk) return std::nullopt;
  return FieldText(name);
}

std::optional<hba::PortAttributes> HbaAdapter::Port() const {
  hba::PortAttributes attributes{};
  if (HBA_GetAdapterPortAttributes(handle_, 0, &attributes) != hba::kOk) return std::nullopt;
  return attributes;
}

std::optional<std::string> HbaAdapter::SerialNumber() const {
  hba::AdapterAttributes attributes{};
  if (HBA_GetAdapterAttributes(handle_, &attributes) != hba::kOk) return std::nullopt;
  return DeviceText(attributes.serial_number);
}

std::optional<uint32_t> ZDGetHBAAPIIndexUsingZDMIndex(const Wwn& port_name) {
  const uint32_t count = HBA_GetNumberOfAdapters();
  for (uint32_t index = 0; index < count; ++index) {
    const auto name = HbaAdapterName(index);
    if (!name) continue;
    const HbaAdapter adapter(*name);
    const auto port = adapter ? adapter.Port() : std::nullopt;
    if (port && port->port_name == port_name) return index;
  }
  CoreLogMessage(kLogError,
                 "ZDGetHBAAPIIndexUsingZDMIndex: Could not find a match using the wwpn passed.");
  return std::nullopt;
}

}  // namespace kavu
