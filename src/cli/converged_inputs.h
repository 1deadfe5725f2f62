// The pairs of a name and a value that -fcoe and -cna take. Each parser checks one pair and stores
// it in its user table. 0, or -1 with the command line refused.
#pragma once

#include <string>

#include "cli/words.h"

namespace kavu {

using PairParser = int (*)(const std::string& name, const std::string& value);

int ParseTolvaParameterInputs(const std::string& name, const std::string& value);
int ParseNicMpiParameterInputs(const std::string& name, const std::string& value);
int ParseFCFVLANParameterInputs(const std::string& name, const std::string& value);

// Both command words have their pairs from this word on.
inline constexpr size_t kFirstPairWord = 4;
// Hands each pair to `take`, up to the first that it refuses. Refuses a name without a value.
template <typename Take>
int TakePairs(const Words& words, Take take, AfterRefusal after = AfterRefusal::kStop) {
  if (words.count() % 2 != 0) return Refuse(kRefuseMissingInput);
  return ForEachPair(words, kFirstPairWord, take, after);
}
// The same, with one text for whatever `parse` refuses.
int TakeFcoeParameters(const Words& words, PairParser parse);

// The n of a word that is `prefix` and one digit below `count`, such as "--port1"; else -1.
int SelectorNumber(const std::string& word, const char* prefix, int count);

}  // namespace kavu
