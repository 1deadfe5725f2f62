// The operands that many commands share: adapters, targets, LUNs and files.
// A parser that fails refuses the command line, as Refuse does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "command/state.h"
#include "frame/wwn.h"

namespace kavu {

inline constexpr char kInvalidWwpnText[] = "Invalid World Wide Port Name!";
inline constexpr char kInvalidWwnnText[] = "Invalid World Wide Node Name!";
inline constexpr char kInvalidPortIdText[] = "Invalid Port ID!";
inline constexpr char kInvalidLunText[] = "Invalid LUN ID!";
inline constexpr char kInvalidNumberText[] = "Invalid number!";
inline constexpr char kTargetIdRangeText[] = "Target ID value must be 0-254!";

// Convert `word` into `value` and return 0, or refuse the line with `text` and return `code`.
int TakeWwn(std::string_view word, Wwn& value, const char* text, int code);
int TakePortId(std::string_view word, PortId& value, const char* text, int code);
// A target id, LUN or namespace: a decimal number below kIdNotGiven.
int TakeId(std::string_view word, uint16_t& value, const char* text, int code);
// A target id as the driver's bindings take it, with the texts and the code of those.
int TakeTargetId(std::string_view word, uint16_t& value);

// "all", a port name or an instance number.
void ParseHBAId(std::string_view word);
// The same without "all", which gives 130. Any other refusal leaves the code at 0.
int ParseOneHBAId(std::string_view word);
void RetrieveAdapterWWN(std::string_view word);
void RetrieveAdapterNumber(std::string_view word);

// A port name, a port id, or an empty word for all targets.
void ParseTargetId(std::string_view word);
void RetrieveTargetWWPN(std::string_view word);
void RetrieveTargetWWNN(std::string_view word);
void RetrieveTargetPortId(std::string_view word);
// A LUN, or an empty word for all of them.
void ParseLunId(std::string_view word);

// Fill targetWWNodeName, targetWWPortName and lunID. 0, 132 for a name or 133 for the LUN.
int ParseTargetWWN(std::string_view node, std::string_view port);
int ParseTargetWWNAndLunId(std::string_view node, std::string_view port, std::string_view lun);

// Checks an NVRAM parameter and its value, in which "Enable" and "Disable" become "1" and "0".
// 0 or -1.
int ParseNVRAMParameter(const std::string& name, std::string& value);
// Turns those two words into their digits and leaves any other.
void SpellSwitchAsDigit(std::string& value);

// Keeps a file's name. 0; 134 for a missing word; 15 for one longer than `limit`.
int TakeFileName(const std::string& word, std::string& name = command.FileName,
                 size_t limit = kMaxFileNameLength);
// Keeps it as FileName with `extension` ("dat") in place of its own.
int TakeSaveFileName(const std::string& word, std::string_view extension);
// Keeps it as FileName if the file can be read; else 1 or 13.
int TakeImageFileName(const std::string& word);

}  // namespace kavu
