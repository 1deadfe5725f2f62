#include "sim/flash.h"

#include <map>

#include "sim/image_status.h"
#include "zdm/regions.h"

namespace sim {
namespace {

namespace region = zdm::region;

constexpr uint32_t kRawBlock = 0x10000;
// The largest region whose write is compared with its factory contents.
constexpr size_t kForgottenSize = 0x10000;

std::map<uint32_t, Factory>& Factories() {
  static auto& factories = *new std::map<uint32_t, Factory>;
  return factories;
}

std::string FileOf(uint32_t code) { return Format("0x%02x", code); }
std::string RawFileOf(uint32_t offset) { return Format("raw-0x%06x", offset - offset % kRawBlock); }

// Like Put, but what lies between the old end and `offset` is erased flash.
void Program(Bytes& contents, size_t offset, ByteSpan bytes) {
  if (bytes.empty()) return;
  contents.resize(std::max(contents.size(), offset), kErased);
  Put(contents, offset, bytes);
}

Value DescriptionOf(const Card& card, uint32_t code) {
  const Value regions = card.spec["flash"]["regions"];
  for (const std::string& key : regions.Keys()) {
    if (ParseNumber(key) == code) return regions[key];
  }
  return {};
}

Bytes FromFactory(const Flash& flash, const Card& card, uint32_t code) {
  const Value described = DescriptionOf(card, code);
  Bytes contents;
  if (described["fill"]) {
    contents.assign(flash.Size(code).value_or(0), static_cast<uint8_t>(described["fill"].Number()));
  } else if (code == region::kWholeFlash) {
    for (const Window& window : FlashWindows(card)) {
      Program(contents, window.offset, FromFactory(flash, card, window.region));
    }
  } else if (const auto factory = Factories().find(PrimaryCopy(code));
             factory != Factories().end()) {
    contents = factory->second(card, code);
  }
  for (const std::string& offset : described["bytes"].Keys()) {
    const Value bytes = described["bytes"][offset];
    if (!ParseNumber(offset)) bytes.Reject("expected an offset as the key");
    Program(contents, *ParseNumber(offset), bytes.Hex());
  }
  return contents;
}

}  // namespace

FactoryContents::FactoryContents(std::initializer_list<uint32_t> regions, Factory factory,
                                 Rank rank) {
  for (const uint32_t code : regions) {
    if (rank == kFinal || !Factories().contains(code)) Factories()[code] = factory;
  }
}

Flash::Flash(const Port& port) : card_(*port.card) {
  const bool second = port.number > 2 && card_.spec["flash"]["split"].Flag();
  state_ = card_.state.Below(second ? "flash2" : "flash");
}

std::optional<uint32_t> Flash::Size(uint32_t code) const {
  for (const zdm::RegionEntry& entry : FlashLayout(card_)) {
    if (entry.code == code) return entry.size;
  }
  return std::nullopt;
}

Window Flash::Locate(uint32_t code) const {
  for (const Window& window : FlashWindows(card_)) {
    if (window.region == code) return {region::kWholeFlash, window.offset};
  }
  return {code, 0};
}

Bytes Flash::Contents(uint32_t code, size_t limit) const {
  std::optional<Bytes> written = state_.Load(FileOf(code), limit);
  return written ? std::move(*written) : FromFactory(*this, card_, code);
}

Bytes Flash::Read(uint32_t code, size_t size) const {
  const auto [holder, offset] = Locate(code);
  // An untouched window is made alone, which saves making the megabytes around it.
  const bool untouched = holder != code && !state_.Load(FileOf(holder), 0) &&
                         !DescriptionOf(card_, holder) && code != region::kBootCodeAndFirmware;
  const Bytes contents =
      untouched ? FromFactory(*this, card_, code) : Contents(holder, offset + size);
  Bytes bytes(size, kErased);
  const size_t start = untouched ? 0 : std::min<size_t>(offset, contents.size());
  CopyOut(ByteSpan(contents).subspan(start), bytes.data(), size);
  return bytes;
}

void Flash::Write(uint32_t code, ByteSpan bytes) const {
  const auto [holder, offset] = Locate(code);
  Bytes contents = Contents(holder, SIZE_MAX);
  Program(contents, offset, bytes);
  // An NVRAM copy, or an aux record that chooses the copies, written back to what it held at the
  // factory reads as if never written, and is kept so: what was put back leaves no trace in the
  // box.
  const bool nvram = std::ranges::count(kNvramRegions, PrimaryCopy(holder)) != 0;
  const bool aux = holder == region::kAuxImageStatus || holder == region::kAuxImageStatusSecondary;
  // Past the bytes that the factory wrote, the region reads as erased.
  const auto as_from_factory = [&] {
    Bytes factory = FromFactory(*this, card_, holder);
    if (factory.size() < contents.size()) factory.resize(contents.size(), kErased);
    return contents == factory;
  };
  if ((nvram || aux) && contents.size() <= kForgottenSize && as_from_factory()) {
    state_.Remove(FileOf(holder));
    return;
  }
  state_.Save(FileOf(holder), contents);
}

Bytes Flash::ReadRaw(uint32_t offset, size_t size) const {
  Bytes bytes;
  while (bytes.size() < size) {
    const uint32_t at = offset + bytes.size();
    Bytes block = state_.Load(RawFileOf(at)).value_or(Bytes());
    block.resize(kRawBlock, kErased);
    Append(bytes, ByteSpan(block).subspan(at % kRawBlock));
  }
  bytes.resize(size);
  return bytes;
}

void Flash::WriteRaw(uint32_t offset, ByteSpan bytes) const {
  while (!bytes.empty()) {
    const size_t count = std::min<size_t>(bytes.size(), kRawBlock - offset % kRawBlock);
    Bytes block = state_.Load(RawFileOf(offset)).value_or(Bytes());
    Program(block, offset % kRawBlock, bytes.first(count));
    state_.Save(RawFileOf(offset), block);
    offset += count;
    bytes = bytes.subspan(count);
  }
}

zdm::ActiveRegions Flash::Active() const { return DecideActiveRegions(*this, card_.chip.family); }

uint32_t Flash::ActiveCopy(uint32_t code) const {
  const uint32_t secondary = SecondaryCopy(card_, code);
  if (secondary == code) return code;
  const zdm::ActiveRegions active = Active();
  uint8_t flag = active.ActiveGlobalRegions;
  if (code == region::kFcBoardConfig) flag = active.ActiveBoardConfig;
  if (code == region::kNvmeParameters) flag = active.ActiveNVMeParameters;
  if (std::ranges::count(kVpdRegions, code) || std::ranges::count(kNvramRegions, code))
    flag = active.ActiveVpdNvram;
  return flag == zdm::kSecondaryActive ? secondary : code;
}

}  // namespace sim
