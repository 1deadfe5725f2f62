#include "support/forms.h"

#include <string>

#include "cli/family.h"
#include "exports/header.h"

namespace kavu::test {

bool CommandForm::OverAll() const {
  if (!branch) return false;
  if (action) return action->all != nullptr || (!action->run && branch->all != nullptr);
  return branch->all != nullptr;
}

bool CommandForm::OnNamedPort() const {
  if (!branch) return false;
  if (action) return static_cast<bool>(action->port) || action->run != nullptr;
  return static_cast<bool>(branch->port) || branch->run != nullptr;
}

bool CommandForm::TakesAll() const {
  return row->adapter == AdapterForm::kAny || row->adapter == AdapterForm::kOptional ||
         row->adapter == AdapterForm::kOneWhenSave;
}

std::string CommandForm::Name() const {
  std::string name(word);
  if (action_index >= 0) name += " #" + std::to_string(action_index);
  if (!tail_word.empty()) name += " " + std::string(tail_word);
  if (operation != Operation::kNone) {
    name += " (operation " + std::to_string(static_cast<int>(operation)) + ")";
  }
  return name;
}

std::vector<CommandForm> EveryCommandForm() {
  std::vector<CommandForm> forms;
  CommandFamily::ForEachWord([&](const CommandWord& row) {
    const CommandForm word{.word = row.forms.substr(0, row.forms.find(' ')),
                           .row = &row,
                           .branch = row.flag ? CommandFamily::FindBranch(row.flag) : nullptr};
    if (row.tail_words && (!word.branch || word.branch->actions.empty())) {
      row.tail_words([&](std::string_view tail_word, Operation operation) {
        CommandForm form = word;
        form.tail_word = tail_word.substr(0, tail_word.find(' '));
        form.operation = operation;
        forms.push_back(form);
      });
      return;
    }
    if (!word.branch || word.branch->actions.empty()) {
      forms.push_back(word);
      return;
    }
    int index = 0;
    for (const Action& action : word.branch->actions) {
      CommandForm form = word;
      form.action = &action;
      form.action_index = index++;
      form.operation = action.operation;
      form.when = action.when;
      forms.push_back(form);
    }
  });
  return forms;
}

std::vector<CommandForm> FormsOf(std::string_view word) {
  std::vector<CommandForm> forms;
  for (const CommandForm& form : EveryCommandForm()) {
    if (form.word == word) forms.push_back(form);
  }
  return forms;
}

std::set<std::string> ExportsOverAllPorts() {
  const auto over_all = [](std::string_view name) {
    return name.find("AllHBA") != std::string_view::npos ||
           name.find("AllAdapters") != std::string_view::npos || name.ends_with("All");
  };
  // An export that is handed one port acts on that port's items alone (KAVU_SaveLunDataAll).
  const std::set<std::string> of_one_port = DeclaredFunctions("const AdapterEntry");
  std::set<std::string> exports;
  for (const std::string& name : DeclaredFunctions()) {
    if (over_all(name) && !of_one_port.contains(name)) exports.insert(name);
  }
  // The report of everything on every port takes no argument; its other forms take one port.
  for (const std::string& name : DeclaredFunctions("void")) {
    if (name.ends_with("AllInformation")) exports.insert(name);
  }
  return exports;
}

}  // namespace kavu::test
