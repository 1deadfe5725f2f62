// The encryption requests that wait for an operation to carry them out.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vport/edif/words.h"

namespace kavu {

enum class EConfigType { kNone = 0, kGroup = 1, kNumber = 2, kText = 4, kSection = 6 };

struct EConfigParameter {
  std::string group_name;  // empty for adding and deleting, where `name` has it
  EDifAction command = EDifAction::kList;
  EDifKind group_id = EDifKind::kPreamble;  // a group that is to be listed has its section's
  EConfigType type = EConfigType::kNone;
  std::string name;
  std::string svalue;
  int ivalue = 0;
};

// Append one request. 0, or kEDifRefused when the words make none or a text is too long.
int AddEConfigParametersList(EDifWord action, EDifWord word, EDifWord value);
int AddEConfigParametersListEx(EDifWord action, EDifWord section, EDifWord name, EDifWord value);

// In the order of their arrival.
const std::vector<EConfigParameter>& GetEConfigParameterList();
// Traces the requests, without a secret.
void PrintEConfigParametersList();
void DeleteEConfigParametersList();

// Runs `serve` for each request and then drops them all. The last result that it gave, or else
// kEDifRefused.
int ServeEConfigParameters(const std::function<std::optional<int>(const EConfigParameter&)>& serve);

}  // namespace kavu
