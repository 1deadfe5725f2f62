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

constexpr char kRemarkChar = '#';
constexpr char kIncludeWord[] = "include";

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
      : list_(list), state_(state), line_(line), trailing_(trailing) {}

  std::string Take(const std::string& text) {
    if (IsComment(text)) {
      if (!text.starts_with(kRemarkChar)) Break();  // the daemon knows no other remark
      return TakeComment(text);
    }
    if (CoreIsLeftBraceChar(text.front())) {
      if (!std::exchange(state_.awaits_block, false)) Break();
      return TakeBrace(text, OpenBlock());
    }
    if (CoreIsRightBraceChar(text.front())) {
      if (state_.awaits_block || state_.open_blocks.empty()) Break();
      return TakeBrace(text, CloseBlock());
    }
    if (state_.awaits_block) Break();

    const size_t end = std::min(text.find_first_of(" \t={}"), text.size());
    const std::string word = text.substr(0, end);
    const std::string rest = CoreLTrim(text.substr(end));
    const bool statement = !rest.empty() && !rest.starts_with('{') && !IsComment(rest);
    if (!CoreIsDaemonName(word)) Break();
    if (!word.empty() && rest.starts_with('=')) return TakeMember(word, rest.substr(1), false);
    if (word.empty() || statement) {
      if (!SameWord(word, kIncludeWord)) Break();
      return TakeUnknown(text);
    }
    // A name that is not a setting opens a block, whose brace may stand on a later line.
    state_.awaits_block = true;
    state_.awaited_name = word;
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
  // The daemon's parser refuses the file from this line on.
  void Break() {
    if (!state_.broken_line) state_.broken_line = state_.line;
  }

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

  // The value runs to a "#", a "}" or the end of the line, as the daemon reads it. A "}" after it
  // closes a block, and what follows that is read on; anything else after it is the remark.
  std::string TakeMember(const std::string& key, const std::string& after_equals, bool commented) {
    const std::string text = CoreLTrim(after_equals);
    const ScannedValue scanned = ScanValue(text);
    std::string written;
    std::string remark;
    std::string rest;
    if (scanned.open) {
      // The line's end belongs to the quoted string, blanks and all.
      written = line_.substr(line_.size() - text.size() - trailing_);
    } else {
      written = text.substr(0, scanned.length);
      const std::string after = text.substr(scanned.length);
      if (!commented && CoreLTrim(after).starts_with('}')) {
        rest = CoreLTrim(after);
      } else {
        remark = after;
        // Without a value, the blanks before the remark stay too, but the one that " = " writes.
        const size_t blanks = after_equals.size() - text.size();
        if (written.empty() && !remark.empty() && blanks > 0) {
          remark = after_equals.substr(1, blanks - 1) + remark;
        }
      }
    }

    state_.kind = KindOfMember(key).value_or(state_.kind);
    state_.awaits_brace &= commented;
    EDifConfigEntry& entry = configAdd(list_, key, state_.kind, EDifType::kString);
    if (!commented) Supersede(key);
    entry.written = written;
    entry.sval = scanned.open ? written : scanned.value;
    entry.comment = remark;
    if (commented) entry.mode = EDifMode::kCommented;
    if (scanned.open) state_.open_value = list_.size() - 1;
    if (const auto number =
            CoreIsSharedSecretGroupMemberStr(key) ? std::nullopt : ExactInteger(entry.sval)) {
      CoreConfigSetInteger(entry, *number, entry.mode);
    } else if (SameWord(key, kVmwareKey)) {
      entry.mode = EDifMode::kReadOnly;
    }
    return rest;
  }

  std::string TakeBrace(const std::string& text, EDifKind kind) {
    const std::string rest = CoreLTrim(text.substr(1));
    const bool has_remark = IsComment(rest);
    configAdd(list_, has_remark ? text : text.substr(0, 1), kind, EDifType::kStructure);
    return has_remark ? "" : rest;
  }

  // The daemon's name of a key or a block at this place.
  std::string PathOf(std::string_view name) const {
    const auto& blocks = state_.open_blocks;
    return (blocks.empty() ? std::string() : blocks.back().path + '.') + std::string(name);
  }

  // The last entry is the member in force by its name; one that an earlier line set no longer is.
  void Supersede(std::string_view key) {
    const auto [member, added] = state_.members.try_emplace(PathOf(key), list_.size() - 1);
    if (added) return;
    list_[std::exchange(member->second, list_.size() - 1)].superseded = true;
    if (!state_.repeated_line) state_.repeated_line = state_.line;
  }

  // These two give the kind of the brace.
  EDifKind OpenBlock() {
    state_.open_blocks.push_back({state_.kind, std::exchange(state_.awaits_brace, false),
                                  PathOf(std::exchange(state_.awaited_name, {}))});
    return state_.kind;
  }

  EDifKind CloseBlock() {
    state_.awaits_brace = false;
    if (state_.open_blocks.empty()) return state_.kind;
    const EDifKind opened = state_.open_blocks.back().kind;
    const bool known = state_.open_blocks.back().known;
    state_.open_blocks.pop_back();
    const EDifKind kind = opened == kAlgorithms && state_.kind == kAlgorithm ? kAlgorithm : opened;
    state_.kind = known ? RuleOf(kind).after_brace : kind;
    return kind;
  }

  EDifConfigList& list_;
  EDifParseState& state_;
  const std::string_view line_;
  const size_t trailing_;
};

// The next line of a value whose quoted string a line before opened: it belongs to the value byte
// for byte until the string closes. What follows the value is read as a line of its own.
std::string_view ContinueQuoted(EDifConfigList& list, EDifParseState& state,
                                std::string_view line) {
  EDifConfigEntry& entry = list[*state.open_value];
  const size_t start = entry.written.size() + 1;
  entry.written += '\n';
  entry.written += line;
  const ScannedValue scanned = ScanValue(entry.written);
  if (scanned.open) {
    entry.sval = entry.written;
    return {};
  }
  state.open_value.reset();
  line = line.substr(std::max(scanned.length, start) - start);
  entry.written.resize(scanned.length);
  entry.sval = scanned.value;
  return line;
}

}  // namespace

bool EDifParseState::ends_whole() const {
  return !broken_line && !open_value && !awaits_block && open_blocks.empty();
}

void CoreConfigParseString(EDifConfigList& list, EDifParseState& state, std::string_view line) {
  ++state.line;
  if (state.open_value) line = ContinueQuoted(list, state, line);
  const size_t trailing = line.size() - CoreRTrim(line).size();
  LineParser parser(list, state, line, trailing);
  for (std::string rest = CoreTrim(line); !CoreIsEmptyStr(rest);) rest = parser.Take(rest);
}

EDifReading ReadEDifConfigFile(EDifConfigList& list, const std::string& path) {
  CoreTrace("CoreEDifConfigCreateListFromFile: Enter...");
  // Anything but a regular file of a configuration's size is not opened at all.
  const FileContent content = ReadWholeFile(path, kMaxEDifFileSize);
  if (content.error == FileError::kOpen || content.error == FileError::kTooLarge) {
    return {.status = kEDifFileMissing};
  }
  CoreEDifConfigDestroyList(list);
  EDifParseState state;
  const std::string_view text = content.bytes.view().Chars();
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    CoreConfigParseString(list, state, line);
    // The daemon's strings end at a zero byte: it would read another file than this one.
    if (line.find('\0') != line.npos && !state.broken_line) state.broken_line = state.line;
    start = end + 1;
  }
  EDifReading reading = {.status = content ? kEDifFileDone : kEDifFileError,
                         .broken_line = state.broken_line,
                         .repeated_line = state.repeated_line};
  if (!state.ends_whole() && !reading.broken_line) reading.broken_line = state.line;
  CoreTrace("CoreEDifConfigCreateListFromFile: return %d", reading.status);
  return reading;
}

int CoreEDifConfigCreateListFromFile(EDifConfigList& list, const std::string& path) {
  return ReadEDifConfigFile(list, path).status;
}

}  // namespace kavu
