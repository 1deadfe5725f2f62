// What the codes of congestion management are called, for ports and targets alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kavu {

const char* CongestionSeverityText(uint8_t severity);
const char* CongestionStateText(uint8_t state);
const char* LinkIntegrityEventText(uint16_t type);
const char* DeliveryReasonText(uint16_t reason);
const char* CongestionEventText(uint16_t type);
const char* IoThrottlingText(uint8_t state);
const char* VirtualLaneText(uint8_t mode);
const char* FabricConnectionText(uint8_t flags);
// The kinds of event that are set in a word of current events, in bit order.
std::vector<const char*> CurrentEventTexts(uint16_t events);
// The same as one text, or "Clear" for no event at all. A target has other kinds than a port.
std::string PortEventsText(uint16_t events);
std::string TargetEventsText(uint16_t events);

}  // namespace kavu
