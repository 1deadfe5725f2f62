// What the exports that check an option of a test or a monitor share.
#pragma once

#include <cstring>

#include "command/state.h"
#include "exports/forward.h"

namespace kavu {

// Calls `parse(words..., message)`; a null argument gives `if_null`. All that is known of the
// host's buffer is that it fits the text it holds, or a whole message when it is empty.
template <typename Parser, typename... Texts>
int ParseForHost(Parser parse, int if_null, char* buffer, const Texts*... words) {
  if (!buffer || (!words || ...)) return if_null;
  std::string message;
  const int result = parse(words..., message);
  if (!message.empty()) {
    CopyToHost(message, buffer, (*buffer ? std::strlen(buffer) : kMaxStatusMessageLength) + 1);
  }
  return result;
}

}  // namespace kavu
