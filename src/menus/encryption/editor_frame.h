// What the editors of the encryption configuration share.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "vport/edif/host_config.h"

namespace kavu {

inline constexpr char kEncryptionTitle[] = "Quillane";
inline constexpr char kCheckInputLine[] = "Check your input and try again!\n";
// One more than the longest value that can be typed.
inline constexpr size_t kEDifAnswerSize = 128;

// The file as it is now; an empty list when no directory is known.
EDifConfig LoadForMenu();
// Runs `edit` on that list, or says that it cannot be read or changed and gives the reader's
// result.
int WithEDifConfig(const std::function<int(EDifConfigList&)>& edit,
                   const char* unreadable = kEDifUnreadableText);
// The same for a view, which also shows a file that no change may touch.
int ShowEDifConfig(const std::function<int(EDifConfigList&)>& show);

// Says that a member is missing, and gives kEDifNothingFound.
int SayMissing(const char* text);

// How an editor tells the end of a change.
struct CommitTexts {
  std::string failure = kEDifNotUpdatedText;
  std::string success;  // printed as it is, before the word on the reload
};
// Stores a value in an entry of the list, writes the file, reloads it and says how that went.
void CommitNumber(EDifConfigList& list, size_t position, int value, const CommitTexts& texts = {});
void CommitText(EDifConfigList& list, size_t position, const std::string& value,
                const CommitTexts& texts = {});

struct TextPrompt {
  std::string text;
  size_t size = kEDifAnswerSize;
  const char* unreadable = kCheckInputLine;  // for an answer that is too long
  bool secret = false;
};
// The answer, with `fallback` for an empty line. Nothing at the end of input, or when the user
// abandons a secret prompt.
std::optional<std::string> AskText(const TextPrompt& prompt, const std::string& fallback = "");

}  // namespace kavu
