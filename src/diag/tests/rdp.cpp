#include "diag/tests/rdp.h"

#include <bit>
#include <span>

#include "adapter/fabric/els.h"
#include "diag/diag_status.h"
#include "diag/trace_dump.h"
#include "diag/units.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/text.h"
#include "inventory/records.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/outcome.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr size_t kWordSize = 4;
constexpr size_t kDescriptorHeadSize = 8;  // tag and length
constexpr size_t kTitleRuleWidth = 33;
constexpr uint32_t kOpticalProductTag = 0x00010008;

// By bit, from the lowest.
constexpr int kSpeeds[] = {0, 0, 0, 0, 0, 0, 256, 128, 64, 32, 16, 8, 10, 4, 2, 1};

// The value words of a descriptor. One that it lacks reads as 0.
class Values {
 public:
  explicit Values(ByteView bytes) : bytes_(bytes) {}

  size_t count() const { return bytes_.size() / kWordSize; }
  uint32_t operator[](size_t index) const { return bytes_.Be32(index * kWordSize).value_or(0); }
  uint16_t upper(size_t index) const { return (*this)[index] >> 16; }
  uint16_t lower(size_t index) const { return static_cast<uint16_t>((*this)[index]); }
  ByteView bytes(size_t first, size_t words) const {
    return bytes_.Clip(first * kWordSize, words * kWordSize);
  }

 private:
  ByteView bytes_;
};

// The words from `first` on, which have no meaning of their own.
void PrintFurtherWords(const Values& values, size_t first, const char* label) {
  for (size_t index = first; index < values.count(); ++index) {
    vumoPrint("%s Value: 0x%08X", label, values[index]);
  }
}

// As many of the first words as there are.
void PrintCounts(const Values& values, std::span<const char* const> labels) {
  for (size_t index = 0; index < labels.size() && index < values.count(); ++index) {
    vumoPrint("%s: %u", labels[index], values[index]);
  }
}

void DecodeDiagParamsDescriptorData(const Values& values) {
  PrintFurtherWords(values, 0, "Descriptor");
}

void DecodeSFPDiagParamDescriptorData(const Values& values) {
  // The words, of two readings each.
  constexpr size_t kTemperatureAndVcc = 0;
  constexpr size_t kBiasAndTxPower = 1;
  constexpr size_t kRxPowerAndFlags = 2;
  constexpr int kFractionBits = 8;  // of the temperature, which is printed in whole degrees

  if (values.count() > kTemperatureAndVcc) {
    const uint16_t temperature = values.upper(kTemperatureAndVcc);
    vumoPrint("Temperature: 0x%04X %d (C)", temperature,
              static_cast<int8_t>(temperature >> kFractionBits));
    const uint16_t vcc = values.lower(kTemperatureAndVcc);
    vumoPrint("Vcc: 0x%04X %.02f V", vcc, CalculateVoltage(vcc));
  }
  if (values.count() > kBiasAndTxPower) {
    const uint16_t bias = values.upper(kBiasAndTxPower);
    const uint16_t power = values.lower(kBiasAndTxPower);
    vumoPrint("Tx Bias: 0x%04X  %.04f mA", bias, CalculateTxBias(bias));
    vumoPrint("Tx Power: 0x%04X %.04f mW", power, CalculateTxRxPower(power));
  }
  if (values.count() > kRxPowerAndFlags) {
    const uint16_t power = values.upper(kRxPowerAndFlags);
    const uint16_t flags = values.lower(kRxPowerAndFlags);
    vumoPrint("Rx Power: 0x%04X %.04f mW", power, CalculateTxRxPower(power));
    vumoPrint("SFP Flag: 0x%04X", flags);
    DecodeSFPFlagInfo(flags);
  }
  PrintFurtherWords(values, kRxPowerAndFlags + 1, "Descriptor");
}

void DecodePortSpeedDescriptorData(const Values& values) {
  for (size_t index = 0; index < values.count(); ++index) {
    vumoPrint("Port Speed Capabilities: %s",
              DecodePortSpeedCapabilities(values.upper(index)).c_str());
    vumoPrint("Port Operating Speed: %d Gbps", DecodePortOperatingSpeed(values.lower(index)));
  }
}

void DecodeLinkErrorStatusDescriptorData(const Values& values) {
  static constexpr const char* kCounters[] = {
      "Link Failure Count",           "Loss Of Sync Count",          "Loss Of Signal Count",
      "Primary Sequence Error Count", "Invalid Transmit Word Count", "Invalid CRC Count"};
  constexpr size_t kPhysicalType = std::size(kCounters);
  PrintCounts(values, kCounters);
  if (values.count() > kPhysicalType) {
    vumoPrint("PN Port Physical Type: 0x%08X", values[kPhysicalType]);
    DecodePNPortPhysicalType(values[kPhysicalType]);
  }
  PrintFurtherWords(values, kPhysicalType + 1, "Link Error Status Block");
}

void PrintName(const char* label, ByteView bytes) {
  Wwn name{};
  ByteWriter(name).Put(0, bytes);
  if (name != Wwn{}) vumoPrint("%s WWN: %s", label, ColonHex(name).c_str());
}

void DecodePortNameDescriptorData(const Values& values) {
  constexpr size_t kNameWords = sizeof(Wwn) / kWordSize;
  for (size_t index = 2 * kNameWords; index < values.count(); ++index) {
    vumoPrint("Descriptor Value (%zu): 0x%08X", index, values[index]);
  }
  PrintName("Node", values.bytes(0, kNameWords));
  PrintName("Port", values.bytes(kNameWords, kNameWords));
}

void DecodeFECStatusDescriptorData(const Values& values) {
  static constexpr const char* kCounters[] = {"Correctable Blocks", "UnCorreatable Blocks"};
  PrintCounts(values, kCounters);
  for (size_t index = std::size(kCounters); index < values.count(); ++index) {
    vumoPrint("FEC Status Block Value: %u", values[index]);
  }
}

void DecodeBufferCreditsStatusDescriptorData(const Values& values) {
  static constexpr const char* kCredits[] = {"FC Port Buffer To Buffer Credits",
                                             "Attached FC Port Buffer To Buffer Credits"};
  constexpr size_t kRoundTrip = std::size(kCredits);
  PrintCounts(values, kCredits);
  if (values.count() > kRoundTrip) vumoPrint("Nominal FC Port RTT: %u ns", values[kRoundTrip]);
  PrintFurtherWords(values, kRoundTrip + 1, "Buffer Credits Status");
}

struct OpticalElement {
  uint32_t flags;
  const char* name;
  float (*convert)(uint16_t raw);
  int high_warning_decimals = 2;
};
constexpr OpticalElement kOpticalElements[] = {
    {0x10000000, "Temperature", CalculateTemperature}, {0x20000000, "Voltage", CalculateVoltage},
    {0x30000000, "Tx Bias", CalculateTxBias},          {0x40000000, "Tx Power", CalculateTxRxPower},
    {0x50000000, "Rx Power", CalculateTxRxPower, 4},
};

void DecodeOpticalElementData(const Values& values) {
  constexpr size_t kFlagsWord = 2;
  PrintFurtherWords(values, kFlagsWord + 1, "Optical Element Data Descriptor");
  const uint32_t flags = values[kFlagsWord];
  const auto* element = FindFirst(kOpticalElements, [&](auto& row) { return row.flags == flags; });
  if (!element) vumoPrint("High Alarm: %.02f", CalculateTemperature(values.upper(0)));

  const auto print = [&](const char* threshold, uint16_t raw, bool high_warning = false) {
    if (!element) {
      return vumoPrint("Optical Element Function Flag [0x%02x] %s: 0x%0*x", flags, threshold,
                       high_warning ? 1 : 2, raw);
    }
    vumoPrint("%s %s: 0x%02x", element->name, threshold, raw);
    vumoPrint("%s %s: %.*f", element->name, threshold,
              high_warning ? element->high_warning_decimals : 2, element->convert(raw));
  };
  print("High Alarm", values.upper(0));
  print("Low Alarm", values.lower(0));
  print("High Warning", values.upper(1), true);
  print("Low Warning", values.lower(1));
}

struct ProductField {
  const char* label;
  size_t first;
  size_t words;

  std::string Of(const Values& values) const { return values.bytes(first, words).Text(); }
};
constexpr ProductField kVendorField = {"Vendor Name", 0, 4};
constexpr ProductField kProductFields[] = {kVendorField,
                                           {"Part Number", 4, 4},
                                           {"Serial Number", 8, 4},
                                           {"Revision", 12, 1},
                                           {"Date", 13, 2}};
constexpr size_t kProductWords = 15;

void DecodeOpticalProductDataDescriptor(const Values& values) {
  PrintFurtherWords(values, kProductWords, "Optical Product Data Descriptor");
  for (const ProductField& field : kProductFields) {
    vumoPrint("%s: %s", field.label, ShownText(field.Of(values)).c_str());
  }
}

std::string DecodeSwitchVendorFromOpticalProductDescriptor(const Values& values) {
  for (const ProductField& field : kProductFields) {
    Trace("%s: %s", field.label, field.Of(values).c_str());
  }
  return kVendorField.Of(values);
}

struct Descriptor {
  uint32_t tag;
  const char* title;
  const char* tag_text;
  void (*decode)(const Values& values);
  const char* length_label = "Length";
  bool signed_length = false;
};
constexpr Descriptor kDescriptors[] = {
    {0x00000001, "Diagnostics Parameters Descriptor", "Link Service Request Information",
     DecodeDiagParamsDescriptorData, "Len"},
    {0x00010000, "SFP Diagnostics Param Descriptor", "SFP Diagnostics",
     DecodeSFPDiagParamDescriptorData},
    {0x00010001, "Port Speed Descriptor", "Port Speed", DecodePortSpeedDescriptorData},
    {0x00010002, "Link Error Status Block Descriptor", "Link Error Status Block",
     DecodeLinkErrorStatusDescriptorData},
    {0x00010003, "Port Name Descriptor", "Port Name", DecodePortNameDescriptorData, "Length", true},
    {0x00010005, "FEC Status Descriptor", "FEC Status", DecodeFECStatusDescriptorData},
    {0x00010006, "Buffer Credits Status Descriptor", "Buffer Credit",
     DecodeBufferCreditsStatusDescriptorData},
    {0x00010007, "Optical Element Data Descriptor", "Optical Element Data",
     DecodeOpticalElementData},
    {kOpticalProductTag, "Optical Product Data Descriptor", "Optical Product Data",
     DecodeOpticalProductDataDescriptor},
};

uint32_t GetFourBytesRdpData(ByteView reply, size_t offset) {
  return reply.Be32(offset).value_or(0);
}

uint32_t LengthAt(ByteView reply, size_t tag_offset) {
  return GetFourBytesRdpData(reply, tag_offset + kWordSize);
}

Values ValuesAt(ByteView reply, size_t tag_offset) {
  const ByteView claimed =
      reply.Clip(tag_offset + kDescriptorHeadSize, LengthAt(reply, tag_offset));
  return Values(claimed.Clip(0, claimed.size() / kWordSize * kWordSize));
}

// Returns how many bytes the descriptor took.
size_t PrintDescriptor(const Descriptor& descriptor, ByteView reply, size_t offset) {
  const uint32_t length = LengthAt(reply, offset);
  const Values values = ValuesAt(reply, offset);
  PrintRule(kTitleRuleWidth);
  vumoPrint("%s", descriptor.title);
  PrintRule(kTitleRuleWidth);
  vumoPrint("Descriptor Tag: %s", descriptor.tag_text);
  vumoPrint("Descriptor %s: %s Bytes", descriptor.length_label,
            Format(descriptor.signed_length ? "%d" : "%u", length).c_str());
  descriptor.decode(values);
  PrintBlankLine();
  return kDescriptorHeadSize + values.count() * kWordSize;
}

const char* OnOff(bool on) { return on ? "On" : "Off"; }

}  // namespace

std::string DecodePortSpeedCapabilities(uint16_t bits) {
  std::string text;
  for (size_t bit = 0; bit < std::size(kSpeeds); ++bit) {
    if ((bits >> bit & 1) != 0 && kSpeeds[bit] != 0) text += Format("%d ", kSpeeds[bit]);
  }
  return text + "Gbps";
}

int DecodePortOperatingSpeed(uint16_t bits) {
  return bits == 0 ? 0 : kSpeeds[std::countr_zero(bits)];
}

void DecodeSFPFlagInfo(uint16_t flags) {
  constexpr uint16_t kTransmitterMask = 0x000F;
  constexpr uint16_t kShortWave = 0x0001;
  constexpr uint16_t kLongWave = 0x0002;
  constexpr uint16_t kOptical = 0x0010;
  constexpr uint16_t kNotValid = 0x0020;
  constexpr uint16_t kSfpPlus = 0x0040;
  constexpr uint16_t kOtherConnector = 0x0080;
  constexpr uint16_t kFecActive = 0x8000;
  const auto has = [flags](uint16_t bits) { return (flags & bits) == bits; };

  if ((flags & kTransmitterMask) == kShortWave) {
    vumoPrint("\tPort Tx Type: Short Wave Laser");
  } else if (has(kLongWave | kShortWave)) {
    vumoPrint("\tPort Tx Type: Long Wave Laser LL 1550 nm");
  } else if (has(kLongWave)) {
    vumoPrint("\tPort Tx Type: Long Wave Laser LC 1310 nm");
  }
  vumoPrint("\tConnector Type: %s", has(kSfpPlus | kOptical) ? "SFP+" : "Other");
  vumoPrint("\tOptical Port: %s", OnOff(has(kOptical)));
  vumoPrint("\tSFP Diagnostics Parameters not valid: %s", OnOff(has(kNotValid)));
  if (!has(kOtherConnector)) vumoPrint("\tConnector Type: %s", has(kSfpPlus) ? "SFP+" : "Other");
  vumoPrint("%s", has(kFecActive) ? "\tFEC Active Port: On" : "\tFEC Active: Off");
}

void DecodePNPortPhysicalType(uint32_t word) {
  constexpr int kTypeShift = 30;
  constexpr const char* kTypes[] = {"No information about Phy Type provided",
                                    "The sending VN_Port uses an FC-FS-3 PN_Port or PF Port",
                                    "The sending VN_Port uses a lossless Ethernet MAC"};
  const uint32_t type = word >> kTypeShift;
  if (type < std::size(kTypes)) vumoPrint("\t%s", kTypes[type]);
}

void ParseRDPDataBuffer(ByteView reply, bool& cisco_switch) {
  const uint32_t list_length = GetFourBytesRdpData(reply, 0);
  vumoPrint("Diagnostics Parameters Descriptor List Length: %u Bytes", list_length);
  const auto may_start = [&](size_t offset) {
    return offset < list_length && reply.Has(offset, kDescriptorHeadSize);
  };

  for (size_t offset = kWordSize; may_start(offset); offset += kWordSize) {
    if (GetFourBytesRdpData(reply, offset) != kOpticalProductTag) continue;
    if (Contains(DecodeSwitchVendorFromOpticalProductDescriptor(ValuesAt(reply, offset)),
                 "CISCO")) {
      cisco_switch = true;
    }
    break;
  }

  // An unknown descriptor is passed word by word, until one of the words is a known tag.
  for (size_t offset = kWordSize; may_start(offset);) {
    const uint32_t tag = GetFourBytesRdpData(reply, offset);
    const auto* descriptor = FindFirst(kDescriptors, [&](auto& row) { return row.tag == tag; });
    if (!descriptor) Trace("ParseRDPDataBuffer: Unknown descriptor tag 0x%08X", tag);
    offset += descriptor ? PrintDescriptor(*descriptor, reply, offset) : kWordSize;
  }
}

int SendRDPFromAdapterToSwitch(DeviceRecord& port) {
  Bytes reply;
  const zdm::Status status = CoreELSendRDP(port, reply);
  Trace("SendRDPFromAdapterToSwitch: CoreELSendRDP returns 0x%x (%s)", status,
        ZDGetErrorString(status));
  if (status != zdm::kOk) {
    return ReportFailure(kRdpFailed, "Unable to send RDP request from HBA %u (%s)", port.instance,
                         port.model().c_str());
  }
  TraceHexDump(reply);
  PrintHBAHeader(port);
  bool cisco_switch = false;
  ParseRDPDataBuffer(reply, cisco_switch);
  return kOk;
}

int DisplayRDPInfoFromFile(const std::string& path) {
  const FileContent reply = ReadWholeFile(path);
  if (!reply) {
    const char* failure = reply.error == FileError::kOpen       ? "Unable to open file"
                          : reply.error == FileError::kTooLarge ? "File is too long"
                          : reply.error == FileError::kNoMemory ? "Out of memory for file"
                                                                : "Unable to read file";
    Trace("DisplayRDPInfoFromFile: %s %s", failure, path.c_str());
    return reply.error == FileError::kNoMemory ? kNoMemory : -1;
  }
  TraceHexDump(reply.bytes);
  bool cisco_switch = false;
  ParseRDPDataBuffer(reply.bytes, cisco_switch);
  return kOk;
}

}  // namespace kavu
