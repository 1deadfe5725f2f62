// The simulated machine as a test sees it: directly through the device API, past the library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frame/bytes.h"
#include "zdm/device.h"
#include "zdm/types.h"

namespace kavu::test {

// The port names of the first two targets of `lab`, both disk arrays.
inline const std::string kFirstArray = "50:06:01:68:b0:00:00:01";
inline const std::string kSecondArray = "50:06:01:68:b0:00:00:02";

// Opens an instance for the rest of the test.
zdm::Handle OpenPort(uint32_t instance);

// Lays a description over the machine, also under a host that is running: links, events, targets.
void ChangeMachine(const std::string& json);

// The node property of an instance, as the device API reports it.
zdm::NodeProperty NodeOf(uint32_t instance);

// The first bytes of a flash region of the card behind an instance.
Bytes ReadFlash(uint32_t instance, uint32_t region, size_t size);
void WriteFlash(uint32_t instance, uint32_t region, ByteView bytes);

// Makes the global NVRAM of the card behind an instance say that its EDC chip runs the Brocade
// module, as that of a board in use does.
void RunBrocadeEdcModule(uint32_t instance);

// The stored NVRAM image of an instance, as 512 bytes, and one of zdm::variable in it.
Bytes StoredNvram(uint32_t instance);
uint32_t StoredVariable(uint32_t instance, uint32_t variable);

// What the bridge chip behind a port holds: its settings block, as both chip ports share it, and
// a block of its memory. Empty when the port has no such chip or it does not answer.
Bytes BridgeChipSettings(zdm::Handle handle);
Bytes BridgeChipMemory(zdm::Handle handle, uint32_t address, uint32_t size);
// The version of the firmware that the bridge chip runs; none when it does not answer.
std::optional<uint32_t> BridgeChipFirmware(zdm::Handle handle);

}  // namespace kavu::test
