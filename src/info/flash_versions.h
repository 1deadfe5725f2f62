// The report of what an adapter's flash holds. Its result is that of reading the components.
#pragma once

#include <optional>
#include <string>

#include "flash/image/version_records.h"
#include "xml/adapter_element.h"

namespace kavu {

inline constexpr char kImageVersionLabel[] = "Flash Image Version";
inline constexpr char kFamilyVersionLabel[] = "Family Firmware Version";

// Each is missing when it could not be read. The chips up to the 8 Gb ones have no family version.
struct ImageVersions {
  std::optional<Version3> multiboot;
  std::optional<Version3> family;
  // The adapter holds them, but their read failed. No second ledger: the report fails at once for
  // it in the words of the components' read (ComponentVersionsUnread), and shows no version then.
  bool unread = false;
};
ImageVersions ReadImageVersions(const DeviceRecord& port);
// A line for each version that was read; "N/A" for one that is zero.
void PrintImageVersions(const ImageVersions& versions);

// The adapter header and the versions.
int DisplayAdapterFlashComponentsVersion(DeviceRecord& port);
// The versions alone.
int PrintFlashVersions(const DeviceRecord& port);
// Once for each adapter.
int DisplayAllAdaptersFlashComponentsVersion();
int XML_EmitHbaFlashComponentsVersion(const DeviceRecord& port,
                                      xml::Framing framing = xml::kWholeDocument);
int XML_EmitAllHbasFlashComponentsVersion();

// Reports read the versions afresh, so there is nothing to bring up to date.
inline int ResyncAllAdaptersFlashVersion() { return 0; }

}  // namespace kavu
