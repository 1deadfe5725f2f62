// Firmware dumps. A port has none unless it is described:
//
//   "dump": {"size": 4096}, "mpi_dump": {"size": 900, "compressed": true}
//
// A dump's bytes count up from the port's instance. A compressed one is handed over as a file.
#include "zdm/dumps.h"

#include <numeric>
#include <utility>

#include "sim/call.h"

namespace sim {
namespace {

constexpr size_t kDefaultSize = 4096;

zdm::Status HandOver(const char* name, zdm::Handle handle, const std::string& key, zdm::Status none,
                     void* buffer, uint32_t& size) {
  return Serve(name, handle, {{"size", size}}, [&](const Call& call) {
    const Port& port = call.port();
    const Value spec = port.spec[key];
    if (!spec) return none;
    Bytes dump(spec["size"].Number(kDefaultSize));
    std::iota(dump.begin(), dump.end(), static_cast<uint8_t>(port.instance));
    const uint32_t room = std::exchange(size, dump.size());
    if (spec["compressed"].Flag()) {
      port.state.Save(key + ".gz", dump);
      CopyOut(BytesOf(port.state.Path(key + ".gz") + '\0'), buffer, room);
      return zdm::kDumpInFile;
    }
    if (room < dump.size()) return zdm::kBufferTooSmall;
    CopyOut(dump, buffer, room);
    return zdm::kOk;
  });
}

}  // namespace

extern "C" zdm::Status ZDGetFwDump(zdm::Handle handle, uint32_t, void* buffer, uint32_t* size) {
  return HandOver(__func__, handle, "dump", zdm::kNoDump, buffer, *size);
}

extern "C" zdm::Status ZDGetMPIFwDump(zdm::Handle handle, uint32_t, void* buffer, uint32_t* size) {
  return HandOver(__func__, handle, "mpi_dump", zdm::kNoMpiDump, buffer, *size);
}

}  // namespace sim
