// What the tests of the flash commands share.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "frame/format.h"
#include "inventory/device_list.h"
#include "kavu/kavu.h"
#include "support/box.h"
#include "support/device.h"
#include "support/images/components.h"
#include "support/images/description.h"
#include "support/images/multiboot.h"
#include "support/run.h"
#include "support/xml.h"
#include "zdm/regions.h"

namespace kavu::test {

using Regions = std::vector<uint32_t>;

inline constexpr char kSaved[] = "Flash update complete. Changes have been saved to adapter.";
inline constexpr char kReboot[] =
    "Flash update complete. You must reboot in order for the changes to become effective.";

// The regions of the logged writes, in order.
inline Regions WrittenRegions() {
  Regions regions;
  for (const std::string& call : DeviceCalls("ZDUpdateOptionRom")) {
    regions.push_back(std::stoul(call.substr(call.find("region=") + 7), nullptr, 16));
  }
  return regions;
}

// Runs "-b <words>" with `image` as new.bin, on an empty call log.
inline Outcome Flash(const std::string& words, const Bytes& image) {
  WriteBytes("new.bin", image);
  ForgetDeviceCalls();
  return RunHost("-b " + words);
}

// The region codes that an update traced under `label`, slot by slot.
inline Regions TracedSequence(const Outcome& run, const std::string& label) {
  Regions codes;
  for (const std::string& line : Lines(run.err)) {
    const size_t at = line.find(": " + label + "[");
    if (at == std::string::npos) continue;
    codes.push_back(std::stoul(line.substr(line.find('=', at) + 1), nullptr, 16));
  }
  return codes;
}

// Shows the library's traces among what the commands print.
inline void TraceOnTheConsole() {
  SetSetting("node.app.core.messages.disable", "0");
  SetSetting("node.app.messages.trace.enable", "1");
}

// The same bytes with one bit of one byte changed.
inline Bytes Flipped(Bytes bytes, size_t offset) {
  bytes.at(offset) ^= 1;
  return bytes;
}

inline Bytes Resized(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// Boot code whose EFI image, the third and last of the chain, another vendor built for a chip of
// its own.
inline Bytes WithForeignEfi(Bytes boot_code) {
  const Bytes efi = RomChain({{.kind = RomKind::kEfi, .device = 0x100E, .vendor = 0x8086}});
  ByteWriter(boot_code).Put(2 * kRomImageSize, efi);
  return boot_code;
}

inline Outcome Update(int instance, const Bytes& image) {
  return Flash(Format("%d new.bin", instance), image);
}

inline std::string ImageVersion(int instance) {
  const std::vector<std::string> lines = Lines(RunHost(Format("-mbiv %d", instance)).out);
  return lines.empty() ? "" : lines.back();
}

// Starts the library in this process, for the functions that no command calls.
inline const DeviceRecord& StartedPort(uint32_t instance) {
  Capture([] { return KAVU_Initialize(nullptr); });
  return *FindDeviceInDeviceListByDeviceNumber(instance);
}

MATCHER_P2(EndsAs, result, text,
           Format("has the result %d and says \"%s\"", result, std::string(text).c_str())) {
  return arg.result == result && arg.Says(text);
}

}  // namespace kavu::test
