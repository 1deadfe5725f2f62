#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <span>
#include <utility>

namespace kavu {

// Targets or LUNs in the order of their discovery. A record keeps its address until the list is
// cleared. Records are indexed by `key()`, which must not change once a record is in the list.
template <typename Record>
class RecordList {
 public:
  auto begin() { return records_.begin(); }
  auto end() { return records_.end(); }
  auto begin() const { return records_.begin(); }
  auto end() const { return records_.end(); }
  size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  Record& front() { return records_.front(); }
  const Record& front() const { return records_.front(); }
  Record& operator[](size_t position) { return records_[position]; }
  const Record& operator[](size_t position) const { return records_[position]; }

  Record& Append(Record record) {
    positions_.emplace(record.key(), records_.size());
    return records_.emplace_back(std::move(record));
  }

  void clear() { *this = {}; }

  // Whether a record could not be read, so that the list may lack it: what is saved from the list
  // would then leave it out, or put the others in its place.
  bool incomplete() const { return incomplete_; }
  void MarkIncomplete() { incomplete_ = true; }

  // The first record with `key` that `matches`, or null.
  template <typename Key, typename Predicate>
  Record* Find(const Key& key, Predicate matches) {
    const auto [first, last] = positions_.equal_range(key);
    for (auto entry = first; entry != last; ++entry) {
      if (matches(records_[entry->second])) return &records_[entry->second];
    }
    return nullptr;
  }

 private:
  std::deque<Record> records_;
  bool incomplete_ = false;
  std::multimap<decltype(std::declval<const Record&>().key()), size_t> positions_;
};

// The first `count` of a driver's entries, or all of them when it claims more than fit.
template <typename Entries>
auto Filled(Entries& entries, size_t count) {
  return std::span(entries).first(count < entries.size() ? count : entries.size());
}

// The first record of `list` that `matches`, or null.
template <typename List, typename Predicate>
auto* FindFirst(List&& list, Predicate matches) {
  for (auto& record : list) {
    if (matches(record)) return &record;
  }
  return static_cast<decltype(&*std::begin(list))>(nullptr);
}

// Whether any record of `list` `matches`.
template <typename List, typename Predicate>
bool AnyOf(List&& list, Predicate matches) {
  return FindFirst(list, matches) != nullptr;
}

}  // namespace kavu
