// A port's transceiver: an internally calibrated short-wave module, as SFF-8472 lays it out.
//
//   "sfp": {"vendor": "LUMENAR", "part": "LM32-SW-01", "revision": "A1", "serial": "LM000001",
//           "date": "240115", "bytes": {"92": "58"}}
//
// "bytes" changes the 512 bytes of both pages by offset; "present": false pulls the module. Every
// other address on the bus is plain memory that starts as zeros, but see sim/edc.h. The fault word
// "corrupt" changes a bit of the last byte that a write to the EDC chip brings it: a record's sum,
// or a command's one byte.
#include "zdm/sfp.h"

#include <utility>

#include "sim/call.h"
#include "sim/edc.h"

namespace sim {
namespace {

constexpr size_t kDiagnostics = zdm::kSfpPageSize;

// The byte at `last` is the sum of those from `first` on.
void PutCheckCode(Bytes& pages, size_t first, size_t last) {
  pages[last] = WordSum(ByteSpan(pages).subspan(first, last - first), 1);
}

void PutWords(Bytes& pages, size_t offset, std::initializer_list<uint16_t> words) {
  for (const uint16_t word : words) PutBig(pages, std::exchange(offset, offset + 2), 2, word);
}

Bytes FactoryPages(const Port& port) {
  const Value spec = port.spec["sfp"];
  Bytes pages(zdm::kSfpDataSize);
  const auto text = [&](size_t offset, size_t size, const char* key, const std::string& fallback) {
    Put(pages, offset, BytesOf(Padded(spec[key].Text(fallback), size)));
  };
  // An SFP with an LC connector, for multimode fibre at 8, 16 and 32 Gb/s.
  Put(pages, 0, Bytes{0x03, 0x04, 0x07, 0, 0, 0, 0, 0x60, 0x40, 0x0C, 0x68, 0x06, 0xFF});
  Put(pages, 16, Bytes{2, 0, 10, 7});  // link lengths
  text(20, 16, "vendor", "LUMENAR");
  text(40, 16, "part", "LM32-SW-01");
  text(56, 4, "revision", "A1");
  PutWords(pages, 60, {850});  // nanometres
  Put(pages, 64, Bytes{0x00, 0x3A, 0x70});
  text(68, 16, "serial", Format("LM%06u", port.instance + 1));
  text(84, 8, "date", "240115");
  Put(pages, 92,
      Bytes{0x68, 0xF0, 0x08});  // diagnostics, their alarms, and the standard's revision

  // High and low alarm, high and low warning: of temperature, voltage, bias, power out and in.
  PutWords(pages, kDiagnostics,
           {0x4B00, 0xFB00, 0x4600, 0,    36000, 30000, 35000, 31000, 6000,  1000,
            5500,   1500,   20000,  1000, 16000, 2000,  20000, 100,   16000, 200});
  // 35 degrees, 3.3 V, 7 mA, 0.6 mW out and 0.5 mW in.
  PutWords(pages, kDiagnostics + 96, {0x2300, 33000, 3500, 6000, 5000});

  for (const std::string& offset : spec["bytes"].Keys()) {
    const std::optional<uint64_t> position = ParseNumber(offset);
    if (!position) spec["bytes"][offset].Reject("expected an offset as the key");
    Put(pages, *position, spec["bytes"][offset].Hex());
  }
  PutCheckCode(pages, 0, 63);
  PutCheckCode(pages, 64, 95);
  PutCheckCode(pages, kDiagnostics, kDiagnostics + 95);
  return pages;
}

std::string FileOf(uint16_t device) { return Format("sfp_%02x", device); }

// The memory behind a bus address, of at least `size` bytes.
Bytes MemoryOf(const Port& port, uint16_t device, size_t size) {
  Bytes memory;
  if (const auto written = port.state.Load(FileOf(device))) {
    memory = *written;
  } else if (device == zdm::kSfpPageA0 || device == zdm::kSfpPageA2) {
    const size_t first = device == zdm::kSfpPageA0 ? 0 : kDiagnostics;
    Append(memory, ByteSpan(FactoryPages(port)).subspan(first, zdm::kSfpPageSize));
  }
  memory.resize(std::max(memory.size(), size));
  return memory;
}

// Serves a call that needs the module.
template <typename Access>
zdm::Status OnBus(const char* name, zdm::Handle handle, Args args, Access access) {
  return Serve(name, handle, args, [&](const Call& call) {
    const Port& port = call.port().physical();
    if (!port.spec["sfp"]["present"].Flag(true)) return zdm::kMailboxError;
    access(port);
    return zdm::kOk;
  });
}

}  // namespace

extern "C" zdm::Status ZDGetSFPData(zdm::Handle handle, uint32_t, void* data, uint32_t size) {
  return OnBus(__func__, handle, {{"size", size}}, [&](const Port& port) {
    Bytes pages = MemoryOf(port, zdm::kSfpPageA0, zdm::kSfpPageSize);
    Put(pages, kDiagnostics, MemoryOf(port, zdm::kSfpPageA2, zdm::kSfpPageSize));
    CopyOut(pages, data, std::min(size, zdm::kSfpDataSize));
  });
}

extern "C" zdm::Status ZDReadSFPData(zdm::Handle handle, uint32_t, uint16_t device, void* data,
                                     uint16_t size, uint16_t offset, uint16_t option, uint16_t*) {
  const Args args = {
      Hex("device", device), {"offset", offset}, Hex("option", option), {"size", size}};
  if (IsEdcAccess(option)) {
    return Serve(__func__, handle, args, [&](const Call& call) {
      return ReadEdc(call.card(), device, offset, data, size);
    });
  }
  return OnBus(__func__, handle, args, [&](const Port& port) {
    CopyOut(ByteSpan(MemoryOf(port, device, offset + size)).subspan(offset), data, size);
  });
}

extern "C" zdm::Status ZDWriteSFPData(zdm::Handle handle, uint32_t, uint16_t device,
                                      const void* data, uint16_t size, uint16_t offset,
                                      uint16_t option, uint16_t*) {
  const ByteSpan bytes = BytesAt(data, size);
  const Args args = {
      Hex("device", device), {"offset", offset}, Hex("option", option), {"data", bytes}};
  if (IsEdcAccess(option)) {
    return Serve(__func__, handle, args, [&](const Call& call) {
      Bytes sent(bytes.begin(), bytes.end());
      if (call.effect() == "corrupt" && !sent.empty()) sent.back() ^= 1;
      return WriteEdc(call.card(), device, offset, sent);
    });
  }
  return OnBus(__func__, handle, args, [&](const Port& port) {
    Bytes memory = MemoryOf(port, device, 0);
    Put(memory, offset, bytes);
    port.state.Save(FileOf(device), memory);
  });
}

}  // namespace sim
