// The firmware and boot code that a card's flash holds, and their versions.
#pragma once

#include <string>

#include "sim/flash.h"
#include "zdm/device.h"

namespace sim {

// The file of a flash's state that names the firmware running since an online activation.
inline constexpr char kActivatedFirmwareFile[] = "activated_firmware";

// The version with which a component left the factory, by its key under "versions".
zdm::Version FactoryVersion(const Card& card, std::string_view component);
// A version such as "9.12.01" in a description.
zdm::Version ReadVersion(const Value& value, zdm::Version fallback);
// "9.12.01".
std::string VersionText(zdm::Version version);

// Fills the flags and versions of the components that the port's flash holds now.
void DescribeFlash(const Port& port, zdm::NodeProperty& property);

}  // namespace sim
