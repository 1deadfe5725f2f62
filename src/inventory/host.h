// The part of the OS layer that needs the core: its start and end, and the host's description.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "frame/os.h"

namespace kavu {

// Prepares the OS layer and the core's settings and loads the HBA API library, unless "-z"
// follows the program's name in `arguments`. Ends the process when it is not root's. Returns 0.
int OSSInitialize(std::span<const std::string> arguments = {});
// Deletes the process-wide lock, unloads the HBA API library and flushes the console. Returns 0.
int OSSUninitialize();

// Lets the poller run and the caller's thread go on. Terminates the process when no port was found.
int OSSPreCorePollingLoop();

struct HostInformation {
  HostFacts host;
  std::optional<std::string> api_version;  // none when the device library could not say
  std::string failover_api_version;
  // These two are the first port's; 0 and empty without one.
  uint32_t failover_capability = 0;
  std::string failover_driver_version;
};
HostInformation GetHostInformation();

}  // namespace kavu
