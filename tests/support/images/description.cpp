/*
 * Turns one line of text into the bytes of an image file. BuildImage splits the line into a kind
 * and a list of settings, and the kind picks the path. A generation's name leads to
 * BuildMultiboot, which starts from that generation's valid image and changes it one setting at a
 * time. The other known kinds have Apply lay the settings over a PlainFile of defaults, from which
 * the bytes are then built. Words that cannot be used end in Reject, which throws.
 */
#include "support/images/description.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/images/multiboot.h"
#include "zdm/pci_ids.h"

namespace kavu::test {
namespace {

constexpr size_t kRomSize = 0x20000;
constexpr size_t kRegionSize = 0x40000;
// The last 64 bytes of a region: 0x40000 - 0x3FFC0 = 0x40.
constexpr size_t kVersionBlockAt = 0x3FFC0;
constexpr size_t kFirmwareAt = 0x80000;
constexpr size_t kEdcSize = 0x20000;
constexpr uint8_t kErased = 0xFF;

struct Setting {
  std::string key;
  std::string value;
};
using Settings = std::vector<Setting>;

[[noreturn]] void Reject(const std::string& word) {
  throw std::invalid_argument("cannot use '" + word + "' here");
}

// Base 0 lets the prefix decide, so 0x11 is 17 and 010 is 8. Empty text needs its own check, since
// strtoul would read it as 0 with nothing left over. A number too long for strtoul comes back as
// ULONG_MAX, which is above the limit and so rejected too.
uint16_t Number(const std::string& text, int base = 0, unsigned long most = UINT16_MAX) {
  char* end = nullptr;
  const unsigned long number = std::strtoul(text.c_str(), &end, base);
  if (text.empty() || *end != '\0' || number > most) Reject(text);
  return number;
}

// Parts that the text leaves out stay 0, so 9.15.2 gives 9, 15 and 2, then zeros. Base 10 keeps a
// part such as 010 at ten.
Version ParseVersion(const std::string& text) {
  Version version{};
  std::istringstream parts(text);
  size_t count = 0;
  for (std::string part; std::getline(parts, part, '.');) {
    if (count == version.size()) Reject(text);
    version[count++] = Number(part, 10, UINT8_MAX);
  }
  if (count == 0) Reject(text);
  return version;
}

// The text has the vendor first, but Board declares ssdid before ssvid, hence the named fields:
// 0x1077:0x02E2 gives ssvid 0x1077 and ssdid 0x02E2.
Board ParseBoard(uint16_t device, const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == text.npos) Reject(text);
  return {.device = device,
          .ssdid = Number(text.substr(colon + 1)),
          .ssvid = Number(text.substr(0, colon))};
}

Bytes BuildMultiboot(Generation generation, const Settings& settings) {
  MultibootImage image = Multiboot(generation);
  std::optional<uint32_t> only;
  // Settings apply from left to right, and the order can matter: board= takes the device set so
  // far, so device= has to come before it, and a component named after its without= is added
  // again.
  for (const auto& [key, value] : settings) {
    if (key == "version") {
      image.version = ParseVersion(value);
    } else if (key == "ffv") {
      image.ffv = ParseVersion(value);
    } else if (key == "table") {
      image.table_version = Number(value);
    } else if (key == "level") {
      image.activation_level = Number(value, 0, UINT8_MAX);
    } else if (key == "device") {
      image.device = Number(value);
    } else if (key == "board") {
      image.Serve({ParseBoard(image.device, value)});
    } else if (key == "without") {
      image.Remove(Number(value));
    } else if (key == "only") {
      only = Number(value);
    } else if (key == "pldm") {
      image.in_pldm_package = true;
    } else {
      // A bare word that is no known setting lands here with an empty value. Rejecting the key
      // names that word in the error, where ParseVersion would name only an empty text.
      if (value.empty()) Reject(key);
      image[Number(key)].version = ParseVersion(value);
    }
  }
  // Read after the loop, so that the component alone still follows settings that come after only=.
  // It is returned without the table and without the PLDM header.
  return only ? image.Contents(*only) : image.Build();
}

// A file without a layout table.
struct PlainFile {
  uint16_t device = zdm::pci::kKtr2532;
  Version version = {3, 70};
  Version multiboot = {3, 1, 0};
  uint16_t vendor = kAdapterVendor;  // of every boot image
  bool edc = false;
  bool standard = false;
};

// The caller passes in the defaults of its kind, and a later setting overrides an earlier one. For
// edc and standard the word alone counts, and a value is ignored.
PlainFile Apply(PlainFile file, const Settings& settings) {
  for (const auto& [key, value] : settings) {
    if (key == "device") {
      file.device = Number(value);
    } else if (key == "version") {
      file.version = ParseVersion(value);
    } else if (key == "multiboot") {
      file.multiboot = ParseVersion(value);
    } else if (key == "vendor") {
      file.vendor = Number(value);
    } else if (key == "edc") {
      file.edc = true;
    } else if (key == "standard") {
      file.standard = true;
    } else {
      Reject(key);
    }
  }
  return file;
}

// Also cuts bytes that are longer than the size.
Bytes Padded(Bytes bytes, size_t size) {
  bytes.resize(size, kErased);
  return bytes;
}

Bytes BootFile(const PlainFile& file) {
  return Padded(BootCode(file.device, file.version, file.vendor), kRegionSize);
}

Bytes FirmwareFile(const PlainFile& file) {
  Bytes bytes = Padded(RiscFirmware(file.device, 0x08, file.version), kRegionSize);
  const ByteWriter block = ByteWriter(bytes).Clip(kVersionBlockAt);
  block.Put(0, ByteView::OfText("XMBV"));
  block.Put(4, file.multiboot);
  return bytes;
}

Bytes FlashFile(const PlainFile& file) {
  constexpr size_t kEdcAt = kFirmwareAt + kRegionSize;
  // Boot images fill 0 to 0x40000, erased bytes follow up to 0x80000, and the firmware ends at
  // 0xC0000, where the EDC block starts if there is one.
  Bytes bytes = Padded(BootFile(file), kEdcAt + (file.edc ? kEdcSize : 0));
  const ByteWriter flash(bytes);
  flash.Put(kFirmwareAt, FirmwareFile(file));
  if (file.edc) {
    // The pattern covers the whole block, so the mark must be written after it.
    flash.Put(kEdcAt, Pattern(kEdcSize, file.version));
    flash.Put(kEdcAt, ByteView::OfText("XEDC"));
  }
  return bytes;
}

Bytes RomFile(const PlainFile& file) {
  return Padded(RomChain({{.device = file.device,
                           .version = file.version,
                           .common = !file.standard,
                           .vendor = file.vendor}}),
                kRomSize);
}

}  // namespace

Bytes BuildImage(std::string_view description) {
  static const std::map<std::string, Generation> generations = {
      {"glennor", Generation::kGlennor}, {"r7n", Generation::kR7n},
      {"kesra", Generation::kKesra},     {"pavon", Generation::kPavon},
      {"fenno", Generation::kFenno},     {"zolt", Generation::kZolt}};

  std::istringstream words{std::string(description)};
  std::string kind;
  words >> kind;
  Settings settings;
  for (std::string word; words >> word;) {
    // Only the first equals sign splits a word. A word without one, such as pldm, becomes a key
    // with an empty value.
    const size_t equals = word.find('=');
    settings.push_back(
        {word.substr(0, equals), equals == word.npos ? "" : word.substr(equals + 1)});
  }

  if (generations.contains(kind)) return BuildMultiboot(generations.at(kind), settings);
  if (kind == "boot") return BootFile(Apply({}, settings));
  if (kind == "firmware") return FirmwareFile(Apply({.version = {8, 8, 1}}, settings));
  if (kind == "flash") return FlashFile(Apply({.device = zdm::pci::kKtr2322}, settings));
  if (kind == "rom") return RomFile(Apply({.device = zdm::pci::kKtr2312}, settings));
  if (kind == "tolva") return TolvaFirmware(Apply({.version = {2, 3, 4}}, settings).version);
  Reject(kind);
}

}  // namespace kavu::test
