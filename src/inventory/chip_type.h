// Chip types, and what else a PCI device id tells about a chip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kavu {

struct DeviceRecord;

// Named after the first PCI device id of each. Features compare them numerically.
enum ChipType : int {
  kChip2100 = 0,
  kChip2200 = 1,
  kChip2300 = 2,
  kChip2310 = 3,
  kChip2312 = 4,
  kChip2322 = 5,
  kChip6312 = 6,
  kChip6322 = 7,  // the last 2 Gb chip
  kChip5422 = 8,  // the first 4 Gb chip
  kChip5432 = 9,
  kChip2422 = 10,  // the first with virtual ports
  kChip2432 = 11,
  kChip2532 = 12,  // 8 Gb; also every unknown id
  kChip8432 = 13,
  kChip8000 = 14,
  kChip8001 = 15,  // Glennor
  kChip8020 = 16,
  kChip8021 = 17,  // R7N
  kChip8022 = 18,
  kChip8023 = 19,
  kChip8030 = 20,
  kChip8031 = 21,  // Kesra, converged
  kChip8032 = 22,
  kChip8033 = 23,
  kChip2031 = 24,   // Kesra, 16 Gb
  kChipFenno = 25,  // Fenno and Brantle, 16 and 32 Gb
  kChipPavon = 26,  // 8041 and 8044
  kChipZolt = 27,   // 32 and 64 Gb
};

// The answers of Get4GbAnd8GbKTRType.
enum ChipGeneration : int {
  kGeneration2Gb = 0,
  kGeneration4Gb = 1,  // also one 8 Gb mezzanine card
  kGeneration4GbLumaspan = 2,
  kGeneration8432 = 3,
  kGeneration8Gb = 4,
  kGenerationGlennor = 5,
  kGenerationR7N = 6,
  kGenerationKesraCna = 7,
  kGeneration16Gb = 8,
  kGenerationFenno = 9,
  kGenerationPavon = 10,
  kGenerationZolt = 11,
};

ChipType ChipTypeOf(uint16_t device_id);
ChipType CoreGetKTRType(const DeviceRecord& port);
ChipGeneration Get4GbAnd8GbKTRType(const DeviceRecord& port);

// 1 for 2422 and 2432, 2 for 5422 and 5432, else 0.
int CoreGetKTR4GbType(const DeviceRecord& port);
// 1 to 5 for 2422, 5422, 2432, 5432 and 8432, else 0.
int GetSpecificKTR4GbType(const DeviceRecord& port);
// 0 for 2200, 1 for 2300, 2310 and 2312, then 2 to 4 for 6312, 2322 and 6322, else -1.
int FindWhichKTR2GType(const DeviceRecord& port);
// 1 to 10 for the chip types from kChip8000 to kChip8033, else 0.
int CoreGetKTR80xxType(const DeviceRecord& port);
// kLumaspan2Gb for 6312 and 6322, kLumaspan4Gb for 5422 and 5432, else 0.
inline constexpr int kLumaspan2Gb = 1;
inline constexpr int kLumaspan4Gb = 2;
int isLumaspanAdapter(const DeviceRecord& port);

// Families by PCI device id. Those with similar names are not the same sets; see the table.
bool CoreGetKTR8GbType(const DeviceRecord& port);
bool CoreGetKTR16GbType(const DeviceRecord& port);
bool CoreGetKTR32GbType(const DeviceRecord& port);
bool CoreGetKTR64GbType(const DeviceRecord& port);
bool CoreGetCNAType(const DeviceRecord& port);
bool CoreIsR7N(const DeviceRecord& port);
bool CoreIsKesra(const DeviceRecord& port);
bool CoreIsPavon(const DeviceRecord& port);
bool CoreIsDunmo(const DeviceRecord& port);
bool CoreIsBrantle(const DeviceRecord& port);
bool CoreIsFenno(const DeviceRecord& port);
bool CoreIsZolt(const DeviceRecord& port);
bool isR7NHBA(const DeviceRecord& port);
bool isKesraHBA(const DeviceRecord& port);
bool isKesraCNA(const DeviceRecord& port);
bool isPavonHBA(const DeviceRecord& port);
bool isGlennorHBA(const DeviceRecord& port);
bool isFCoECNA(const DeviceRecord& port);
bool isKTR2431(const DeviceRecord& port);
bool isOpenPowerPCBrantle(const DeviceRecord& port);
bool isZoltHBA(const DeviceRecord& port);
bool isPCIExpressHBA(const DeviceRecord& port);
// The sets of isR7NHBA and isKesraHBA, for callers that have only the id.
bool IsR7NDeviceId(uint16_t device_id);
bool IsKesraDeviceId(uint16_t device_id);

// A 2031 whose NVRAM carries the subsystem ids of the Pormik board.
bool CoreGetKTR16GbPormikType(const DeviceRecord& port);
// The chip offers extended BB credits.
bool isCNAWithLROptionEnable(const DeviceRecord& port);
// The chip can drive long-range links.
bool isAdapterLRType(const DeviceRecord& port);

// The chip has a flash of at least 1 MB; told by the port, or by a chip name such as "2322S".
bool is1MBOptionROMUpdateSupport(const DeviceRecord& port);
bool is1MBOptionROMUpdateSupport(std::string_view model);

// The chip's description for reports.
std::string GetKTRModelName(uint16_t device_id);
// The PCI device id as four hex digits.
std::string GetHardwareType(const DeviceRecord& port);
// The chip's name: its device id in hex, or "2322S" for one blade.
std::string GetAdapterType(const DeviceRecord& port);

}  // namespace kavu
