// A D-Port test passes on 30 metres of cable, unless the port's "dport" says otherwise:
//
//   "dport": {"mailbox1": 2, "mailbox2": 3, "result": 3, "distance": 1000, "latency": 10000,
//             "electrical": 1, "optical": 3, "traffic": 2,
//             "rx_power": 0, "tx_power": 6000, "switch_rx_power": 5000, "switch_tx_power": 6100}
//
// Verdicts are 1 passed, 2 skipped, 3 failed; those of the three tests follow "result". The power
// is in 0.1 microwatts.
#include "zdm/dport.h"

#include "sim/call.h"

namespace sim {
namespace {

constexpr uint64_t kPassed = 1;
constexpr uint64_t kPhaseDone = 1;
constexpr uint64_t kPhaseFailed = 2;

// The switch and the adapter each give type and verdict of a test.
struct SubTest {
  const char* key;
  uint8_t type;
  size_t switch_offset;
  size_t adapter_offset;
};
constexpr SubTest kSubTests[] = {
    {"electrical", 1, 20, 48}, {"optical", 2, 24, 52}, {"traffic", 5, 28, 60}};

struct Field {
  const char* key;
  size_t offset;
  size_t width;
  uint64_t fallback;
};
constexpr Field kFirstFormFields[] = {{"result", 5, 1, kPassed},
                                      {"latency", 12, 4, 310},
                                      {"distance", 16, 4, 30},
                                      {"result", 45, 1, kPassed}};
constexpr Field kPowerFields[] = {{"switch_rx_power", 40, 2, 5620},
                                  {"switch_tx_power", 42, 2, 6310},
                                  {"rx_power", 64, 2, 5890},
                                  {"tx_power", 66, 2, 6030}};

void PutFields(Bytes& data, const Value& spec, std::span<const Field> fields) {
  for (const Field& field : fields) {
    PutBig(data, field.offset, field.width, spec[field.key].Number(field.fallback));
  }
}

Bytes ResultData(const Value& spec, size_t size) {
  Bytes data(size);
  PutBig(data, 0, 4, size);
  PutFields(data, spec, kFirstFormFields);
  if (size > sizeof(zdm::DportData)) PutFields(data, spec, kPowerFields);
  for (const SubTest& test : kSubTests) {
    for (const size_t offset : {test.switch_offset, test.adapter_offset}) {
      data[offset] = test.type;
      data[offset + 1] = spec[test.key].Number(spec["result"].Number(kPassed));
    }
  }
  return data;
}

template <typename Reply>
zdm::Status RunTest(const char* name, zdm::Handle handle, Reply& reply) {
  return Serve(name, handle, {}, [&](const Call& call) {
    const Value spec = call.port().spec["dport"];
    const bool passed = spec["result"].Number(kPassed) == kPassed;
    reply.mailbox1 = spec["mailbox1"].Number(passed ? kPhaseDone : kPhaseFailed);
    reply.mailbox2 = spec["mailbox2"].Number();
    CopyOut(ResultData(spec, reply.data.size()), reply.data.data(), reply.data.size());
    return zdm::kOk;
  });
}

}  // namespace

extern "C" zdm::Status ZDRunDportDiag(zdm::Handle handle, uint32_t, void* data, uint32_t* size) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    *size = CopyOut(ResultData(call.port().spec["dport"], sizeof(zdm::DportData)), data, *size);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDRunDportDiagEx(zdm::Handle handle, uint32_t, zdm::DportReply* reply) {
  return RunTest(__func__, handle, *reply);
}

extern "C" zdm::Status ZDRunDportDiagEx2(zdm::Handle handle, uint32_t, zdm::DportReplyV2* reply) {
  return RunTest(__func__, handle, *reply);
}

}  // namespace sim
