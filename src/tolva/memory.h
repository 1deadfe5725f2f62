// The Tolva chip's memory, for service engineers: reading a block, changing bytes, writing it back.
#pragma once

#include <string>
#include <string_view>

#include "frame/bytes.h"

namespace kavu {

struct DeviceRecord;

// The options, by alias. Each also has a name, such as "--Address".
inline constexpr char kMemoryAddress[] = "AD";
inline constexpr char kMemorySize[] = "DS";
inline constexpr char kMemoryByte[] = "HD";
inline constexpr char kMemoryOffset[] = "OS";

// Gives the options their defaults, as each command line does.
void InitializeUserConfigTable();
void AddUserConfig(std::string_view key, uint32_t value);
// All ones for an unknown key.
uint32_t RetrieveValueFromUserConfig(std::string_view key);

// An option's value: hexadecimal when it has an 'x', else decimal.
uint32_t TolvaDiagnosticsValue(std::string_view text);
// The option's row, or -1.
int ValidateTolvaDiagnosticsParamName(std::string_view name);
// Both: 0; -1 for no such option; 1122, 1123 or 1125 for an offset, byte or size out of range.
int ValidateTolvaDiagParamValue(int row, std::string_view text);
int ParseTolvaDiagnosticsUserInputs(std::string_view name, std::string_view value);
// What is said of an option that is refused.
std::string BadDiagnosticsInputText(const std::string& name, const std::string& value);

// These report their outcome. A read shows its bytes, and keeps them as the saved block.
int TolvaReadMemory(const DeviceRecord* port, uint32_t address, uint32_t size);
// Writes `size` bytes: those of `data`, then zeros.
int TolvaDiagnosticsWriteMemory(const DeviceRecord* port, ByteView data, uint32_t address,
                                uint32_t size);
// The same with the saved block.
int TolvaWriteMemory(const DeviceRecord* port, uint32_t address, uint32_t size);
// Reads a block and writes it back; with `modify`, after storing the byte HD at the offset OS.
int TolvaWriteMemoryCmdLine(const DeviceRecord* port, uint32_t address, uint32_t size, bool modify);

// Changes a byte of the saved block. Reports an offset beyond it, and gives 1122.
int ModifyTolvaMemoryBuf(uint32_t value, uint32_t offset);
bool HasTolvaMemoryBuf();
// The size of the block that was read last, even after it is freed.
uint32_t GetTolvaBufSize();
void FreeTolvaMemoryBuf();

uint32_t tolvaSwap(uint32_t value);
// Reads as much of a file as fits `buffer`. 0, 1 or 115.
int FillBuffer(const std::string& path, ByteWriter buffer);

}  // namespace kavu
