#include "command/unread_reads.h"

#include <algorithm>
#include <vector>

#include "command/hooks.h"

namespace kavu {
namespace {

inline constexpr char kUnknown[] = "Unknown";

struct UnreadRead {
  std::optional<uint32_t> instance;  // none for a read of the host's own
  std::string read;                  // empty for the port's adapter as a whole
  bool operator==(const UnreadRead&) const = default;
};

struct UnreadReads {
  std::vector<UnreadRead> reads;
  size_t told = 0;  // how many of them a status or a line has named
};
UnreadReads unread;
const Hook forget_unread(HookEvent::kCommandReset, [] { unread = {}; });

void Note(std::optional<uint32_t> instance, std::string_view read) {
  UnreadRead entry{instance, std::string(read)};
  if (std::ranges::find(unread.reads, entry) == unread.reads.end()) {
    unread.reads.push_back(std::move(entry));
  }
}

// "Unable to read … of HBA n!" for each read noted from the `first` on.
std::optional<std::string> MessageFrom(size_t first) {
  if (first >= unread.reads.size()) return std::nullopt;
  std::string message;
  for (size_t index = first; index < unread.reads.size(); ++index) {
    const UnreadRead& entry = unread.reads[index];
    if (!message.empty()) message += ' ';
    if (entry.read.empty()) {
      message += PortUnreadMessage(*entry.instance);
      continue;
    }
    message += "Unable to read " + entry.read;
    if (entry.instance) message += " of HBA " + std::to_string(*entry.instance);
    message += '!';
  }
  return message;
}

}  // namespace

std::string ReadOrUnknown(uint32_t instance, std::string_view read,
                          const std::optional<std::string>& value) {
  if (value) return *value;
  Note(instance, read);
  return kUnknown;
}

void NoteUnread(uint32_t instance, std::string_view read) { Note(instance, read); }

void NotePortUnread(uint32_t instance) { Note(instance, ""); }

std::string PortUnreadMessage(uint32_t instance) {
  return "Unable to query adapter information (HBA " + std::to_string(instance) + ")!";
}

std::string ReadOrUnknown(std::string_view read, const std::optional<std::string>& value) {
  if (value) return *value;
  Note(std::nullopt, read);
  return kUnknown;
}

std::optional<std::string> UnreadMessage() { return MessageFrom(0); }

std::optional<std::string> UntoldUnreadMessage() { return MessageFrom(unread.told); }

bool UnreadTold() { return unread.told == unread.reads.size(); }

void MarkUnreadTold() { unread.told = unread.reads.size(); }

void ForgetUnreadReads() { unread = {}; }

}  // namespace kavu
