#include "adapter/fabric/codes.h"

#include <span>

#include "frame/log.h"

namespace kavu {
namespace {

struct CodeText {
  uint16_t code;
  const char* text;
};

constexpr CodeText kElementTypes[] = {
    {0, "UNKNOWN Type."},
    {kElementSwitch, "Switch Type."},
    {kElementHub, "Hub Type."},
    {kElementBridge, "Bridge Type."},
};

constexpr CodeText kPortTypes[] = {
    {0, "UNKNOWN Port Type."},     {kNPort, "N_Port Type."},   {kNlPort, "NL_Port Type."},
    {kFNlPort, "F/NL_Port Type."}, {kNxPort, "NX_Port Type."}, {kFPort, "F_Port Type."},
    {kFlPort, "FL_Port Type."},    {kEPort, "E_Port Type."},   {kBPort, "B_Port Type."},
};

constexpr CodeText kModuleTypes[] = {
    {1, "UNKNOWN Module Type."},
    {2, "Other Module Type."},
    {3, "GBIC Module Type."},
    {4, "Embedded Module Type."},
    {5, "GLM Module Type."},
    {6, "GBIC With Serial Number Module Type."},
    {7, "GBIC Without Serial Number Module Type."},
    {8, "SFP With Serial Number Module Type."},
    {9, "SFP Without Serial Number Module Type."},
};

constexpr CodeText kTransmitterTypes[] = {
    {1, "UNKNOWN TX Port Type."},
    {2, "Long wave laser - LL (1550nm)."},
    {3, "Short wave laser - SN (850nm)."},
    {4, "Long wave laser Cost reduced - LC (1310nm)."},
    {5, "Electrical - EL."},
};

constexpr CodeText kPortStates[] = {
    {0, "UNKNOWN Port State."},
    {1, "Online - a frame maybe passed through the port."},
    {2, "Online - a frame can not be passed through the port."},
    {3, "Testing - the port is in a test state."},
    {4, "Fault - the port is not operational."},
};

constexpr CodeText kSpeeds[] = {
    {0x8000, "1 Gb/s"}, {0x4000, "2 Gb/s"}, {0x2000, "4 Gb/s"}, {0x1000, "10 Gb/s"}};

const char* TextOf(std::span<const CodeText> table, uint16_t code,
                   const char* otherwise = nullptr) {
  for (const CodeText& row : table) {
    if (row.code == code) return row.text;
  }
  return otherwise;
}

}  // namespace

void printInterconnectElementType(uint8_t type) {
  CoreTrace("%s", TextOf(kElementTypes, type, "Reserved."));
}

void printInterconnectElementPortType(uint8_t type) {
  CoreTrace("%s", TextOf(kPortTypes, type, "Vendor Specific/Reserved Port Type."));
}

void printInterconnectElementPortModuleType(uint8_t type) {
  CoreTrace("%s", TextOf(kModuleTypes, type, "Reserved Module Type."));
}

void printInterconnectElementTXPortType(uint8_t type) {
  CoreTrace("%s", TextOf(kTransmitterTypes, type, "Reserved TX Port Type."));
}

void printInterconnectElementPortState(uint8_t state) {
  CoreTrace("%s", TextOf(kPortStates, state, "Vendor Specific/Reserved Port State."));
}

void printInterconnectElementPortSpeedCap(uint16_t speed) {
  if (const char* text = TextOf(kSpeeds, speed)) CoreTrace("%s Port Speed Capable.", text);
}

void printInterconnectElementPortOpSpeed(uint16_t speed) {
  const char* text = TextOf(kSpeeds, speed);
  if (text == nullptr) return CoreTrace("Vendor Specific/Reserved Port Operational Speed.");
  CoreTrace("%s Port Operation Speed.", text);
}

}  // namespace kavu
