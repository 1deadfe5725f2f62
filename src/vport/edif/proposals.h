// The algorithms that the daemon may propose for ESP and for IKE, and which of them are selected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kavu {

struct EDifAlgorithm {
  const char* name;
  const char* text;
  int key_size;
  bool selected = false;
};

// The selection for one proposal. Names are matched whatever their case; a `count` confines an
// operation to the first rows.
class EDifProposal {
 public:
  static constexpr size_t kAllRows = SIZE_MAX;

  // What differs between the two, besides their rows.
  struct Traits {
    const char* key;      // its member of the algorithm section
    int unknown_name;     // the result of Select
    const char* builder;  // the name in the trace of Build
    const char* too_many;
  };

  constexpr EDifProposal(std::span<EDifAlgorithm> rows, const Traits& traits)
      : rows_(rows), traits_(traits) {}

  const char* key() const { return traits_.key; }
  std::span<const EDifAlgorithm> rows() const { return rows_; }

  void Clear(size_t count = kAllRows);
  std::optional<size_t> Find(std::string_view name, size_t count = kAllRows) const;
  // 0, or the proposal's own result for a name that it does not have.
  int Select(std::string_view name, bool selected, size_t count = kAllRows);
  bool IsSelected(std::string_view name, size_t count = kAllRows) const;
  size_t CountSelected(size_t count = kAllRows) const;
  // The selected names in the table's order, joined by dashes; nothing when there are none.
  std::optional<std::string> Build(size_t count = kAllRows) const;

  // Selects the names of a typed proposal, up to the first unknown one. 0, kEDifBadValue, or
  // kEDifTooManyAlgorithms.
  int Check(std::string_view text);
  // The same for the file's proposal, which may be empty; or the failure to find that.
  int Update();

 private:
  std::span<EDifAlgorithm> First(size_t count) const;
  std::optional<size_t> SelectAll(std::string_view text);

  std::span<EDifAlgorithm> rows_;
  Traits traits_;
};

extern EDifProposal esp_proposal;
extern EDifProposal ike_proposal;

// For callers that mean one of the two.
inline bool GetESPAlgorithmFlag(std::string_view name) { return esp_proposal.IsSelected(name); }
inline bool GetIKEAlgorithmFlag(std::string_view name) { return ike_proposal.IsSelected(name); }
inline int SetESPAlgorithmFlag(std::string_view name, bool on) {
  return esp_proposal.Select(name, on);
}
inline int SetIKEAlgorithmFlag(std::string_view name, bool on) {
  return ike_proposal.Select(name, on);
}
inline int CheckdESPAlgorithmKey(std::string_view text) { return esp_proposal.Check(text); }
inline int CheckIKEAlgorithmKey(std::string_view text) { return ike_proposal.Check(text); }
inline std::optional<std::string> BuildESPAlgorithmKey() { return esp_proposal.Build(); }
inline std::optional<std::string> BuildIKEAlgorithmKey() { return ike_proposal.Build(); }
inline int UpdateESPProposalKeyInfo() { return esp_proposal.Update(); }
inline int UpdateIKEProposalKeyInfo() { return ike_proposal.Update(); }

}  // namespace kavu
