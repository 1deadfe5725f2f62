// One LUN, as lines of text and as an XML element.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavu {

struct DeviceRecord;
struct LunRecord;
struct TargetRecord;

// The two fields of the first byte of INQUIRY data.
constexpr uint32_t getDeviceType(uint8_t peripheral) { return peripheral & 0x1F; }
constexpr uint32_t getPerQualType(uint8_t peripheral) { return peripheral >> 5; }
// The command set and the kind of device that the byte stands for.
const char* getLUNTypeString(uint8_t peripheral);

// The brief form has neither size nor type.
enum class LunDetail { kFull, kBrief };

// The lines of a LUN or namespace of the target on the port.
void DisplayLunInfo(const DeviceRecord& port, const TargetRecord& target, const LunRecord& lun,
                    LunDetail detail = LunDetail::kFull);
// All of them, and a rule.
void DisplayLunList(const DeviceRecord& port, const TargetRecord& target, const LunRecord& lun);
// The lines of the LUN QoS display.
void DisplayLunQoSInfo(const LunRecord& lun, uint8_t qos);

// The LUN or Namespace element.
void XML_EmitOnlyThisLunInfo(const DeviceRecord& port, const TargetRecord& target,
                             const LunRecord& lun);
// The LUN element of the reports on persistent names.
void EmitLunWithNames(const DeviceRecord& port, const TargetRecord& target, const LunRecord& lun,
                      std::string_view names);

}  // namespace kavu
