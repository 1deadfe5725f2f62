// The PCI functions of the converged adapters, each of which has boot code of its own.
#pragma once

#include <cstdint>

#include "zdm/pci_ids.h"

namespace kavu {

inline constexpr uint16_t kFirstCnaNicFunction = zdm::pci::kKtr8000;
inline constexpr uint16_t kFirstCnaFcoeFunction = zdm::pci::kKtr8001;
inline constexpr uint16_t kR7NNicFunction = zdm::pci::kKtr8020;
inline constexpr uint16_t kR7NFcoeFunction = zdm::pci::kKtr8021;
inline constexpr uint16_t kR7NIscsiFunction = zdm::pci::kKtr8022;
inline constexpr uint16_t kR7NNicPartitionFunction = zdm::pci::kKtr8023;
inline constexpr uint16_t kKesraFcFunction = zdm::pci::kKtr2031;
inline constexpr uint16_t kKesraNicFunction = zdm::pci::kKtr8030;
inline constexpr uint16_t kKesraFcoeFunction = zdm::pci::kKtr8031;
inline constexpr uint16_t kKesraIscsiFunction = zdm::pci::kKtr8032;
inline constexpr uint16_t kPavonNicFunction = zdm::pci::kKtr8040;
inline constexpr uint16_t kPavonIscsiFunction = zdm::pci::kKtr8042;
inline constexpr uint16_t kPavonFcoeFunction = zdm::pci::kKtr8044;

}  // namespace kavu
