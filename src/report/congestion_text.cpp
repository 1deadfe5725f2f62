#include "report/congestion_text.h"

#include "adapter/congestion.h"
#include "report/value_text.h"

namespace kavu {
namespace {

constexpr CodeText kPortEvents[] = {{1, "Congestion"}, {2, "Delivery"}, {4, "Link Integrity"}};
constexpr CodeText kTargetEvents[] = {
    {2, "Delivery"}, {4, "Link Integrity"}, {8, "Peer Congestion"}};

std::vector<const char*> TextsOfBits(std::span<const CodeText> bits, uint16_t events) {
  std::vector<const char*> texts;
  for (const CodeText& bit : bits) {
    if (events & bit.code) texts.push_back(bit.text);
  }
  return texts;
}

std::string EventsText(std::span<const CodeText> bits, uint16_t events) {
  if (events == 0) return "Clear";
  std::string joined;
  for (const char* text : TextsOfBits(bits, events)) {
    joined += joined.empty() ? "" : ", ";
    joined += text;
  }
  return joined;
}

}  // namespace

const char* CongestionSeverityText(uint8_t severity) {
  static constexpr CodeText kTexts[] = {{0, "None"}, {0xF1, "Warning"}, {0xF7, "Alarm"}};
  return TextOf(kTexts, severity, "Reserved");
}

const char* CongestionStateText(uint8_t state) {
  static constexpr CodeText kTexts[] = {{0, "Healthy"}, {1, "Congested"}};
  return TextOf(kTexts, state, "Unknown");
}

const char* LinkIntegrityEventText(uint16_t type) {
  static constexpr CodeText kTexts[] = {
      {0, "Unknown"},
      {1, "Link Failure"},
      {2, "Loss-of-Synchronization"},
      {3, "Loss-of-Signal"},
      {4, "Primitive Sequence Protocol Error"},
      {5, "Invalid Transmission Word"},
      {6, "Invalid CRC"},
      {15, "Device Specific"},
  };
  return TextOf(kTexts, type, "Reserved");
}

const char* DeliveryReasonText(uint16_t reason) {
  static constexpr CodeText kTexts[] = {
      {0, "Unknown"}, {1, "Timeout"}, {2, "Unable to Route"}, {15, "Device Specific"}};
  return TextOf(kTexts, reason, "Reserved");
}

const char* CongestionEventText(uint16_t type) {
  static constexpr CodeText kTexts[] = {{0, "Clear"},
                                        {1, "Lost Credit"},
                                        {2, "Credit Stall"},
                                        {3, "Oversubscription"},
                                        {15, "Device Specific"}};
  return TextOf(kTexts, type, "Reserved");
}

const char* IoThrottlingText(uint8_t state) {
  static constexpr CodeText kTexts[] = {{kIoThrottlingNone, "None"},
                                        {kIoThrottlingActive, "Active"}};
  return TextOf(kTexts, state, "Disabled");
}

const char* VirtualLaneText(uint8_t mode) {
  static constexpr CodeText kTexts[] = {{kLanesOperational, "Operational"},
                                        {kLanesNotOperational, "Non-Operational"}};
  return TextOf(kTexts, mode, "Disabled");
}

const char* FabricConnectionText(uint8_t flags) {
  if (!(flags & kRdfCompleted)) return "RDF Reject";
  if (flags & kRdfWithCisco) return "RDF Completed (Cisco)";
  return flags & kRdfWithBrocade ? "RDF Completed (Brocade)" : "RDF Completed";
}

std::vector<const char*> CurrentEventTexts(uint16_t events) {
  return TextsOfBits(kPortEvents, events);
}

std::string PortEventsText(uint16_t events) { return EventsText(kPortEvents, events); }

std::string TargetEventsText(uint16_t events) { return EventsText(kTargetEvents, events); }

}  // namespace kavu
