/*
 * Reads settings from descriptions laid over one another. A Value is a stack of nodes with the
 * uppermost first: Over adds layers beneath, and indexing steps into the same member of each
 * layer. Numbers and texts come from the top layer alone, so a description can change one member
 * and leave its neighbours to those below. A value of the wrong kind ends the process with a
 * message that names its place.
 */
#include "sim/value.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace sim {
namespace {

constexpr int kExitBadSetUp = 78;  // EX_CONFIG

const Node* Child(const Node& node, std::string_view key) {
  for (const Node& child : node.children) {
    if (child.key == key) return &child;
  }
  return nullptr;
}

}  // namespace

// Output is flushed by hand because _exit does not do it. Exit handlers and static destructors do
// not run, so none of them can call back into a half-finished simulator.
void Abandon(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "simulator: %s\n", message.c_str());
  _exit(kExitBadSetUp);
}

std::optional<uint64_t> ParseNumber(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  // Without the prefix the base is 10, so "010" is ten and not octal. Overflow shows only in
  // errno, hence the reset above; an empty text needs its own test because it also stops at the
  // terminator.
  const uint64_t number = std::strtoull(text.c_str(), &end, text.starts_with("0x") ? 16 : 10);
  if (text.empty() || *end != '\0' || errno != 0) return std::nullopt;
  return number;
}

Value Value::Over(const Value& below) const {
  Value stacked = *this;
  // The layers of this value stay in front, so they win. An empty value over another simply gives
  // the other.
  stacked.layers_.insert(stacked.layers_.end(), below.layers_.begin(), below.layers_.end());
  return stacked;
}

// A null on top hides whatever lies below, so an upper description can take a setting away and the
// reader's fallback applies.
Value::operator bool() const { return !layers_.empty() && layers_[0]->kind != Node::Kind::kNull; }
bool Value::IsText() const { return *this && layers_[0]->kind == Node::Kind::kText; }
bool Value::IsNumber() const { return *this && layers_[0]->kind == Node::Kind::kNumber; }

bool Value::IsList() const {
  for (const Node* layer : layers_) {
    // Objects above a list only amend its items by position, so the first layer that is not an
    // object decides.
    if (layer->kind != Node::Kind::kObject) return layer->kind == Node::Kind::kList;
  }
  return false;
}

Value Value::operator[](std::string_view key) const {
  // An absent value passes and yields another absent one, so lookups can be chained without a test
  // at each step.
  if (*this && layers_[0]->kind != Node::Kind::kObject) Reject("expected an object");
  Value member;
  for (const Node* layer : layers_) {
    // A layer that is not an object replaces everything beneath it, so the search ends there.
    if (layer->kind != Node::Kind::kObject) break;
    if (const Node* child = Child(*layer, key)) member.layers_.push_back(child);
  }
  return member;
}

std::vector<std::string> Value::Keys() const {
  if (*this && layers_[0]->kind != Node::Kind::kObject) Reject("expected an object");
  size_t visible = 0;
  while (visible < layers_.size() && layers_[visible]->kind == Node::Kind::kObject) ++visible;
  std::vector<std::string> keys;
  // Goes from the lowest layer up, so added keys come last: {c, a} over {a, b} gives a, b, c.
  while (visible-- > 0) {
    for (const Node& child : layers_[visible]->children) {
      if (std::find(keys.begin(), keys.end(), child.key) == keys.end()) keys.push_back(child.key);
    }
  }
  return keys;
}

std::vector<Value> Value::Items() const {
  if (IsText() || IsNumber()) Reject("expected a list");
  constexpr uint64_t kMostItems = 1 << 16;
  std::vector<Value> items;
  for (const Node* layer : layers_) {
    for (const Node& child : layer->children) {
      const uint64_t position = ParseNumber(child.key).value_or(kMostItems);
      // The limit also bounds the resize that follows, so a mistyped key cannot ask for a huge
      // list.
      if (position >= kMostItems) Value(child).Reject("expected a position in a list");
      items.resize(std::max<size_t>(items.size(), position + 1));
      items[position].layers_.push_back(&child);
    }
    // A number beneath objects stands for that many items without settings: {"1": {...}} over 4
    // gives four items, of which only the second has members.
    if (layer->kind == Node::Kind::kNumber) items.resize(std::max(items.size(), layer->number));
    if (layer->kind != Node::Kind::kObject) break;
  }
  // Removes items that a null on top has struck out, but keeps those with no layers, which are
  // plain defaults. This has to wait until all layers are read, since removal shifts the
  // positions.
  std::erase_if(items, [](const Value& item) { return !item && !item.layers_.empty(); });
  return items;
}

uint64_t Value::Number(uint64_t fallback) const {
  if (!*this) return fallback;
  if (IsNumber()) return layers_[0]->number;
  // A text is accepted as well, which allows hexadecimal: "0x10" gives 16.
  const std::optional<uint64_t> number = ParseNumber(layers_[0]->text);
  if (!number) Reject("expected a number");
  return *number;
}

std::string Value::Text(std::string_view fallback) const {
  if (!*this) return std::string(fallback);
  if (!IsText()) Reject("expected a text");
  return layers_[0]->text;
}

Bytes Value::Hex() const {
  std::string digits = Text();
  std::erase_if(digits, [](char c) { return c == ':' || c == '-' || c == ' '; });
  Bytes bytes;
  for (size_t at = 0; at < digits.size(); at += 2) {
    const std::optional<uint64_t> byte = ParseNumber("0x" + digits.substr(at, 2));
    // A single digit left at the end would parse as a byte of its own, so an odd count is refused
    // separately. An absent value gives no bytes and no error.
    if (!byte || at + 1 == digits.size()) Reject("expected pairs of hex digits");
    bytes.push_back(static_cast<uint8_t>(*byte));
  }
  return bytes;
}

size_t Value::Choice(std::initializer_list<std::string_view> choices) const {
  // The first choice doubles as the default for an absent value, so the list must not be empty and
  // its order matters to callers, who get the position.
  const auto found = std::find(choices.begin(), choices.end(), Text(*choices.begin()));
  if (found != choices.end()) return found - choices.begin();
  std::string reason = "expected one of:";
  for (const std::string_view choice : choices) reason.append(" ").append(choice);
  Reject(reason);
}

void Value::Reject(const std::string& reason) const {
  // The place named is that of the top layer, the one whose value was read.
  Abandon(layers_.empty() ? reason : layers_[0]->location + ": " + reason);
}

}  // namespace sim
