// Reading machine descriptions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/bytes.h"

namespace sim {

// Ends the process over a mistake in its set-up: a bad description, fault rule or box.
[[noreturn]] void Abandon(const std::string& message);

// A decimal number, or a hexadecimal one after "0x". A negative one wraps around.
std::optional<uint64_t> ParseNumber(const std::string& text);

// One JSON value of a description file.
struct Node {
  enum class Kind { kNull, kNumber, kText, kList, kObject };

  Kind kind = Kind::kNull;
  uint64_t number = 0;
  std::string text;
  std::vector<Node> children;
  std::string key;       // in its parent; the position, for a member of a list
  std::string location;  // "lab.json: cards.0.model"
};

// The tree of a description file. It lives as long as the process.
const Node& ParseDescription(const std::string& file, std::string_view json);

// A place in a description, which may be absent. Every reader takes the default for that case, and
// abandons the run, naming the file and the key, when the value has the wrong form.
//
// A value is a stack of layers, nearest first: a description over its base, a port over its card.
// Objects show through each other key by key; anything else hides what lies below it, null
// included.
class Value {
 public:
  Value() = default;
  explicit Value(const Node& node) : layers_{&node} {}

  // This value with `below` showing through where it is silent.
  Value Over(const Value& below) const;

  explicit operator bool() const;
  bool IsList() const;
  bool IsText() const;
  bool IsNumber() const;

  Value operator[](std::string_view key) const;
  // The keys of an object, those of the lowest layer first. A key that is set to null is included.
  std::vector<std::string> Keys() const;
  // The members of a list. An object over a list changes or adds members by position: {"1": {...}}.
  // It may also lie over a number, which stands for that many members without a description.
  std::vector<Value> Items() const;

  // A JSON number, true, false, or a text such as "0x2281".
  uint64_t Number(uint64_t fallback = 0) const;
  bool Flag(bool fallback = false) const { return Number(fallback) != 0; }
  // The characters up to U+00FF are single bytes, so that a text can hold any byte.
  std::string Text(std::string_view fallback = "") const;
  // Pairs of hex digits; colons, dashes and blanks between them are ignored.
  Bytes Hex() const;
  // Exactly N bytes in that form: a WWN, a port id, a MAC address.
  template <size_t N>
  std::array<uint8_t, N> Hex(std::array<uint8_t, N> fallback) const {
    if (!*this) return fallback;
    if (const Bytes bytes = Hex(); CopyOut(bytes, fallback.data(), N) != N || bytes.size() != N) {
      Reject(Format("expected %zu bytes", N));
    }
    return fallback;
  }
  // The position of the text among `choices`; the first is the default.
  size_t Choice(std::initializer_list<std::string_view> choices) const;

  // Replaces a record's field, or leaves it at its default.
  template <typename Field>
  void Override(Field& field) const {
    field = static_cast<Field>(Number(field));
  }

  [[noreturn]] void Reject(const std::string& reason) const;

 private:
  std::vector<const Node*> layers_;
};

}  // namespace sim
