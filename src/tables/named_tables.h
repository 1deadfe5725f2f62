// Every kind of table file whose lines an installed template names, with what a load of it takes:
// the one list that the tests of the rule walk, so that a kind added here is held to it at once.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "datfile/dialects.h"
#include "frame/buffer.h"
#include "inventory/records.h"

namespace kavu {

struct NamedTable {
  const char* kind;
  const datfile::Dialect& dialect;
  bool (*serves)(const DeviceRecord& port);
  // The template through which a save writes `image`, whose lines name the fields, and which a file
  // gives `times` over.
  std::optional<std::string> (*naming)(const DeviceRecord& port, ByteView image);
  size_t times;
  // The bytes that a file describes, as the adapter holds them.
  int (*read)(const DeviceRecord& port, Buffer& image);
  // Lays a file over `image` as the load does, and writes nothing to the adapter.
  int (*build)(const DeviceRecord& port, const std::string& path, ByteWriter image);
};

std::span<const NamedTable> NamedTables();

}  // namespace kavu
