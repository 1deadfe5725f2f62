// The user's answers. Each reader takes one line, or one row of keys, from standard input and
// leaves it to the caller to ask again. A `limit` or `size` is one more than the longest answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/paths.h"

namespace kavu {

inline constexpr int kInputAccepted = 0;
inline constexpr int kInputRefused = -1;    // also at the end of input
inline constexpr int kInputEmpty = -2;      // the caller keeps its default
inline constexpr int kInputKept = -3;       // an empty line to the decimal-point reader
inline constexpr int kInputAbandoned = -4;  // Ctrl-C or Escape at a secret prompt

// What the menu words m, p and exit (or ex) are read as.
inline constexpr int kChoiceMainMenu = 98;
inline constexpr int kChoicePreviousMenu = 0;
inline constexpr int kChoiceQuit = 99;

// A refused answer has the value -1, or an empty text or list.
template <typename T>
struct [[nodiscard]] Answer {
  int status = kInputRefused;
  T value{};

  bool accepted() const { return status == kInputAccepted; }
};

// Whether a reader has met the end of standard input. A loop that asks again must stop then.
bool IsEndOfInput();
// Lets the readers try again, once standard input has been reopened.
void ClearEndOfInput();

// A menu choice: a number or a menu word. An empty line is accepted with the value -1.
Answer<int> VUMO_GetLimitedMenuUserInput(size_t limit);
// A menu choice of up to three characters.
Answer<int> VUMO_GetMenuUserInput();
// A decimal number; an empty line gives `fallback`.
Answer<int> VUMO_GetDefaultMenuUserInput(int fallback, size_t limit);
// A hexadecimal number other than 0; an empty line gives `fallback`.
Answer<int64_t> VUMO_GetDefaultMenuUserHexInput(int64_t fallback, size_t limit);
// A number with at most one decimal point; an empty line gives `current` and kInputKept.
Answer<float> VUMO_GetDefaultMenuUserInputFloat(size_t limit, float current);
// One to `maximum` numbers of up to three digits, separated by blanks or commas.
Answer<std::vector<int>> VUMO_GetMultipleMenuUserInput(size_t maximum);

// Texts lose their double quotes and end at their first control character.
Answer<std::string> VUMO_GetStandardUserInput(size_t size);
Answer<std::string> VUMO_GetDefaultString(size_t size, std::string_view prompt);
// Asks for a file name with its own prompt; `size` is at most that of the longest path.
Answer<std::string> VUMO_GetFilename(size_t size = kMaxPathLength + 1);
// Shows an asterisk for each key. Backspace and Delete erase the last character; Ctrl-C and Escape
// abandon the prompt with kInputAbandoned.
Answer<std::string> VUMO_GetPasswordString(size_t size, std::string_view prompt);
// Eight keys 0 or 1, lowest bit first, as a text with the highest bit first.
Answer<std::string> VUMO_GetBinaryString(size_t size);

// Wait for Enter or the end of input, and return 0.
int VUMO_GetEnterKeystroke();
int GetEnterKeystroke();

// Masked input of up to `size` - 1 characters. No input gives "admin", or the default password.
std::string getUserName(size_t size);
std::string GetPassword(size_t size);

// The menus are entered through their exports, so the interactive command has nothing to do.
inline int VUMO_Interactive() { return 0; }

}  // namespace kavu
