// What the Tolva chip's MIPS core left behind when it stopped.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "tolva/ring.h"

namespace kavu {

struct DeviceRecord;

// The header of a panic record.
struct TolvaPanicLog {
  uint32_t instance = 0;
  uint32_t flag = 0;
  uint32_t type = 0;
  uint32_t epc = 0;
  uint32_t cause = 0;
  uint32_t status = 0;
  std::array<uint32_t, 32> registers{};
  uint32_t log_preset = 0;
  Ring log;
};

// Nothing for a record that is shorter than its header.
std::optional<TolvaPanicLog> BuildPanicLogEntryList(uint32_t instance, ByteView record);

// The report: cause, registers, log and counters. 0, or 1128 when the log has no entries.
int PrintPanicLogData(const TolvaPanicLog& panic, ByteView record);
// A summary of each header.
void PrintTolvaPanicLogList(const DeviceRecord& port, std::span<const TolvaPanicLog> panics);

// The command; its report is text in any mode. 0, 8 or 1127.
int GetTolvaPanicLog(const DeviceRecord* port);
// The same with the report's result. In XML mode it writes an empty document instead.
int DisplayTolvaPanicLogData(const DeviceRecord* port);

}  // namespace kavu
