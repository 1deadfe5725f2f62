#include "tables/board/dcbx_rows.h"

#include <cctype>

#include "frame/format.h"

namespace kavu {
namespace {

using Shown = DcbxSubField::Shown;
using Table = std::vector<DcbxRow>;

constexpr size_t kWord = 2;
constexpr unsigned kNibble = 4;
constexpr int kPriorities = 8;
constexpr int kInstances = 3;
constexpr int kApplications = 4;
constexpr char kDataLabel[] = "DCBX Parameter Data";

// A byte of bit fields. It has no element of its own.
DcbxRow Bits(size_t offset, const char* label, std::vector<DcbxSubField> sub_fields) {
  return {.offset = offset, .label = label, .has_element = false, .sub_fields = sub_fields};
}

void AddPriorityGroups(Table& table, size_t offset) {
  const auto group_id = [](int priority) {
    return DcbxSubField{Format("Priority Group ID of Priority %d", priority), kNibble};
  };
  for (int even = 0; even < kPriorities; even += 2) {
    table.push_back(
        Bits(offset++, even == 0 ? kDataLabel : "", {group_id(even + 1), group_id(even)}));
  }
  for (int group = 0; group < kPriorities; ++group) {
    table.push_back({.offset = offset++, .label = Format("\tPriority Group %d Percentage", group)});
  }
  table.push_back({.offset = offset, .label = "\n\tNumber of Traffic Classes Supported"});
}

void AddFlowControl(Table& table, size_t offset) {
  std::vector<DcbxSubField> enabled;
  for (int bit = 0; bit < kPriorities; ++bit) {
    enabled.push_back({Format("PFC Enabled on Priority %d", bit), 1, Shown::kYesNo});
  }
  table.push_back(Bits(offset, kDataLabel, enabled));
  table.push_back({.offset = offset + 1, .label = "\tNumber of Traffic Classes Supported"});
}

void AddApplications(Table& table, size_t offset) {
  std::vector<DcbxSubField> enabled;
  for (int bit = 0; bit < kPriorities; ++bit) {
    enabled.push_back({Format("Bit %d Protocol Traffic Enabled on Priority %d", bit, bit), 1});
  }
  for (int entry = 0; entry < kApplications; ++entry) {
    table.push_back({.offset = offset, .size = kWord, .label = "\tApplication Protocol ID"});
    offset += kWord;
    table.push_back(Bits(offset++, kDataLabel, enabled));
    table.push_back({.offset = offset++, .label = "\tReserved"});
  }
}

struct Tlv {
  size_t offset;
  size_t instance_size;
  void (*add_data)(Table& table, size_t offset);
  std::string_view lead;           // before its first label
  std::string_view instance_lead;  // before those of its second and third instance
};
constexpr Tlv kTlvs[] = {
    {0x00, 16, AddPriorityGroups, "", "\n"},
    {0x32, 4, AddFlowControl, "\n\n", "\n"},
    {0x40, 18, AddApplications, "", ""},
};

DcbxRow TypeAndLength(size_t offset, std::string_view lead) {
  return {.offset = offset,
          .size = kWord,
          .label = std::string(lead) + "DCBX Parameter Type and Length",
          .sub_fields = {{"DCBX Parameter Length", 9}, {"DCBX Parameter Type", 7}}};
}

DcbxRow Information(size_t offset, std::string_view lead) {
  return {.offset = offset,
          .size = kWord,
          .label = std::string(lead) + "DCBX Parameter Information",
          .sub_fields = {{"Parameter Type", 2, Shown::kParameterType},
                         {"Pad Byte Present", 1, Shown::kYesNo},
                         {"DCBX Parameter Valid", 1, Shown::kYesNo},
                         {"Reserved", 12}}};
}

}  // namespace

Table DCBXParametersTable() {
  Table table;
  for (const Tlv& tlv : kTlvs) {
    table.push_back(TypeAndLength(tlv.offset, tlv.lead));
    for (int instance = 0; instance < kInstances; ++instance) {
      const size_t offset = tlv.offset + kWord + instance * tlv.instance_size;
      table.push_back(Information(offset, instance == 0 ? "" : tlv.instance_lead));
      table.push_back({.kind = DcbxRow::Kind::kOpenData});
      tlv.add_data(table, offset + kWord);
      table.push_back({.kind = DcbxRow::Kind::kCloseData});
    }
  }
  return table;
}

std::string DcbxElementName(std::string text) {
  std::erase_if(text, [](unsigned char c) { return std::isalnum(c) == 0; });
  return text;
}

}  // namespace kavu
