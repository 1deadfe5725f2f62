// The blocks that say which port, target or LUN a menu is about. A null one stands for all.
// The records must outlive the menu.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kavu/adapter_entry.h"
#include "menus/engine/menu.h"

namespace kavu {

struct DeviceRecord;
struct TargetRecord;

// The port's identity, firmware and link between two rules.
MenuContext WithHBA(DeviceRecord* port);
// One line on the port, and the target's identity and session.
MenuContext WithTarget(DeviceRecord* port, const TargetRecord* target);
// One line each on the port, the target and the LUN.
MenuContext WithLUN(DeviceRecord* port, const TargetRecord* target, std::optional<uint16_t> lun);
// A physical port, a virtual port or an FCoE engine, with its name and description.
MenuContext WithFCoE(DeviceRecord* port, int engine_port = 0);
MenuContext WithAdapterEntry(const AdapterEntry* entry);

// "Online", "Link Down" and so on, read afresh.
std::string PortStateText(DeviceRecord& port);

}  // namespace kavu
