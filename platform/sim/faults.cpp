#include "sim/faults.h"

#include <fnmatch.h>
#include <strings.h>

namespace sim {
namespace {

std::vector<std::string> Split(const std::string& text, const char* separators) {
  std::vector<std::string> pieces;
  for (size_t at = 0; (at = text.find_first_not_of(separators, at)) != std::string::npos;) {
    const size_t end = text.find_first_of(separators, at);
    pieces.push_back(text.substr(at, end - at));
    at = end;
  }
  return pieces;
}

bool Equals(const Arg& arg, std::string wanted) {
  if (arg.form == Arg::Form::kText) return arg.Text() == wanted;
  if (arg.form != Arg::Form::kBytes) return ParseNumber(wanted) == arg.number;
  std::erase(wanted, ':');
  return strcasecmp(arg.Text().c_str(), wanted.c_str()) == 0;
}

bool Selects(const std::string& key, const std::string& wanted, const Port* port, Args args) {
  if (port && key == "port") return ParseNumber(wanted) == port->instance;
  return std::any_of(args.begin(), args.end(),
                     [&](const Arg& arg) { return key == arg.name && Equals(arg, wanted); });
}

}  // namespace

FaultRules::Rule FaultRules::Parse(const std::string& text) {
  Rule rule;
  for (const std::string& word : Split(text, " ,")) {
    const size_t equals = word.find('=');
    if (equals == std::string::npos) {
      (rule.pattern.empty() ? rule.pattern : rule.fault.effect) = word;
      continue;
    }
    const std::string key = word.substr(0, equals);
    const std::string value = word.substr(equals + 1);
    const auto number = [&] {
      if (!ParseNumber(value))
        Abandon("fault rule \"" + text + "\": " + key + ": expected a number");
      return *ParseNumber(value);
    };
    if (key == "status") {
      rule.fault.status = static_cast<zdm::Status>(number());
    } else if (key == "times") {
      rule.times = number();
    } else if (key == "from" || key == "nth") {
      rule.first = number();
      if (key == "nth" && !rule.times) rule.times = 1;
    } else {
      rule.selectors.emplace_back(key, value);
    }
  }
  if (rule.pattern.empty() || rule.pattern.find(':') != std::string::npos) {
    Abandon("fault rule \"" + text + "\": expected the name of a call, then words");
  }
  return rule;
}

void FaultRules::Set(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  rules_.clear();
  for (const std::string& rule : Split(text, ";")) {
    if (rule.find_first_not_of(' ') != std::string::npos) rules_.push_back(Parse(rule));
  }
}

std::optional<Fault> FaultRules::Find(const char* name, const Port* port, Args args) {
  std::optional<Fault> found;
  for (Rule& rule : rules_) {
    if (fnmatch(rule.pattern.c_str(), name, 0) != 0) continue;
    const bool selected = std::all_of(
        rule.selectors.begin(), rule.selectors.end(),
        [&](const auto& selector) { return Selects(selector.first, selector.second, port, args); });
    if (!selected || ++rule.calls < rule.first) continue;
    if (!found && rule.calls - rule.first < rule.times.value_or(UINT64_MAX)) found = rule.fault;
  }
  return found;
}

}  // namespace sim
