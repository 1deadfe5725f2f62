#pragma once

#include <vector>

#include "frame/bytes.h"

namespace kavu {

// The header of a driver's reply; zero when the reply is too short for one.
template <typename Header>
Header HeaderOf(ByteView reply) {
  Header header{};
  ByteWriter::OfRecord(header).Put(0, reply.Slice(0, sizeof header).value_or(ByteView{}));
  return header;
}

// The `count` entries behind the header, or as many as the reply really holds.
template <typename Header, typename Entry>
std::vector<Entry> EntriesOf(ByteView reply, size_t count) {
  std::vector<Entry> entries;
  while (entries.size() < count) {
    const auto bytes = reply.Slice(sizeof(Header) + entries.size() * sizeof(Entry), sizeof(Entry));
    if (!bytes) break;
    ByteWriter::OfRecord(entries.emplace_back()).Put(0, *bytes);
  }
  return entries;
}

}  // namespace kavu
