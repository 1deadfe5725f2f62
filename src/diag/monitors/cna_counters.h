// The Ethernet counters of a converged port: where they lie in the chip's block, and lists of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tolva/fields.h"

namespace kavu {

// A section row and 80 counters, for blocks of 64-bit and of 32-bit counters.
FieldTable DCE_64BitStatTable();
FieldTable DCE_32BitStatTable();

struct CnaCounter {
  std::string name;
  uint64_t value = 0;
};
using CnaCounters = std::vector<CnaCounter>;

// How far each counter of `block` has moved since `reference`, also across a wrap. Without a
// reference that is its value.
CnaCounters LoadCnaStatTableStructure(ByteView block, FieldTable table, ByteView reference = {});

enum class CnaSortOrder {
  kUnsorted,
  kNameAscending,
  kNameDescending,
  kValueAscending,
  kValueDescending,
};
void SortCnaStatTable(CnaCounters& counters, CnaSortOrder order);

// In text or XML. The two differ by a blank after each value.
void PrintCnaSortedStatTable(const CnaCounters& counters);
void PrintCna32BitSortedStatTable(const CnaCounters& counters);
// A block in the order of its table. Text has no section headings.
void PrintCNAStats(ByteView block, FieldTable table);

}  // namespace kavu
