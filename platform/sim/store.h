// What the simulated machine remembers between processes: files under $KAVU_BOX/sim.
#pragma once

#include <sys/stat.h>

#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "sim/bytes.h"

namespace sim {

// Up to `limit` bytes of a file; empty when it cannot be read.
std::optional<Bytes> ReadFile(const std::string& path, size_t limit = SIZE_MAX);

// Which file a name leads to now, so that a reader can tell whether it changed since it last read
// it: a file replaced whole is another file, and one written in place has other times.
struct FileStamp {
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified;
  timespec changed;

  bool operator==(const FileStamp& other) const;
};
// Nothing when nothing is there.
std::optional<FileStamp> StampOf(const std::string& path);

// The state of one port, card or machine: a folder with a file for each name. Nothing is cached, so
// a change by another process shows at once, and a file is replaced whole before Save returns.
class Store {
 public:
  Store() = default;
  explicit Store(std::string folder) : folder_(std::move(folder)) {}

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  Store Below(const std::string& name) const { return Store(Path(name)); }

  // Empty until something is saved; the description then gives the starting value.
  std::optional<Bytes> Load(const std::string& name, size_t limit = SIZE_MAX) const;
  void Save(const std::string& name, ByteSpan bytes) const;
  void Remove(const std::string& name) const;

  // Texts and numbers, which are kept as plain text so that a person can read and set them.
  std::string Text(const std::string& name, const std::string& fallback = "") const;
  void SaveText(const std::string& name, std::string_view text) const;
  uint64_t Number(const std::string& name, uint64_t fallback = 0) const;
  void SaveNumber(const std::string& name, uint64_t number) const;

  // Lists of plain records.
  template <typename Record>
  std::optional<std::vector<Record>> List(const std::string& name) const {
    static_assert(std::is_trivially_copyable_v<Record>);
    const std::optional<Bytes> bytes = Load(name);
    if (!bytes) return std::nullopt;
    std::vector<Record> records(bytes->size() / sizeof(Record));
    CopyOut(*bytes, records.data(), records.size() * sizeof(Record));
    return records;
  }
  template <typename Record>
  void SaveList(const std::string& name, const std::vector<Record>& records) const {
    Save(name, BytesAt(records.data(), records.size() * sizeof(Record)));
  }

  // One plain record.
  template <typename Record>
  Record Get(const std::string& name, const Record& fallback = {}) const {
    const auto records = List<Record>(name);
    return records && !records->empty() ? records->front() : fallback;
  }
  template <typename Record>
  void Set(const std::string& name, const Record& record) const {
    SaveList(name, std::vector{record});
  }

 private:
  std::string folder_;
};

}  // namespace sim
