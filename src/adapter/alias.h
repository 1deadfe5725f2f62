// The free texts by which users name adapters and ports, kept in agent.properties.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kavu {

struct DeviceRecord;

inline constexpr size_t kMaxStoredAliasLength = 255;

// What is stored in place of an alias that is deleted.
inline constexpr char kDeletedAlias[] = " ";

enum class AliasKind { kAdapter, kPort };

// The property that holds the alias.
std::string AliasKey(const DeviceRecord& port, AliasKind kind);

// The stored length; 0 without an alias, and 1 when no alias file opens. `alias` is changed only
// when there is one of at most 255 characters, so go by it and not by the result.
int GetAdapterAlias(const DeviceRecord& port, std::string& alias, AliasKind kind);
// The alias for a report; empty when there is none.
std::string AliasOf(const DeviceRecord& port, AliasKind kind);

// A view of an alias whose file of record another user could change.
inline constexpr int kAliasFileRefused = 1;
inline constexpr int kAdapterAliasNotStored = 251;
inline constexpr int kPortAliasNotStored = 253;
// What holds after an alias that was not stored, as the reports read it.
inline constexpr char kPreviousAliasText[] = "The previous alias remains in force.";
inline constexpr char kNewAliasText[] =
    "The new alias is in force, but the installation's copy of agent.properties could not be "
    "updated.";

// Stores the alias in /etc/agent.properties and its copy in the installation. 0, or one of the two
// above, also for a text with a line end. Only the trace is told. When a file cannot be written,
// the two stay as this run found them, so that the previous alias holds.
int SetAdapterAlias(const DeviceRecord& port, const std::string& alias, AliasKind kind);

// Writes both alias files as one change: the installation's copy first, as a copy of the file of
// record (`copy`) or with its own mode, then /etc/agent.properties, which counts while it is
// there. Termination signals wait for both. 0, or a writer's result with both files as they were.
int ReplaceAliasFiles(std::string_view global_text, std::string_view local_text, bool copy);

}  // namespace kavu
