#include "command/unread_reads.h"

#include <algorithm>
#include <vector>

#include "command/hooks.h"

namespace kavu {
namespace {

inline constexpr char kUnknown[] = "Unknown";

struct UnreadRead {
  std::optional<uint32_t> instance;  // none for a read of the host's own
  std::string read;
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

}  // namespace

std::string ReadOrUnknown(uint32_t instance, std::string_view read,
                          const std::optional<std::string>& value) {
  if (value) return *value;
  Note(instance, read);
  return kUnknown;
}

void NoteUnread(uint32_t instance, std::string_view read) { Note(instance, read); }

std::string ReadOrUnknown(std::string_view read, const std::optional<std::string>& value) {
  if (value) return *value;
  Note(std::nullopt, read);
  return kUnknown;
}

std::optional<std::string> UnreadMessage() {
  if (unread.reads.empty()) return std::nullopt;
  std::string message;
  for (const UnreadRead& entry : unread.reads) {
    if (!message.empty()) message += ' ';
    message += "Unable to read " + entry.read;
    if (entry.instance) message += " of HBA " + std::to_string(*entry.instance);
    message += '!';
  }
  return message;
}

bool UnreadTold() { return unread.told == unread.reads.size(); }

void MarkUnreadTold() { unread.told = unread.reads.size(); }

}  // namespace kavu
