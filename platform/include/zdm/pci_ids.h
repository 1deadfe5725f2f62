// The PCI identities of the adapter family.
#pragma once

#include <cstdint>

namespace zdm::pci {

// The vendor id of every chip, and the subsystem vendor id of the maker's own boards.
inline constexpr uint16_t kVendor = 0x1077;

// 1 and 2 Gb/s.
inline constexpr uint16_t kKtr2100 = 0x2100;
inline constexpr uint16_t kKtr2200 = 0x2200;
inline constexpr uint16_t kKtr2300 = 0x2300;
inline constexpr uint16_t kKtr2310 = 0x2310;
inline constexpr uint16_t kKtr2312 = 0x2312;
inline constexpr uint16_t kKtr2322 = 0x2322;
inline constexpr uint16_t kKtr6312 = 0x6312;
inline constexpr uint16_t kKtr6322 = 0x6322;

// 4 Gb/s.
inline constexpr uint16_t kKtr2422 = 0x2422;
inline constexpr uint16_t kKtr2431 = 0x2431;
inline constexpr uint16_t kKtr2432 = 0x2432;
inline constexpr uint16_t kKtr5422 = 0x5422;
inline constexpr uint16_t kKtr5432 = 0x5432;

// 8 Gb/s.
inline constexpr uint16_t kKtr2532 = 0x2532;
inline constexpr uint16_t kKtr2533 = 0x2533;

// The first converged chips.
inline constexpr uint16_t kKtr8432 = 0x8432;
inline constexpr uint16_t kKtr8000 = 0x8000;
inline constexpr uint16_t kKtr8001 = 0x8001;

// R7N.
inline constexpr uint16_t kKtr8020 = 0x8020;
inline constexpr uint16_t kKtr8021 = 0x8021;
inline constexpr uint16_t kKtr8022 = 0x8022;
inline constexpr uint16_t kKtr8023 = 0x8023;

// Kesra: the converged functions, then 16 Gb/s Fibre Channel.
inline constexpr uint16_t kKtr8030 = 0x8030;
inline constexpr uint16_t kKtr8031 = 0x8031;
inline constexpr uint16_t kKtr8032 = 0x8032;
inline constexpr uint16_t kKtr8033 = 0x8033;
inline constexpr uint16_t kKtr8831 = 0x8831;
inline constexpr uint16_t kKtr2031 = 0x2031;
inline constexpr uint16_t kKtr2131 = 0x2131;
inline constexpr uint16_t kKtr2831 = 0x2831;

// Pavon.
inline constexpr uint16_t kKtr8040 = 0x8040;
inline constexpr uint16_t kKtr8041 = 0x8041;
inline constexpr uint16_t kKtr8042 = 0x8042;
inline constexpr uint16_t kKtr8044 = 0x8044;

// Fenno.
inline constexpr uint16_t kKtr2071 = 0x2071;
inline constexpr uint16_t kKtr2171 = 0x2171;
inline constexpr uint16_t kKtr2271 = 0x2271;
inline constexpr uint16_t kKtr2371 = 0x2371;
inline constexpr uint16_t kKtr2471 = 0x2471;
inline constexpr uint16_t kKtr2871 = 0x2871;
inline constexpr uint16_t kKtr2971 = 0x2971;

// Brantle, a variant of Fenno.
inline constexpr uint16_t kKtr2061 = 0x2061;
inline constexpr uint16_t kKtr2261 = 0x2261;
inline constexpr uint16_t kKtr2661 = 0x2661;
inline constexpr uint16_t kKtr2A61 = 0x2A61;
inline constexpr uint16_t kKtr2B61 = 0x2B61;

// Zolt.
inline constexpr uint16_t kKtr2081 = 0x2081;
inline constexpr uint16_t kKtr2089 = 0x2089;
inline constexpr uint16_t kKtr2181 = 0x2181;
inline constexpr uint16_t kKtr2189 = 0x2189;
inline constexpr uint16_t kKtr2281 = 0x2281;
inline constexpr uint16_t kKtr2289 = 0x2289;
inline constexpr uint16_t kKtr2381 = 0x2381;
inline constexpr uint16_t kKtr2389 = 0x2389;
inline constexpr uint16_t kKtr2681 = 0x2681;
inline constexpr uint16_t kKtr2689 = 0x2689;
inline constexpr uint16_t kKtr2881 = 0x2881;
inline constexpr uint16_t kKtr2889 = 0x2889;
inline constexpr uint16_t kKtr2981 = 0x2981;
inline constexpr uint16_t kKtr2989 = 0x2989;

}  // namespace zdm::pci
