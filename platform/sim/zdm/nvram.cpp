/*
 * Builds, reads and edits the configuration images that a card's flash holds for its ports. A
 * fresh image starts from defaults, and the one in current use then takes the settings of the
 * port's "nvram" key. Variables are found by number through a field table that the image's size
 * selects, so a helper must be handed an image of its full size. SetVariable leaves the seal
 * stale, which is why each builder and the update call seal the image as their last change to it.
 * Reads and updates of a port's image go to the active copy of its region.
 */
#include "zdm/nvram.h"

#include "sim/call.h"
#include "sim/flash.h"
#include "sim/lockdown.h"
#include "sim/nvram.h"

namespace sim {
namespace {

namespace region = zdm::region;
using namespace zdm::variable;

constexpr size_t kMacAddressAt = 64;
// No bit position is negative, so this marks a field of whole bytes.
constexpr int kWholeBytes = -1;

// Where a run of `count` variables lies in an image; each is `width` bytes, or one bit.
struct Field {
  uint32_t first;
  uint32_t count;
  size_t at;
  size_t width = 1;
  int bit = kWholeBytes;
};

// kSmallFields and kLargeFields, from the list that the definition files are made of too.
#include "sim/nvram_fields.inc"

// The size also tells the two layouts apart: Locate picks the field table by it and SealImage the
// width of the seal.
size_t ImageSize(const Card& card) {
  return card.chip.family == Family::k2G ? zdm::kSmallNvramSize : zdm::kNvramSize;
}

std::optional<Field> Find(std::span<const Field> fields, uint32_t variable) {
  for (const Field& field : fields) {
    // Unsigned, so a number below the run wraps to a huge one and fails the single test. With
    // first 10 and count 8, variable 9 gives 4294967295 and is passed over, while variable 12
    // gives 2 and, at width 2, lies 4 bytes after the start of the run.
    const uint32_t position = variable - field.first;
    if (position < field.count)
      return Field{variable, 1, field.at + position * field.width, field.width, field.bit};
  }
  return std::nullopt;
}

std::optional<Field> Locate(size_t image_size, uint32_t variable) {
  const bool small = image_size == zdm::kSmallNvramSize;
  return small ? Find(kSmallFields, variable) : Find(kLargeFields, variable);
}

// An unknown variable reads as 0, which a caller can't tell from one that holds 0; use Locate
// where that matters.
uint32_t GetVariable(ByteSpan image, uint32_t variable) {
  const std::optional<Field> field = Locate(image.size(), variable);
  if (!field) return 0;
  const uint32_t value = Little(image, field->at, field->width);
  // The shift binds tighter than the mask: for byte 0x28 and bit 3, 0x28 >> 3 is 5, and 5 & 1
  // gives 1.
  return field->bit == kWholeBytes ? value : value >> field->bit & 1;
}

// Ignores an unknown variable, and doesn't renew the seal: a caller that sets many variables seals
// once at the end.
void SetVariable(std::span<uint8_t> image, uint32_t variable, uint32_t value) {
  const std::optional<Field> field = Locate(image.size(), variable);
  if (!field) return;
  if (field->bit != kWholeBytes) {
    // Merges the bit into its byte so that the neighbouring bits survive: clearing bit 3 of 0x28
    // gives 0x20. Only the lowest bit of the value counts, so 2 clears the bit too. The loop below
    // then stores the merged byte.
    value = (image[field->at] & ~(1U << field->bit)) | (value & 1) << field->bit;
  }
  // Lowest byte first, and bits beyond the width are dropped: 2048 at width 2 is stored as 00 08.
  for (size_t i = 0; i < field->width; ++i) image[field->at + i] = value >> 8 * i;
}

// The seal takes the last byte of a small image and the last four of any other. A change made
// after this call leaves it stale.
void SealImage(Bytes& image) {
  const size_t width = image.size() == zdm::kSmallNvramSize ? 1 : 4;
  Seal(image, image.size() - width, width);
}

// Applies {"19": 1024}, variables by number, and seals the image again.
void ApplyDescription(Bytes& image, const Value& variables) {
  for (const std::string& key : variables.Keys()) {
    const std::optional<uint64_t> variable = ParseNumber(key);
    // The number is looked up in the layout of this very image, so what counts as known depends on
    // the card's family.
    if (!variable || !Locate(image.size(), *variable)) variables[key].Reject("no such variable");
    SetVariable(image, *variable, variables[key].Number());
  }
  SealImage(image);
}

// A card's regions for the ports that it lacks hold the image of its first.
const Port& PortNumbered(const Card& card, uint32_t number) {
  const auto port = std::ranges::find(card.ports, number, &Port::number);
  // The list holds pointers, hence the two dereferences. A card must have at least one port for
  // the fallback to work.
  return port == card.ports.end() ? *card.ports.front() : **port;
}

constexpr uint32_t kFcoeRegions[] = {region::kFcoeNvram0, region::kFcoeNvram1};
constexpr uint32_t kDefaultRegions[] = {region::kDefaultNvram0, region::kDefaultNvram1,
                                        region::kDefaultNvram2, region::kDefaultNvram3};

uint32_t RegionOf(const Port& port) {
  const Chip& chip = port.card->chip;
  // Port numbers start at 1 and table positions at 0. The remainders below keep the position
  // inside the table, so on a converged card of the later families port 3 shares the region of
  // port 1.
  const uint32_t position = port.number - 1;
  return chip.converged && chip.family >= Family::kKesra ? kFcoeRegions[position % 2]
                                                         : kNvramRegions[position % 4];
}

// The reverse of RegionOf: the place in whichever list has the region, plus 1, so kDefaultNvram2
// belongs to port 3. PrimaryCopy comes first because the lists name only primary regions; both
// copies thus give the same port.
uint32_t PortNumberOf(uint32_t code) {
  using Regions = std::span<const uint32_t>;
  for (const Regions regions :
       {Regions(kNvramRegions), Regions(kFcoeRegions), Regions(kDefaultRegions)}) {
    const auto found = std::ranges::find(regions, PrimaryCopy(code));
    if (found != regions.end()) return found - regions.begin() + 1;
  }
  // A region in none of the lists counts as the first port's.
  return 1;
}

Bytes MakeDefaultNvram(const Card& card, uint32_t code) {
  return DefaultNvram(card, PortNumberOf(code));
}

Bytes MakeNvram(const Card& card, uint32_t code) {
  Bytes image = MakeDefaultNvram(card, code);
  // Applied over the defaults, so a description needs to name only the variables that differ.
  ApplyDescription(image, PortNumbered(card, PortNumberOf(code)).spec["nvram"]);
  return image;
}

// All bytes but the signature, the version and the seal are zero, so a variable that no setting
// names reads as 0.
Bytes BlankImage(size_t size) {
  Bytes image(size);
  Put(image, 0, BytesOf("KTR "));
  PutLittle(image, 4, 2, 1);  // the version of the layout
  SealImage(image);
  return image;
}

// Only the current regions follow a port's "nvram" key; the default regions show the image without
// it. The global region belongs to no port, so its maker ignores both arguments.
const FactoryContents kImages[] = {
    {{region::kNvram0, region::kNvram1, region::kNvram2, region::kNvram3, region::kFcoeNvram0,
      region::kFcoeNvram1},
     MakeNvram},
    {{region::kDefaultNvram0, region::kDefaultNvram1, region::kDefaultNvram2,
      region::kDefaultNvram3},
     MakeDefaultNvram},
    {{region::kGlobalNvram}, [](const Card&, uint32_t) { return BlankImage(zdm::kNvramSize); }},
};

// The caller of an update goes on to flip all VPD and NVRAM of a Zolt card to their other copies,
// so the card makes both copies equal.
void MirrorPortData(const Flash& flash, const Card& card) {
  // A braced list can't hold plain arrays, so they are copied into std::array. Both must have the
  // same length, or the loop has no single type to deduce.
  for (const auto& regions : {std::to_array(kVpdRegions), std::to_array(kNvramRegions)}) {
    for (const uint32_t primary : regions) {
      const uint32_t active = flash.ActiveCopy(primary);
      // The active copy is the source, whichever it is: if the secondary is active, the primary
      // gets overwritten.
      const uint32_t other = active == primary ? SecondaryCopy(card, primary) : primary;
      const Bytes bytes = flash.Read(active, zdm::kNvramSize);
      // Copies that already agree are not written again.
      if (flash.Read(other, bytes.size()) != bytes) flash.Write(other, bytes);
    }
  }
}

}  // namespace

Bytes ReadNvram(const Port& port) {
  const Flash flash(port);
  return flash.Read(flash.ActiveCopy(RegionOf(port)), ImageSize(*port.card));
}

uint32_t NvramVariable(const Port& port, uint32_t variable) {
  return GetVariable(ReadNvram(port), variable);
}

Bytes DefaultNvram(const Card& card, uint32_t port_number) {
  const Port& port = PortNumbered(card, port_number);
  const std::pair<uint32_t, uint32_t> settings[] = {
      {kNodeNameFlag, 1},
      {kFrameSize, 2048},
      {kExecutionThrottle, card.chip.family == Family::k2G ? 16 : 65535},
      {kLoginRetryCount, 8},
      {kConnectionOption, card.chip.converged ? 1 : 2},  // point to point; loop preferred
      {kDataRate, 2},                                    // automatic
      {kEnableFcTape, 1},
      {kDisableBios, 1},
      {kEnableLipFullLogin, 1},
      {kEnableTargetReset, 1},
      {kLoopResetDelay, 5},
      {kPortDownRetryCount, 30},
      {kMaxLunsPerTarget, 128},
      {kLinkDownTimeout, 30},
      {kSubsystemVendorId, card.subsystem_vendor_id},
      {kSubsystemDeviceId, card.subsystem_device_id},
      {kSecondSubsystemVendorId, card.subsystem_vendor_id},
      {kSecondSubsystemDeviceId, card.subsystem_device_id},
  };
  Bytes image = BlankImage(ImageSize(card));
  for (const auto& [variable, value] : settings) SetVariable(image, variable, value);
  // Each byte of a name is a variable of its own, numbered on from the first.
  for (uint32_t i = 0; i < port.port_name.size(); ++i) {
    SetVariable(image, kPortName + i, port.port_name[i]);
    SetVariable(image, kNodeName + i, port.node_name[i]);
  }
  if (card.chip.converged) {
    // Without a "mac" key, the address is the last six bytes of the port name:
    // 21:00:00:11:22:33:44:55 gives 00:11:22:33:44:55.
    const auto& name = port.port_name;
    Put(image, kMacAddressAt,
        port.spec["mac"].Hex<6>({name[2], name[3], name[4], name[5], name[6], name[7]}));
  }
  SealImage(image);
  return image;
}

extern "C" zdm::Status ZDGetNVRam(zdm::Handle handle, uint32_t, uint32_t selector, void* image,
                                  uint32_t size) {
  return Serve(__func__, handle, {{"selector", selector}, {"size", size}}, [&](const Call& call) {
    if (selector != zdm::kNvramCurrent && selector != zdm::kNvramSaved)
      return zdm::kInvalidParameter;
    Bytes bytes = ReadNvram(call.port());
    const Value saved = call.port().spec["saved_nvram"];
    // The saved image is the current one with "saved_nvram" laid over it. Without that key, both
    // selectors return the same bytes.
    if (selector == zdm::kNvramSaved && saved) ApplyDescription(bytes, saved);
    // Must come before the resize: here the last byte is still part of the seal, not padding or
    // the end of a shortened image.
    if (call.effect() == "corrupt") bytes.back() ^= 1;
    // Fits the image to the caller's buffer: a larger one is filled up with zeros, a smaller one
    // gets the beginning.
    bytes.resize(size);
    CopyOut(bytes, image, size);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDUpdateNVRam(zdm::Handle handle, uint32_t, uint32_t, void* image,
                                     uint32_t size) {
  return Serve(__func__, handle, {{"size", size}}, [&](const Call& call) {
    if (IsLockedDown(call.port(), "config")) return zdm::kLockedDown;
    Bytes bytes(ImageSize(call.card()));
    // A buffer shorter than the card's image is refused before anything is written. Of a longer
    // one, only the first part is used.
    if (CopyOut(BytesAt(image, size), bytes.data(), bytes.size()) < bytes.size())
      return zdm::kInvalidParameter;
    // The caller may thus pass an image whose seal went stale through ZDSetVariableValue.
    SealImage(bytes);
    // The caller gets the sealed image back; "corrupt" spoils only what the adapter keeps.
    CopyOut(bytes, image, size);
    if (call.effect() == "corrupt") bytes.back() ^= 1;
    const Flash flash(call.port());
    flash.Write(flash.ActiveCopy(RegionOf(call.port())), bytes);
    // After the write, so that the other copy receives the new image too.
    if (call.card().chip.family == Family::kZolt) MirrorPortData(flash, call.card());
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDReloadNvramAndInitFw(zdm::Handle handle, uint32_t) {
  return Serve(__func__, handle, {},
               [](const Call& call) { return call.port().spec["reload_status"].Number(zdm::kOk); });
}

// There is no size argument: the card's family decides how many bytes are read, so the buffer must
// hold a whole image. The status pointer may be null, and any failure returns 0.
extern "C" uint32_t ZDGetVariableValue(zdm::Handle handle, const void* image, uint32_t variable,
                                       zdm::Status* status) {
  uint32_t value = 0;
  const zdm::Status answer =
      ServeQuickly(__func__, handle, {{"variable", variable}}, [&](const Call& call) {
        value = GetVariable(BytesAt(image, ImageSize(call.card())), variable);
        return zdm::kOk;
      });
  if (status != nullptr) *status = answer;
  return answer == zdm::kOk ? value : 0;
}

extern "C" zdm::Status ZDSetVariableValue(zdm::Handle handle, void* image, uint32_t variable,
                                          uint32_t value) {
  return ServeQuickly(
      __func__, handle, {{"variable", variable}, {"value", value}}, [&](const Call& call) {
        // Edits the caller's buffer only. Nothing reaches the flash, and the seal stays stale,
        // until ZDUpdateNVRam is called.
        SetVariable({static_cast<uint8_t*>(image), ImageSize(call.card())}, variable, value);
        return zdm::kOk;
      });
}

}  // namespace sim
