// The codes in the configuration server's answers, and their log texts.
#pragma once

#include <cstdint>

namespace kavu {

// Types of interconnect elements.
inline constexpr uint8_t kElementSwitch = 1;
inline constexpr uint8_t kElementHub = 2;
inline constexpr uint8_t kElementBridge = 3;
// Not the fabric's: an adapter that sees no fabric stands in for one.
inline constexpr uint8_t kElementAdapter = 99;

// Types of ports.
inline constexpr uint8_t kNPort = 0x01;
inline constexpr uint8_t kNlPort = 0x02;
inline constexpr uint8_t kFNlPort = 0x03;
inline constexpr uint8_t kNxPort = 0x7F;
inline constexpr uint8_t kFPort = 0x81;
inline constexpr uint8_t kFlPort = 0x82;
inline constexpr uint8_t kEPort = 0x84;
inline constexpr uint8_t kBPort = 0x85;

// Each logs one line through the core logger.
void printInterconnectElementType(uint8_t type);
void printInterconnectElementPortType(uint8_t type);
void printInterconnectElementPortModuleType(uint8_t type);
void printInterconnectElementTXPortType(uint8_t type);
void printInterconnectElementPortState(uint8_t state);
// These know single speeds only; the first logs nothing for any other value.
void printInterconnectElementPortSpeedCap(uint16_t speed);
void printInterconnectElementPortOpSpeed(uint16_t speed);

}  // namespace kavu
