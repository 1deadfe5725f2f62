// The only file that sees the JSON library, whose header is slow to compile.
#include <deque>
#include <nlohmann/json.hpp>

#include "sim/value.h"

namespace sim {
namespace {

using Json = nlohmann::ordered_json;

// Turns the UTF-8 forms of U+0080 to U+00FF into single bytes.
std::string Narrow(const std::string& utf8) {
  std::string text;
  for (size_t at = 0; at < utf8.size(); ++at) {
    const bool wide = utf8[at] == '\xC2' || utf8[at] == '\xC3';
    text += wide ? static_cast<char>((utf8[at] & 0x03) << 6 | (utf8[at + 1] & 0x3F)) : utf8[at];
    at += wide;
  }
  return text;
}

void Convert(const Json& json, const std::string& prefix, Node& node) {
  if (json.is_structured()) {
    node.kind = json.is_array() ? Node::Kind::kList : Node::Kind::kObject;
    for (const auto& [key, member] : json.items()) {
      Node& child = node.children.emplace_back(Node{.key = key, .location = prefix + key});
      Convert(member, child.location + ".", child);
    }
  } else if (json.is_string()) {
    node.kind = Node::Kind::kText;
    node.text = Narrow(json.get<std::string>());
  } else if (json.is_number_float()) {
    Abandon(node.location + ": expected a whole number");
  } else if (!json.is_null()) {
    node.kind = Node::Kind::kNumber;
    node.number = json.is_boolean() ? json.get<bool>() : json.get<uint64_t>();
  }
}

}  // namespace

const Node& ParseDescription(const std::string& file, std::string_view json) {
  static auto& trees = *new std::deque<Node>;
  Node& root = trees.emplace_back(Node{.location = file});
  try {
    Convert(Json::parse(json, nullptr, true, /*ignore_comments=*/true), file + ": ", root);
  } catch (const Json::exception& error) {
    Abandon(file + ": " + error.what());
  }
  return root;
}

}  // namespace sim
