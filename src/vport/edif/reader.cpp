#include "vport/edif/reader.h"

#include <algorithm>
#include <utility>

#include "frame/files.h"
#include "frame/log.h"
#include "vport/edif/edif_status.h"
#include "vport/edif/syntax.h"
#include "vport/edif/values.h"

namespace kavu {
namespace {

// The daemon's configuration holds a few dozen settings; a larger file is no such configuration.
constexpr size_t kMaxEDifFileSize = 1 << 20;

using enum EDifKind;

bool IsComment(std::string_view text) { return !text.empty() && CoreIsCommentChar(text.front()); }

// Takes the remark, which is a "#" after a blank and all that follows, off the end of a text.
std::string CutRemark(std::string& text) {
  const size_t mark = std::min(text.find(" #"), text.find("\t#"));
  if (mark == text.npos) return {};
  const size_t length = CoreRTrim(text.substr(0, mark)).size();
  std::string remark = length == 0 ? text.substr(mark) : text.substr(length);
  text.resize(length);
  return remark;
}

// Each Take function reads the start of a trimmed text and gives back what is left of it.
class LineParser {
 public:
  // `line` is the whole line, and `trailing` the count of blanks that trimming took off its end.
  LineParser(EDifConfigList& list, EDifParseState& state, std::string_view line, size_t trailing)
      : list_(list),
        state_(state),
        depth_at_start_(state.open_blocks.size()),
        line_(line),
        trailing_(trailing) {}

  std::string Take(const std::string& text) {
    if (IsComment(text)) return TakeComment(text);
    if (CoreIsLeftBraceChar(text.front())) return TakeBrace(text, OpenBlock());
    if (CoreIsRightBraceChar(text.front())) return TakeBrace(text, CloseBlock());

    const size_t end = std::min(text.find_first_of(" \t={}"), text.size());
    const std::string word = text.substr(0, end);
    const std::string rest = CoreLTrim(text.substr(end));
    if (!word.empty() && rest.starts_with('=')) return TakeMember(word, rest.substr(1), false);
    if (!rest.empty() && !rest.starts_with('{') && !IsComment(rest)) return TakeUnknown(text);
    const auto kind = KindOfHeader(word);
    if (!kind && !rest.starts_with('{')) return TakeUnknown(text);
    if (!kind) {
      AddVerbatim(word);
      return rest;
    }
    state_.kind = *kind;
    state_.awaits_brace = true;
    configAdd(list_, word, *kind, EDifType::kStructure);
    return rest;
  }

 private:
  void AddVerbatim(std::string_view text) {
    configAdd(list_, text, state_.kind, EDifType::kVerbatim);
  }

  // Only the members of remote-port and rekey groups stay members when they are commented out.
  std::string TakeComment(const std::string& text) {
    const size_t equals = text.find('=');
    if (equals != text.npos) {
      const std::string key = CoreTrim(CoreGetSubString(text, 1, equals - 1));
      const auto kind = KindOfMember(key);
      if (kind == kRemote || kind == kRekey) return TakeMember(key, text.substr(equals + 1), true);
    }
    AddVerbatim(text);
    return {};
  }

  // Kept as it stands, but for a brace at its end.
  std::string TakeUnknown(const std::string& text) {
    std::string statement = text;
    const std::string remark = CutRemark(statement);
    if (!statement.ends_with('{')) {
      AddVerbatim(text);
      return {};
    }
    statement.pop_back();
    AddVerbatim(CoreRTrim(statement));
    return "{" + remark;
  }

  std::string TakeMember(const std::string& key, std::string value, bool commented) {
    const bool secret = CoreIsSharedSecretGroupMemberStr(key);
    std::string remark;
    std::string braces;
    if (secret) {
      // Files written before quoting hold a secret as the whole rest of its line.
      if (!TakeQuoted(value, remark, braces, commented)) {
        value = CoreTrim(value);
        braces = commented ? "" : CutClosingBraces(value);
      }
    } else if (!TakeQuoted(value, remark, braces, commented)) {
      TakePlain(value, remark, braces, commented);
    }

    state_.kind = KindOfMember(key).value_or(state_.kind);
    state_.awaits_brace &= commented;
    EDifConfigEntry& entry = configAdd(list_, key, state_.kind, EDifType::kString);
    entry.written = value;
    entry.sval = ValueOfText(value);
    entry.comment = remark;
    if (commented) entry.mode = EDifMode::kCommented;
    if (value.starts_with('"') && !ReadQuotedValue(value)) state_.open_value = list_.size() - 1;
    if (const auto number = secret ? std::nullopt : ExactInteger(entry.sval)) {
      CoreConfigSetInteger(entry, *number, entry.mode);
    } else if (SameWord(key, kVmwareKey)) {
      entry.mode = EDifMode::kReadOnly;
    }
    return braces;
  }

  // A value that opens with a quote ends at its closing quote, and only a remark or braces may
  // follow it. One whose closing quote is on a later line takes the rest of this line as it
  // stands. False for any other value, which is then read as one that is not quoted.
  bool TakeQuoted(std::string& value, std::string& remark, std::string& braces,
                  bool commented) const {
    const std::string text = CoreLTrim(value);
    if (!text.starts_with('"')) return false;
    const auto quoted = ReadQuotedValue(text);
    if (!quoted) {
      value = line_.substr(line_.size() - text.size() - trailing_);
      return true;
    }
    const std::string rest = text.substr(quoted->length);
    const size_t mark = std::min(rest.find('#'), rest.size());
    std::string between = CoreTrim(rest.substr(0, mark));
    std::string closing = commented ? "" : CutClosingBraces(between);
    if (!between.empty()) return false;
    remark = rest.substr(CoreRTrim(rest.substr(0, mark)).size());
    braces = closing;
    value = text.substr(0, quoted->length);
    return true;
  }

  // A plain value ends at a blank, a "#" or a "}", as the daemon reads it. Braces that close blocks
  // opened on this line stay braces; all else that follows is kept, as it stands, as the remark.
  void TakePlain(std::string& value, std::string& remark, std::string& braces,
                 bool commented) const {
    const std::string text = CoreTrim(value);
    const size_t end = std::min(text.find_first_of(" \t#}"), text.size());
    const std::string rest = text.substr(end);
    const size_t mark = std::min(rest.find('#'), rest.size());
    std::string between = CoreRTrim(rest.substr(0, mark));
    const std::string after = rest.substr(between.size());
    braces = commented ? "" : CutClosingBraces(between);
    remark = (CoreIsEmptyStr(between) ? "" : between) + after;
    // Without a value, the blanks before the remark stay too, but the one that " = " writes.
    const size_t blanks = value.size() - CoreLTrim(value).size();
    if (end == 0 && !remark.empty() && blanks > 0) remark = value.substr(1, blanks - 1) + remark;
    value = text.substr(0, end);
  }

  // A block that was opened on this line may end after the value.
  std::string CutClosingBraces(std::string& value) const {
    std::string braces;
    while (value.ends_with('}') && depth_at_start_ + braces.size() < state_.open_blocks.size()) {
      value = CoreRTrim(value.substr(0, value.size() - 1));
      braces += '}';
    }
    return braces;
  }

  std::string TakeBrace(const std::string& text, EDifKind kind) {
    const std::string rest = CoreLTrim(text.substr(1));
    const bool has_remark = IsComment(rest);
    configAdd(list_, has_remark ? text : text.substr(0, 1), kind, EDifType::kStructure);
    return has_remark ? "" : rest;
  }

  // These two give the kind of the brace.
  EDifKind OpenBlock() {
    state_.open_blocks.push_back({state_.kind, std::exchange(state_.awaits_brace, false)});
    return state_.kind;
  }

  EDifKind CloseBlock() {
    state_.awaits_brace = false;
    if (state_.open_blocks.empty()) return state_.kind;
    const auto [opened, known] = state_.open_blocks.back();
    state_.open_blocks.pop_back();
    const EDifKind kind = opened == kAlgorithms && state_.kind == kAlgorithm ? kAlgorithm : opened;
    state_.kind = known ? RuleOf(kind).after_brace : kind;
    return kind;
  }

  EDifConfigList& list_;
  EDifParseState& state_;
  const size_t depth_at_start_;
  const std::string_view line_;
  const size_t trailing_;
};

// The next line of a quoted value that a line before opened: it belongs to the value byte for
// byte. What follows the closing quote is read as a line of its own.
std::string_view ContinueQuoted(EDifConfigList& list, EDifParseState& state,
                                std::string_view line) {
  EDifConfigEntry& entry = list[*state.open_value];
  const size_t start = entry.written.size() + 1;
  entry.written += '\n';
  entry.written += line;
  const auto quoted = ReadQuotedValue(entry.written);
  if (!quoted) {
    entry.sval = entry.written;
    return {};
  }
  state.open_value.reset();
  line = line.substr(quoted->length - start);
  entry.written.resize(quoted->length);
  entry.sval = quoted->value;
  return line;
}

}  // namespace

void CoreConfigParseString(EDifConfigList& list, EDifParseState& state, std::string_view line) {
  if (state.open_value) line = ContinueQuoted(list, state, line);
  const size_t trailing = line.size() - CoreRTrim(line).size();
  LineParser parser(list, state, line, trailing);
  for (std::string rest = CoreTrim(line); !CoreIsEmptyStr(rest);) rest = parser.Take(rest);
}

int CoreEDifConfigCreateListFromFile(EDifConfigList& list, const std::string& path) {
  CoreTrace("CoreEDifConfigCreateListFromFile: Enter...");
  // Anything but a regular file of a configuration's size is not opened at all.
  const ReadableFile readable = OpenToRead(path, "r", kMaxEDifFileSize);
  if (readable.error != FileError::kNone) return kEDifFileMissing;
  const File& file = readable.file;

  CoreEDifConfigDestroyList(list);
  EDifParseState state;
  while (auto line = ReadLine(file.get())) {
    if (line->ends_with('\n')) line->pop_back();
    if (line->ends_with('\r')) line->pop_back();
    CoreConfigParseString(list, state, *line);
  }
  const int result = std::ferror(file.get()) ? kEDifFileError : kEDifFileDone;
  CoreTrace("CoreEDifConfigCreateListFromFile: return %d", result);
  return result;
}

}  // namespace kavu
