#include "frame/input.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>

#include "frame/console.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/settings.h"
#include "frame/terminal.h"
#include "frame/text.h"

namespace kavu {
namespace {

constexpr size_t kLineCapacity = 512;
constexpr size_t kChoiceCapacity = 1024;
constexpr size_t kMaxFileNameSize = kMaxPathLength + 1;
constexpr size_t kMenuChoiceLimit = 4;
constexpr size_t kMaxListedDigits = 3;
constexpr size_t kBitsInRow = 8;

bool end_of_input = false;

// The keys of one answer.
class Keys {
 public:
  explicit Keys(int (*source)()) : source_(source) {}

  // The next key; nothing at the line feed. A last line needs none.
  std::optional<char> Next() {
    const int key = end_of_input ? EOF : source_();
    if (key == EOF && !started_) end_of_input = true;
    started_ = true;
    if (key == EOF || key == '\n') return std::nullopt;
    return static_cast<char>(key);
  }

 private:
  int (*source_)();
  bool started_ = false;
};

void Show(std::string_view text) { std::printf("%s", std::string(text).c_str()); }

enum class KeyTrace { kNone, kPlain, kSpaced };

// A line that overflows is kept as `capacity` characters. Nothing at the end of input.
std::optional<std::string> ReadAnswerLine(KeyTrace trace, size_t capacity = kLineCapacity) {
  std::fflush(stdout);
  std::string line;
  for (Keys keys(ReadInputByte); const auto key = keys.Next();) {
    if (trace != KeyTrace::kNone)
      Trace("Got character %c%s", *key, trace == KeyTrace::kSpaced ? "\n" : "");
    if (line.size() < capacity) line += *key;
  }
  if (end_of_input) return std::nullopt;
  return line;
}

// `length` is what the user typed, which for a secret is more than `text` holds.
Answer<std::string> TextAnswer(std::string text, size_t length, size_t size) {
  if (end_of_input || length >= size) return {};
  if (length == 0) return {.status = kInputEmpty};
  std::erase(text, '"');
  text.erase(std::find_if(text.begin(), text.end(), IsControl), text.end());
  return {kInputAccepted, text};
}

Answer<std::string> ReadText(size_t size, std::string_view prompt, KeyTrace trace) {
  if (size > kLineCapacity) return {};
  Show(prompt);
  const std::string line = ReadAnswerLine(trace).value_or("");
  return TextAnswer(line, line.size(), size);
}

template <typename T>
Answer<T> RefusedNumber() {
  return {kInputRefused, -1};
}

struct NumberForm {
  bool (*is_digit)(char) = IsDigit;
  bool drops_zeros = true;  // leading zeros after the second do not count towards the length
  bool has_point = false;
};

struct NumberLine {
  std::string text;
  int digits = 0;
  bool bad = false;

  int length() const { return static_cast<int>(text.size()); }
  bool Fits(size_t limit) const { return !bad && text.size() < limit; }
};

NumberLine ReadNumberLine(const NumberForm& form) {
  const auto line = ReadAnswerLine(KeyTrace::kSpaced);
  NumberLine number;
  number.bad = !line || line->size() == kLineCapacity;
  for (const char c : line.value_or("")) {
    if (form.is_digit(c)) {
      ++number.digits;
    } else if (c != '.' || !form.has_point) {
      Trace("Character %c not a digit.\n", c);
      number.bad = true;
    } else if (Contains(number.text, ".")) {
      Trace("Found more than 1 character '%c'.\n", c);
      number.bad = true;
    }
    if (!(form.drops_zeros && c == '0' && number.text == "00")) number.text += c;
  }
  return number;
}

// The decimal and the hexadecimal reader; `name` is the one to trace.
template <typename T>
Answer<T> ReadInteger(const char* name, T fallback, size_t limit, int base) {
  const bool decimal = base == 10;
  const NumberLine line =
      ReadNumberLine({.is_digit = decimal ? IsDigit : IsHexDigit, .drops_zeros = decimal});
  Trace("%s: i=%d count=%d", name, line.length(), line.digits);
  if (line.text.empty() && !line.bad) {
    Trace("%s: InputValue=%ld", name, static_cast<long>(fallback));
    return {kInputAccepted, fallback};
  }
  const auto value = line.Fits(limit) ? ParseUnsigned(line.text, base) : std::nullopt;
  if (!value || *value > std::numeric_limits<std::make_unsigned_t<T>>::max())
    return RefusedNumber<T>();
  if (!decimal && *value == 0) return RefusedNumber<T>();
  Trace("count=%lu\n", *value);
  return {kInputAccepted, static_cast<T>(*value)};
}

Answer<std::vector<int>> RefuseLongList() {
  vumoPrint("Too many arguments for the number of devices in this system!\n");
  return {};
}

Answer<std::string> TracedIfEmpty(Answer<std::string> answer) {
  if (answer.status == kInputEmpty) Trace("Nothing entered - use default.\n");
  return answer;
}

// What a key does at a prompt that reads keys without echo and without signal keys, so that the
// terminal's erase and interrupt keys arrive as characters. Only text is kept, so that the
// asterisks always show what is stored.
enum class MaskedKey { kText, kErase, kClear, kAbandon, kIgnored };

constexpr char kBackspaceKey = '\b';
constexpr char kDeleteKey = '\x7f';
constexpr char kInterruptKey = '\x03';
constexpr char kEndOfFileKey = '\x04';
constexpr char kKillLineKey = '\x15';
constexpr char kEscapeKey = '\x1b';

MaskedKey KindOfMaskedKey(char key) {
  switch (key) {
    case kBackspaceKey:
    case kDeleteKey:
      return MaskedKey::kErase;
    case kKillLineKey:
      return MaskedKey::kClear;
    case kInterruptKey:
    case kEndOfFileKey:
    case kEscapeKey:
      return MaskedKey::kAbandon;
    default:
      return IsControl(key) ? MaskedKey::kIgnored : MaskedKey::kText;
  }
}

// How a masked prompt echoes, and what it does with keys past its capacity.
struct MaskedEcho {
  void (*show)(std::string_view text);
  bool counts_overflow;  // shown and counted, so that the answer can be refused as too long
};

void ShowDiagnostics(std::string_view text) {
  vumoDiagnosticsPrint("%s", std::string(text).c_str());
}

constexpr MaskedEcho kSecretEcho = {.show = Show, .counts_overflow = true};
constexpr MaskedEcho kNameEcho = {.show = ShowDiagnostics, .counts_overflow = false};

// The text typed at a masked prompt, as its asterisks show it. `capacity` characters are kept;
// `length` counts every one shown, which may be more.
class MaskedLine {
 public:
  MaskedLine(size_t capacity, const MaskedEcho& echo) : capacity_(capacity), echo_(echo) {}

  // False when the key abandons the prompt.
  bool Take(char key) {
    switch (KindOfMaskedKey(key)) {
      case MaskedKey::kAbandon:
        return false;
      case MaskedKey::kErase:
        Unshow(std::min<size_t>(length_, 1));
        break;
      case MaskedKey::kClear:
        Unshow(length_);
        break;
      case MaskedKey::kIgnored:
        break;
      case MaskedKey::kText:
        if (text_.size() < capacity_) {
          text_ += key;
        } else if (!echo_.counts_overflow) {
          break;
        }
        ++length_;
        echo_.show("*");
        break;
    }
    return true;
  }

  const std::string& text() const { return text_; }
  size_t length() const { return length_; }

 private:
  void Unshow(size_t count) {
    for (; count > 0; --count) {
      if (--length_ < text_.size()) text_.pop_back();
      echo_.show("\b \b");
    }
  }

  size_t capacity_;
  const MaskedEcho& echo_;
  std::string text_;
  size_t length_ = 0;
};

// At the end of input, or when the user abandons it, the result is empty: nobody has chosen the
// fallback.
std::string ReadMasked(size_t size, std::string_view fallback) {
  const size_t capacity = size == 0 ? 0 : size - 1;
  MaskedLine typed(capacity, kNameEcho);
  for (Keys keys(getkey); const auto key = keys.Next();) {
    if (!typed.Take(*key)) {
      vumoPrint("\n");
      return {};
    }
  }
  vumoPrint("\n");
  if (end_of_input) return {};
  return typed.length() == 0 ? Cut(fallback, capacity) : typed.text();
}

}  // namespace

bool IsEndOfInput() { return end_of_input; }

void ClearEndOfInput() {
  end_of_input = false;
  std::clearerr(stdin);
}

Answer<int> VUMO_GetLimitedMenuUserInput(size_t limit) {
  const auto line = ReadAnswerLine(KeyTrace::kNone, kChoiceCapacity);
  if (!line) return RefusedNumber<int>();
  if (!AllOf(*line, IsAlphanumeric)) {
    DiscardTypedAhead();
    return RefusedNumber<int>();
  }
  if (line->size() >= std::min(limit, kChoiceCapacity)) return RefusedNumber<int>();
  if (line->empty()) return {kInputAccepted, -1};
  if (SameWord(*line, "m")) return {kInputAccepted, kChoiceMainMenu};
  if (SameWord(*line, "p")) return {kInputAccepted, kChoicePreviousMenu};
  if (SameWord(*line, "exit") || SameWord(*line, "ex")) return {kInputAccepted, kChoiceQuit};
  const int number = CheckNumber(*line);
  return number < 0 ? RefusedNumber<int>() : Answer<int>{kInputAccepted, number};
}

Answer<int> VUMO_GetMenuUserInput() { return VUMO_GetLimitedMenuUserInput(kMenuChoiceLimit); }

Answer<int> VUMO_GetDefaultMenuUserInput(int fallback, size_t limit) {
  return ReadInteger(__func__, fallback, limit, 10);
}

Answer<int64_t> VUMO_GetDefaultMenuUserHexInput(int64_t fallback, size_t limit) {
  return ReadInteger(__func__, fallback, limit, 16);
}

Answer<float> VUMO_GetDefaultMenuUserInputFloat(size_t limit, float current) {
  const NumberLine line = ReadNumberLine({.has_point = true});
  Trace("i=%d count=%d", line.length(), line.digits);
  if (line.text.empty() && !line.bad) {
    Trace("Use current value %01.02f", current);
    return {kInputKept, current};
  }
  // Unlike strtof, from_chars takes a point whatever the locale.
  const std::string text = "0" + line.text;
  float value = 0;
  if (!line.Fits(limit) ||
      std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) {
    return RefusedNumber<float>();
  }
  Trace("count=%f\n", value);
  return {kInputAccepted, value};
}

Answer<std::vector<int>> VUMO_GetMultipleMenuUserInput(size_t maximum) {
  const std::string line = ReadAnswerLine(KeyTrace::kNone).value_or("");
  if (line.size() == kLineCapacity) return RefuseLongList();
  std::vector<int> numbers;
  for (const std::string& piece : Split(line, " ,")) {
    if (piece.size() > kMaxListedDigits) {
      Trace("Bad argument!  Too long!\n");
      return {};
    }
    if (!AllOf(piece, IsDigit)) {
      Trace("Bad argument!  Non numeric!\n");
      return {};
    }
    numbers.push_back(CheckNumber(piece));
    Trace("numeric value:  %d\n", numbers.back());
  }
  if (numbers.size() > maximum) return RefuseLongList();
  return {numbers.empty() ? kInputRefused : kInputAccepted, numbers};
}

Answer<std::string> VUMO_GetStandardUserInput(size_t size) {
  const auto answer = ReadText(size, "", KeyTrace::kPlain);
  if (answer.status == kInputEmpty) Trace("VUMO_GetStandardUserInput:  Nothing entered!");
  if (!answer.accepted()) return answer;
  for (const unsigned char c : answer.value) Trace("%c (0x%x)\n", c, c);
  Trace("VUMO_GetStandardUserInput:  exit with status=0\n");
  return answer;
}

Answer<std::string> VUMO_GetDefaultString(size_t size, std::string_view prompt) {
  return ReadText(size, prompt, KeyTrace::kNone);
}

Answer<std::string> VUMO_GetFilename(size_t size) {
  if (size > kMaxFileNameSize) return {};
  const auto answer =
      ReadText(size, "Enter file name or Hit <Enter> to abort: ", KeyTrace::kSpaced);
  if (answer.status == kInputEmpty) Trace("VUMO_GetFilename: no input.\n\n");
  return answer;
}

// The secret is kept exactly as typed: its quotes too, since the asterisks showed them.
Answer<std::string> VUMO_GetPasswordString(size_t size, std::string_view prompt) {
  if (size > kLineCapacity) return {};
  Show(prompt);
  MaskedLine secret(kLineCapacity, kSecretEcho);
  for (Keys keys(getkey); const auto key = keys.Next();) {
    if (!secret.Take(*key)) {
      Show("\n");
      return {.status = kInputAbandoned};
    }
  }
  if (end_of_input || secret.length() >= size) return {};
  if (secret.length() == 0) {
    Trace("Nothing entered - use default.\n");
    return {.status = kInputEmpty};
  }
  return {kInputAccepted, secret.text()};
}

Answer<std::string> VUMO_GetBinaryString(size_t size) {
  if (size > kLineCapacity) return {};
  std::string bits;
  size_t count = 0;
  for (Keys keys(getkey); const auto key = keys.Next(); ++count) {
    if (bits.size() == kBitsInRow) break;
    if (*key != '0' && *key != '1') {
      DiscardTypedAhead();
      continue;
    }
    std::printf(*key == '1' ? "%zu[x] " : "%zu[ ] ", bits.size());
    bits += *key;
  }
  vumoPrint("\n");
  bits.resize(kBitsInRow, '0');
  const auto answer = TracedIfEmpty(TextAnswer({bits.rbegin(), bits.rend()}, count, size));
  if (answer.accepted()) Trace("Len=%zu\n", count);
  return answer;
}

int VUMO_GetEnterKeystroke() {
  ReadAnswerLine(KeyTrace::kNone);
  DiscardTypedAhead();
  return 0;
}

int GetEnterKeystroke() { return VUMO_GetEnterKeystroke(); }

std::string getUserName(size_t size) {
  std::string name = ReadMasked(size, "admin");
  Trace("User Name is %s", name.c_str());
  return name;
}

std::string GetPassword(size_t size) {
  return ReadMasked(size, GetTextSetting("node.app.default.password", ""));
}

}  // namespace kavu
