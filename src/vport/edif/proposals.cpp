#include "vport/edif/proposals.h"

#include <algorithm>

#include "frame/log.h"
#include "frame/status.h"
#include "vport/edif/host_config.h"
#include "vport/edif/syntax.h"

namespace kavu {
namespace {

EDifAlgorithm esp_rows[] = {
    {"aes128gmac", "Null encryption with 128 bit AES-GMAC", 128},
    {"aes256gmac", "Null encryption with 256 bit AES-GMAC ", 256},
    {"aes128gcm16", "128 bit AES-GCM with 128 bit ICV", 128},
    {"aes256gcm16", "256 bit AES-GCM with 128 bit ICV", 256},
};

EDifAlgorithm ike_rows[] = {
    {"aes128gcm16", "128 bit AES-GCM with 128 bit ICV", 128},
    {"aes256gcm16", "256 bit AES-GCM with 128 bit ICV", 256},
    {"aes256", "256 bit AES-CBC", 256},
    {"sha256", "SHA2_256_128 HMAC", 128},
    {"aes128gmac", "Null encryption with 128 bit AES-GMAC", 128},
    {"aes256gmac", "Null encryption with 256 bit AES-GMAC", 256},
    {"prfsha256", "SHA2_256 PRF", 256},
    {"prfaesxcbc", "AES XCBC PRF", 256},
    {"curve25519", "Modulus 256 bits", 256},
    {"modp4096", "Modulus 4096 bits", 256},
};

}  // namespace

constinit EDifProposal esp_proposal(
    esp_rows, {.key = kEspProposalKey,
               .unknown_name = kEDifBadValue,
               .builder = "BuildESPAlgorithmKey",
               .too_many = "CheckdESPAlgorithmKey: Total Cypher key is more that expected"});

constinit EDifProposal ike_proposal(
    ike_rows, {.key = kIkeProposalKey,
               .unknown_name = kEDifNotApplied,
               .builder = "BuildIKEAlgorithmKey",
               .too_many = "CheckIKEAlgorithmKey: Too many cipher encryption algorithm!"});

std::span<EDifAlgorithm> EDifProposal::First(size_t count) const {
  return rows_.first(std::min(count, rows_.size()));
}

void EDifProposal::Clear(size_t count) {
  for (EDifAlgorithm& row : First(count)) row.selected = false;
}

std::optional<size_t> EDifProposal::Find(std::string_view name, size_t count) const {
  const auto rows = First(count);
  const auto row = std::ranges::find_if(rows, [&](auto& row) { return SameWord(row.name, name); });
  if (row == rows.end()) return std::nullopt;
  return row - rows.begin();
}

int EDifProposal::Select(std::string_view name, bool selected, size_t count) {
  const auto row = Find(name, count);
  if (!row) return traits_.unknown_name;
  rows_[*row].selected = selected;
  return kOk;
}

bool EDifProposal::IsSelected(std::string_view name, size_t count) const {
  const auto row = Find(name, count);
  return row && rows_[*row].selected;
}

size_t EDifProposal::CountSelected(size_t count) const {
  return std::ranges::count(First(count), true, &EDifAlgorithm::selected);
}

std::optional<std::string> EDifProposal::Build(size_t count) const {
  std::string text;
  for (const EDifAlgorithm& row : First(count)) {
    Trace("%s: Key=%s flag=%d", traits_.builder, row.name, row.selected);
    if (row.selected) text.append(text.empty() ? "" : "-").append(row.name);
  }
  Trace("%s: %s", traits_.builder, text.c_str());
  if (text.empty()) return std::nullopt;
  return text;
}

// How many names there were; nothing when one is unknown.
std::optional<size_t> EDifProposal::SelectAll(std::string_view text) {
  const auto names = Split(text, ",- ");
  for (const std::string& name : names) {
    if (Select(name, true) != kOk) return std::nullopt;
  }
  return names.size();
}

int EDifProposal::Check(std::string_view text) {
  const size_t count = SelectAll(text).value_or(0);
  if (count == 0) return kEDifBadValue;
  if (count <= rows_.size()) return kOk;
  Trace("%s", traits_.too_many);
  return kEDifTooManyAlgorithms;
}

int EDifProposal::Update() {
  std::string text;
  if (const int result = GetEDifConfigAlgorithmKeyInfo(key(), text)) return result;
  return SelectAll(text) ? kOk : kEDifBadValue;
}

}  // namespace kavu
