#include "diag/monitors/cna_counters.h"

#include <algorithm>

#include "frame/console.h"
#include "frame/format.h"
#include "frame/text.h"

namespace kavu {
namespace {

constexpr int kPriorities = 8;

// Counters follow each other, except where one has an offset of its own.
struct CounterRun {
  const char* label;
  uint16_t offset = 0;        // in a block of 64-bit counters
  bool per_priority = false;  // eight counters, with the priority after the label
  const char* element = nullptr;
};

constexpr CounterRun kCounters[] = {
    {"Transmit Packets"},
    {"Transmit Octets"},
    {"Transmit Multicast Packets"},
    {"Transmit Broadcast Packets"},
    {"Transmit Unicast Packets"},
    {"Transmit Control Packets"},
    {"Transmit Pause Packets"},
    {"Transmit Packets 64 Octets"},
    {"Transmit Packets 65to127 Octets"},
    {"Transmit Packets 128to255 Octets"},
    {"Transmit Packets 256to511 Octets"},
    {"Transmit Packets 512to1023 Octets"},
    {"Transmit Packets 1024to1518 Octets"},
    {"Transmit Packets 1519toMax Octets"},
    {"Transmit Undersize Packets"},
    {"Transmit Oversize Packets"},
    {"Receive Octets"},
    {"Receive Octets Ok"},
    {"Receive Packets"},
    {"Receive Packets Ok"},
    {"Receive Broadcast Packets"},
    {"Receive Multicast Packets"},
    {"Receive Unicast Packets"},
    {"Receive Undersize Packets"},
    {"Receive Oversize Packets"},
    {"Receive Jabber Packets"},
    {"Receive Undersize FCS Error Packets"},
    {.label = "Receive Control Packets", .offset = 0x100},
    {"Receive Pause Packets"},
    {"Receive Packets 64Octets"},
    {"Receive Packets 65to127Octets"},
    {"Receive Packets 128to255Octets"},
    {"Receive Packets 256to511Octets"},
    {"Receive Packets 512to1023Octets"},
    {"Receive Packets 1024to1518Octets"},
    {"Receive Packets 1519toMaxOctets"},
    {.label = "Transmit CBFC Pause Frames", .offset = 0x150, .per_priority = true},
    {"Transmit FCoE Packets"},
    {"Transmit Mgmt Packets"},
    {.label = "Receive CBFC Pause Frames", .per_priority = true},
    {"Receive FCoE Packets"},
    {"Receive Mgmt Packets"},
    {.label = "Receive Packets Priority", .offset = 0x208, .per_priority = true},
    {.label = "Transmit Packets Priority", .per_priority = true},
    {.label = "Receive Packets Discarded Priority",
     .per_priority = true,
     .element = "Receive PacketsDiscardedPriority"},
};

std::vector<TolvaFieldEntry> BuildTable(FieldType type, uint16_t size) {
  std::vector<TolvaFieldEntry> table = {SectionRow("\nDCE Statistics", "DCEStatistics")};
  uint16_t offset = 0;
  const auto add = [&](std::string label, std::string element) {
    table.push_back({offset, std::move(label), std::move(element), size, type});
    offset += size;
  };
  for (const CounterRun& run : kCounters) {
    if (run.offset != 0) offset = run.offset / sizeof(uint64_t) * size;
    const std::string element = run.element ? run.element : TrimBuf(run.label, ' ');
    if (!run.per_priority) add(run.label, element);
    for (int priority = 0; run.per_priority && priority < kPriorities; ++priority) {
      add(Format("%s %d", run.label, priority), element + std::to_string(priority));
    }
  }
  return table;
}

// In XML the tag is the name without its blanks, since a tag cannot hold one.
void PrintCounters(const CnaCounters& counters, const char* after_value) {
  for (const auto& [name, value] : counters) {
    if (output.bXmlOutPut) {
      const std::string tag = TrimBuf(name, ' ');
      vumoDiagnosticsPrint("\t<%s> %lu </%s>\n", tag.c_str(), value, tag.c_str());
    } else {
      vumoDiagnosticsPrint("%38s: %lu%s\n", name.c_str(), value, after_value);
    }
  }
}

bool Precedes(const CnaCounter& one, const CnaCounter& other, CnaSortOrder order) {
  switch (order) {
    case CnaSortOrder::kNameAscending:
      return one.name < other.name;
    case CnaSortOrder::kNameDescending:
      return one.name > other.name;
    case CnaSortOrder::kValueAscending:
      return one.value < other.value;
    case CnaSortOrder::kValueDescending:
      return one.value > other.value;
    default:
      return false;
  }
}

}  // namespace

FieldTable DCE_64BitStatTable() {
  static const auto table = BuildTable(FieldType::kCounter64, sizeof(uint64_t));
  return table;
}

FieldTable DCE_32BitStatTable() {
  static const auto table = BuildTable(FieldType::kCounter32, sizeof(uint32_t));
  return table;
}

CnaCounters LoadCnaStatTableStructure(ByteView block, FieldTable table, ByteView reference) {
  CnaCounters counters;
  for (const TolvaFieldEntry& row : table) {
    if (row.type == FieldType::kSection) continue;
    if (row.type != FieldType::kCounter64 && row.type != FieldType::kCounter32) {
      Trace("LoadCnaStatTableStructure: Incorrect Data Type=%d", static_cast<int>(row.type));
      continue;
    }
    const std::optional<uint64_t> value = block.Number(row.offset, row.size, Endian::kLittle);
    if (!value) {
      Trace("LoadCnaStatTableStructure: Failed: StatTable->Offset >= iBufferSize");
      break;
    }
    const uint64_t moved =
        *value - reference.Number(row.offset, row.size, Endian::kLittle).value_or(0);
    counters.push_back(
        {row.label, row.type == FieldType::kCounter32 ? static_cast<uint32_t>(moved) : moved});
  }
  return counters;
}

void SortCnaStatTable(CnaCounters& counters, CnaSortOrder order) {
  std::stable_sort(counters.begin(), counters.end(),
                   [&](const auto& one, const auto& other) { return Precedes(one, other, order); });
}

void PrintCnaSortedStatTable(const CnaCounters& counters) { PrintCounters(counters, " "); }

void PrintCna32BitSortedStatTable(const CnaCounters& counters) { PrintCounters(counters, ""); }

void PrintCNAStats(ByteView block, FieldTable table) {
  std::vector<TolvaFieldEntry> rows(table.begin(), table.end());
  if (!output.bXmlOutPut) {
    std::erase_if(rows, [](const TolvaFieldEntry& row) { return row.type == FieldType::kSection; });
  }
  PrintFieldTable(block, rows);
}

}  // namespace kavu
