// Compares the components on an adapter with those of an image, one by one.
#pragma once

#include <string_view>

#include "flash/image/version_records.h"

namespace kavu {

struct DeviceRecord;

// A component's version in the record; of a boot code, that of its BIOS.
ByteView VersionOf(const FlashComponentsVersionRecord& versions, FlashComponent component);
// The new versions of a Fenno image, in the record of the adapter's own.
FlashComponentsVersionRecord FennoImageComponents(const FlashImageVersionRecord& image);

// 1, 0 or -1 as `first` is higher, equal or lower in the numbers that `second` has; -2 when that
// has none.
int VersionCompare(std::string_view first, std::string_view second);

// 1, 0 or -1 as the adapter's component is newer, the same or older. -1 also before Fenno and for
// a component that is not compared.
int CompareFlashComponentsVersion(const DeviceRecord& port,
                                  const FlashComponentsVersionRecord& adapter,
                                  const FlashComponentsVersionRecord& image,
                                  FlashComponent component);
int CompareFennoFlashComponentsVersion(const DeviceRecord& port,
                                       const FlashComponentsVersionRecord& adapter,
                                       const FlashImageVersionRecord& image,
                                       FlashComponent component);

// 63 when the boot code in use starts with an image that is no BIOS; else 0, or a read status:
// kRegionUnreadable also when the active regions cannot be read.
int checkAdapterBios(const DeviceRecord& port);

}  // namespace kavu
