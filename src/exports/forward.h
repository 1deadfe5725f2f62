// What the exports share: turning the host's arguments into the library's, and back.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "frame/wwn.h"
#include "inventory/adapter_list.h"
#include "kavu/kavu.h"
#include "report/outcome.h"
#include "report/port_walk.h"

namespace kavu {

// The failure that names the port of an entry that lists it by its instance alone, as the command
// line names a port that could not be opened or read; nothing for any other entry.
inline std::optional<int> RefuseUnreadEntry(const AdapterEntry* entry) {
  const DeviceRecord* unread = FindUnreadPortOfAdapterEntry(entry);
  return unread ? std::optional(Report(PortUnread(*unread))) : std::nullopt;
}

// Runs an export that shows what it read: a value that it showed as Unknown, as its read failed,
// fails the call and is named, as a command line ends (EndUnread). Each forwarder below ends so.
template <typename Handler, typename... Arguments>
int Reported(Handler handler, Arguments&&... arguments) {
  const UnreadCall call;
  return call.End(handler(std::forward<Arguments>(arguments)...));
}

// Calls `handler(port, arguments...)` for the port of the host's entry. When there is no such port,
// a handler that takes a pointer gets null; for any other it is "Adapter not found!" and 8. A port
// that could not be opened or read is named, and fails.
template <typename Handler, typename... Arguments>
int ForPort(const AdapterEntry* entry, Handler handler, Arguments&&... arguments) {
  return Reported([&]() -> int {
    if (const std::optional<int> refusal = RefuseUnreadEntry(entry)) return *refusal;
    DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
    if constexpr (std::is_invocable_v<Handler, DeviceRecord&, Arguments...>) {
      if (!port) return ReportAdapterNotFound();
      return handler(*port, std::forward<Arguments>(arguments)...);
    } else {
      return handler(port, std::forward<Arguments>(arguments)...);
    }
  });
}

// The same where a port that is not there has another answer, which `missing` gives.
template <typename Handler, typename... Arguments>
int ForPortOr(int (*missing)(), const AdapterEntry* entry, Handler handler,
              Arguments&&... arguments) {
  return Reported([&]() -> int {
    if (const std::optional<int> refusal = RefuseUnreadEntry(entry)) return *refusal;
    DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
    return port ? handler(*port, std::forward<Arguments>(arguments)...) : missing();
  });
}

// The answer for a missing port where that is 0: but after a refused start (RefusedStart), which
// found no port, the start's failure.
inline int NothingUnlessRefused() { return RefusedStart().value_or(kOk); }

// Runs an export that needs what discovery found, though no port: after a refused start it fails
// as those over ports do.
template <typename Handler, typename... Arguments>
int AfterStart(Handler handler, Arguments&&... arguments) {
  if (const std::optional<int> refused = RefusedStart()) return *refused;
  return Reported(handler, std::forward<Arguments>(arguments)...);
}

// The host's texts, names and port ids. A null one is empty, or all zero.
inline std::string TextFromHost(const char* text) { return text ? text : ""; }

template <typename Array>
Array BytesFromHost(const uint8_t* bytes) {
  Array value{};
  if (bytes) std::copy_n(bytes, value.size(), value.begin());
  return value;
}
inline Wwn WwnFromHost(const uint8_t* name) { return BytesFromHost<Wwn>(name); }
inline PortId PortIdFromHost(const uint8_t* id) { return BytesFromHost<PortId>(id); }

// As much of `text` as fits `size` bytes with its terminator. A null buffer is skipped.
inline void CopyToHost(std::string_view text, char* buffer, size_t size) {
  if (buffer && size > 0) buffer[text.copy(buffer, size - 1)] = '\0';
}

}  // namespace kavu
