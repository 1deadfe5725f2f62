// The option pairs of the tests. A parser checks a pair and leaves storing it to its caller. A
// refusal sets bParseErr and puts its text in `message`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kavu {

// Beside 0 for a setting, a pair may name a target, which is then in targetWWPortName or
// targetPortID.
inline constexpr int kPairExcludesTarget = 1;
inline constexpr int kPairNamesTarget = 2;

inline constexpr int kUnrecognizedPattern = 3;
inline constexpr int kPatternNotHex = 4;

// A pattern's name, one of the offered bytes, or up to 8 bytes for CustomizedDataPattern. Sets or
// clears bCustomPattern. 0, 3 or 4.
int ParseDataPattern(std::string_view word, std::string& message);

// For the test that the command's flags select. 0, 1 or 2; refused: 48, the codes of a pattern,
// or 130 to 132 for a target.
int ParseDiagnosticsParameters(std::string_view option, std::string_view value,
                               std::string& message);
// The same for the ELS echo test.
int ParseDiagnosticsElsEchoPingParameters(std::string_view option, std::string_view value,
                                          std::string& message);

// Queues an echo destination that is given in words. 0, or 130 or 131 with the status message.
int AddDiagnosticsElsEchoPingDestination(std::string_view node_name, std::string_view port_id,
                                         uint32_t payload_size, uint32_t interval, uint32_t count);

}  // namespace kavu
