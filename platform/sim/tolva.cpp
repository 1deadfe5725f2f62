// What the Tolva chip tells about itself: counters, parameters, logs and the panic record.
#include "sim/tolva.h"

#include "zdm/tolva.h"

namespace sim {
namespace {

constexpr size_t kAsicCounters = 191;
constexpr size_t kLifCounters = 8;
constexpr size_t kFcPortCounters = 24;
constexpr size_t kEthernetCounters = 51;
constexpr size_t kXgmacCounters = 89;

// Makes a block of 8-byte counters whose values tell where they came from: type 3, context 2,
// fifth counter, with 10 added, is 3,002,015. The type settles the count first; for the remaining
// type the context is tested from the highest limit down, so those tests cannot be swapped.
Bytes Counters(uint32_t type, uint32_t context, uint64_t added = 0) {
  const size_t count = type == zdm::kTolvaAsicStatistics  ? kAsicCounters
                       : type == zdm::kTolvaLifStatistics ? kLifCounters
                       : context >= zdm::kTolvaFcPort     ? kFcPortCounters
                       : context >= zdm::kTolvaNslPort    ? kEthernetCounters
                                                          : kXgmacCounters;
  Bytes bytes;
  for (size_t i = 0; i < count; ++i) {
    PutLittle(bytes, 8 * i, 8, type * 1'000'000 + context * 1'000 + i + 1 + added);
  }
  return bytes;
}

Bytes RunningCounters(const Port& port, uint32_t type, uint32_t context) {
  // The total lies in the card's state, so both ports and all counter types share it, and it
  // survives the process. A read reports the total before its own step: with a step of 10,
  // successive reads add 0, 10 and 20. Without a step nothing is saved, but an earlier total still
  // counts.
  const uint64_t added = port.card->state.Number("tolva_counted");
  if (const uint64_t step = port.spec["tolva"]["step"].Number()) {
    port.card->state.SaveNumber("tolva_counted", added + step);
  }
  return Counters(type, context, added);
}

// The parameter block. The first four have a second field for chip port 1.
constexpr size_t kCos = 4;
constexpr size_t kPauseType = 6;
constexpr size_t kPauseMask = 8;
// Here the second field lies 4 bytes on; for the three before it, it is the next byte.
constexpr size_t kPortType = 12;
constexpr size_t kChipTimeout = 148;
constexpr size_t kUpdateTimeout = 152;
constexpr size_t kRetryCount = 156;
constexpr size_t kFcMap = 157;
constexpr size_t kFrameFormat = 160;
constexpr size_t kHighestFrameFormat = 161;
constexpr size_t kParametersSize = 168;

constexpr char kParametersFile[] = "tolva_parameters";

// Also the yardstick by which ConfigureTolva decides whether a saved block is still needed, so a
// new default here changes which settings leave a file.
Bytes FactoryParameters() {
  Bytes bytes(kParametersSize);
  Put(bytes, kCos, Bytes{3, 4});
  Put(bytes, kPauseType, Bytes{1, 2});
  Put(bytes, kPauseMask, Bytes{0x08, 0x10});
  // Only chip port 1 is written; the type of chip port 0 stays zero.
  PutLittle(bytes, kPortType + 4, 4, 1);
  PutLittle(bytes, kChipTimeout, 2, 50);
  PutLittle(bytes, kUpdateTimeout, 2, 600);
  PutLittle(bytes, kRetryCount, 1, 5);
  // Three bytes, low byte first: 00 FC 0E at 157 to 159, right up to the frame format at 160.
  PutLittle(bytes, kFcMap, 3, 0x0EFC00);
  PutLittle(bytes, kFrameFormat, 1, 1);
  PutLittle(bytes, kHighestFrameFormat, 1, 1);
  return bytes;
}

Bytes Parameters(const Card& card) {
  // A saved block replaces the factory one as a whole; the two are not merged.
  return card.state.Load(kParametersFile).value_or(FactoryParameters());
}

// The position in this array is the log's id, in the layout as well as in a request for one log.
constexpr const char* kLogNames[] = {
    "Debug",          "Learn",          "FC ACL Ingress", "FC ACL Egress", "Eth ACL Ingress",
    "Eth ACL Egress", "Mgmt Msgs Sent", "Mgmt Msgs Recd", "Link Events",   "DCX"};
constexpr size_t kRingEntries = 5;
constexpr size_t kRingHead = 3;
constexpr size_t kEntrySize = 32;

// A log's own name, or the one that "log_name" gives every log.
std::string LogName(const Port& port, size_t id) {
  return port.spec["tolva"]["log_name"].Text(kLogNames[id]);
}

// "<name> event <n>", numbered from the oldest, which is at the head.
void AppendRing(Bytes& bytes, const std::string& name) {
  for (size_t slot = 0; slot < kRingEntries; ++slot) {
    // With the head at slot 3, slots 0 to 4 hold events 3, 4, 5, 1 and 2. The number of entries is
    // added before the head is taken away, so that the unsigned value cannot go below zero.
    const size_t age = (slot + kRingEntries - kRingHead) % kRingEntries;
    Append(bytes, BytesOf(Padded(Format("%s event %zu", name.c_str(), age + 1), kEntrySize)));
  }
}

Bytes LogLayout(const Port& port) {
  // A 4-byte header with the number of logs, then 28 bytes for each: 284 bytes for the ten logs.
  Bytes bytes(4);
  PutLittle(bytes, 0, 2, std::size(kLogNames));
  for (size_t id = 0; id < std::size(kLogNames); ++id) {
    Bytes descriptor(28);
    PutLittle(descriptor, 0, 2, id);
    PutLittle(descriptor, 2, 2, kRingEntries);
    PutLittle(descriptor, 4, 2, kEntrySize);
    // The name takes bytes 8 to 22, and the zeros after it end it even when it fills the field.
    Put(descriptor, 8, BytesOf(Padded(LogName(port, id), 15)));
    Append(bytes, descriptor);
  }
  return bytes;
}

std::optional<Bytes> Log(const Port& port, uint32_t id) {
  // The id comes straight from the caller's context, and LogName uses it as an index without a
  // check of its own.
  if (id >= std::size(kLogNames)) return std::nullopt;
  Bytes bytes;
  PutLittle(bytes, 0, 4, kRingHead);
  AppendRing(bytes, LogName(port, id));
  return bytes;
}

// A store to an unmapped address, with register n holding 0x100 + n.
Bytes PanicRecord() {
  Bytes bytes;
  const auto append = [&](std::initializer_list<uint64_t> words) {
    for (const uint64_t word : words) PutLittle(bytes, bytes.size(), 4, word);
  };
  // This line, the 32 registers and the 5 words after them make 42 words, or 168 bytes. The ring
  // adds 5 x 32, so the snapshots start at 328.
  append({1, 2, 0x80001234, 0xC, 0x10000003});
  for (uint64_t n = 0; n < 32; ++n) append({0x100 + n});
  append({1, kRingEntries, kEntrySize, kRingHead, 0});
  AppendRing(bytes, "Panic");

  constexpr uint32_t kAsic = zdm::kTolvaAsicStatistics;
  constexpr uint32_t kLif = zdm::kTolvaLifStatistics;
  constexpr uint32_t kPort = zdm::kTolvaPortStatistics;
  // Offsets count from the end of the ring. They follow from the counter sizes: 191 ASIC counters
  // of 8 bytes end at 1528, where the first LIF block begins, and each LIF block takes 64. A
  // change to those counts must move the offsets.
  constexpr std::array<uint32_t, 3> kSnapshots[] = {
      {0, kAsic, 0},    {1528, kLif, 0},  {1592, kLif, 1},  {1656, kLif, 2},
      {1720, kLif, 3},  {1912, kLif, 6},  {3576, kPort, 4}, {3768, kPort, 5},
      {3960, kPort, 0}, {4368, kPort, 1}, {4776, kPort, 2}, {5184, kPort, 3}};
  const size_t base = bytes.size();
  for (const auto& [offset, type, context] : kSnapshots) {
    // Uses the plain counters, so reading the panic record neither shows nor advances the running
    // total.
    Put(bytes, base + offset, Counters(type, context));
  }
  return bytes;
}

}  // namespace

std::optional<Bytes> TolvaInformation(const Port& port, uint32_t type, uint32_t context) {
  switch (type) {
    case zdm::kTolvaLogLayout:
      return LogLayout(port);
    case zdm::kTolvaLog:
      // For a log the context is its id; for statistics it picks the port or LIF. The other types
      // ignore it.
      return Log(port, context);
    case zdm::kTolvaPortStatistics:
    case zdm::kTolvaLifStatistics:
    case zdm::kTolvaAsicStatistics:
      return RunningCounters(port, type, context);
    case zdm::kTolvaParameters:
      return Parameters(*port.card);
    case zdm::kTolvaPanicRecord:
      return PanicRecord();
    default:
      return std::nullopt;
  }
}

bool ConfigureTolva(const Port& port, uint32_t setting, uint32_t first, uint32_t second) {
  // Card ports count from 1 and chip ports from 0.
  const size_t chip_port = port.number == 1 ? 0 : 1;
  // Starts from the whole current block, so that saving one setting keeps the others.
  Bytes bytes = Parameters(*port.card);
  switch (setting) {
    case zdm::kTolvaSetPortType:
      PutLittle(bytes, kPortType + 4 * chip_port, 4, first);
      break;
    case zdm::kTolvaSetCos:
      PutLittle(bytes, kCos + chip_port, 1, second);
      break;
    case zdm::kTolvaSetPause:
      PutLittle(bytes, kPauseType + chip_port, 1, second);
      // One word carries both: 0x0802 sets type 2 and mask 0x08.
      PutLittle(bytes, kPauseMask + chip_port, 1, second >> 8);
      break;
    case zdm::kTolvaSetTimeouts:
      PutLittle(bytes, kRetryCount, 1, first);
      // The low half is the chip timeout and the high half the update timeout: 0x02580032 gives 50
      // and 600. These and the FCoE settings have one field for both chip ports.
      PutLittle(bytes, kChipTimeout, 2, second);
      PutLittle(bytes, kUpdateTimeout, 2, second >> 16);
      break;
    case zdm::kTolvaSetFcoeConfig:
      PutLittle(bytes, kFrameFormat, 1, first);
      // The low byte is the frame format and the upper three the FC map: 0x0EFC0001 gives format 1
      // and map 0x0EFC00.
      PutLittle(bytes, kFcMap, 3, first >> 8);
      break;
    default:
      // Returns before anything is saved, so an unknown setting leaves the state as it was.
      return false;
  }
  // Settings written back to what they were at the factory read as never written, so that what
  // was put back leaves no trace in the box.
  if (bytes == FactoryParameters()) {
    port.card->state.Remove(kParametersFile);
  } else {
    port.card->state.Save(kParametersFile, bytes);
  }
  return true;
}

}  // namespace sim
