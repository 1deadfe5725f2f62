// The words of a command line, and how a parser refuses them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/parse_status.h"
#include "command/operation.h"
#include "command/state.h"

namespace kavu {

// Whether `word` is one of `forms`, which are separated by blanks. Case is ignored.
bool IsOneOf(std::string_view word, std::string_view forms);

// What the first pass left over. Word 0 is the command word.
class Words {
 public:
  explicit Words(std::span<const std::string> words) : words_(words) {}

  // The command word counts.
  size_t count() const { return words_.size(); }
  // Empty past the end, and an empty word matches nothing.
  const std::string& operator[](size_t index) const;
  bool Is(size_t index, std::string_view forms) const { return IsOneOf((*this)[index], forms); }

 private:
  std::span<const std::string> words_;
};

// A reason to refuse a command line, as a table holds it.
struct Refusal {
  const char* text;  // null for the text that names word number `word` as unsupported
  int code;
  size_t word = 0;
};

inline constexpr char kMissingInputText[] = "Option requires additional input(s)!";
inline constexpr char kUnsupportedText[] = "Unsupported command line option!";
inline constexpr char kSpecifyAdapterText[] = "Please specify the HBA instance or WWPN number!";
inline constexpr char kWordTooLongText[] = "Command line options exceeded maximum length limit!";

inline constexpr Refusal kRefuseMissingInput{kMissingInputText, kBadCommandLine};          // 134
inline constexpr Refusal kRefuseOption{kUnsupportedText, kUnsupportedOption};              // 135
inline constexpr Refusal kRefuseOperand{kUnsupportedText, kUnsupportedOperand};            // 137
inline constexpr Refusal kRefuseAllAdapters{kSpecifyAdapterText, kSingleAdapterRequired};  // 130

// "Unsupported command line option '<word>'!"
constexpr Refusal Naming(size_t word, int code = kUnsupportedOption) { return {{}, code, word}; }

// Each marks the command line as refused and returns the code. The last text is the one shown.
int Refuse(const Refusal& refusal);
[[gnu::format(printf, 2, 3)]] int Refuse(int code, const char* format, ...);
int RefuseWord(const std::string& word, int code = kUnsupportedOption);
// Keeps whatever text an option parser has left.
int Refuse(int code);

// Prints the text of a refused command line, if it was refused.
void ReportParseError();

// A word that selects an operation.
struct SubWord {
  std::string_view forms;
  Operation operation;
  size_t count = 0;         // unless 0, it matches only on a line of so many words
  bool takes_file = false;  // the next word must be there, and becomes FileName
};

// Sets the operation of the row that word `index` matches. False when there is no such row.
// A row that takes a file may match and yet refuse the line.
bool SelectOperation(std::span<const SubWord> rows, const Words& words, size_t index, int& code);

enum class AfterRefusal { kStop, kGoOn };

// Calls `take(index)` with the start of each whole group of `size` words from word `first` on.
// A result other than 0 refuses the line, and the last of them is returned.
template <typename Take>
int ForEachGroup(const Words& words, size_t first, size_t size, Take take,
                 AfterRefusal after = AfterRefusal::kStop) {
  int code = 0;
  for (size_t index = first; index + size <= words.count(); index += size) {
    const int result = take(index);
    if (result == 0) continue;
    code = Refuse(result);
    if (after == AfterRefusal::kStop) break;
  }
  return code;
}

// The same for pairs, with `take(name, value)`.
template <typename Take>
int ForEachPair(const Words& words, size_t first, Take take,
                AfterRefusal after = AfterRefusal::kStop) {
  return ForEachGroup(
      words, first, 2, [&](size_t index) { return take(words[index], words[index + 1]); }, after);
}

// Whether the words from `first` on make one or more whole groups of `size`.
inline bool HasWholeGroups(const Words& words, size_t first, size_t size) {
  return words.count() > first && (words.count() - first) % size == 0;
}

}  // namespace kavu
