// The names of new virtual ports, and how many more a physical port can take.
#pragma once

#include <array>
#include <cstdint>

#include "frame/wwn.h"
#include "kavu/adapter_entry.h"

namespace kavu {

struct DeviceRecord;

// The most that a port may carry, with a trace line.
int GetMaxVports();
// Negative when the port has more than that already.
int GetNumberOfAvailableVports(const DeviceRecord& port);

// The physical port's name with the byte that tells its virtual ports apart.
Wwn VportName(Wwn physical, uint8_t byte);
// Whether no adapter entry has the name.
bool isUniqueVirtualPortWWPN(const Wwn& wwpn);

// Names one port, by the request's byte or else at random, and records the name in the request.
// 0, or 293 with the name that was tried.
int GenerateVPortWWN(const DeviceRecord& port, Wwn& wwpn);

// The name bytes that are reserved for one batch, a slot for each new port.
inline constexpr int kFreeNameSlot = -1;
using VportNameSlots = std::array<int, KAVU_VPORT_SLOTS>;
const VportNameSlots& GetVPortWWNArray();
void initVPortWWNArray();
int GetNumberOfVPortWWN();
// Whether none of the first `limit` slots, other than `index`, holds the byte.
bool isUniqueValInArray(int index, int byte, int limit);
// -1 for a slot that is not among the first `limit`.
int updateVPortWWNArray(int index, int byte, int limit);
// Frees the slot if it holds the byte.
void resetVPortWWNArray(int index, int byte);

enum class NameSource { kSequential, kRandom, kRequest };
// Sequential, unless the settings ask for random names.
NameSource ConfiguredNameSource();
// Starts a batch and reserves bytes for `count` of at most `limit` ports. -1 unless the last of
// them got one.
int populateVPortWWNArray(const Wwn& physical, int count, int limit, NameSource source);

}  // namespace kavu
