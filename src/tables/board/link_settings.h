// What FEC and BB credit recovery share. Both are settings of a port in the FC board config.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/buffer.h"
#include "inventory/chip_set.h"
#include "inventory/records.h"
#include "report/outcome.h"
#include "report/port_walk.h"

namespace kavu {

inline constexpr ChipSet kFecChips = {kChip2031, kChipFenno, kChipZolt};
inline constexpr ChipSet kBbcrChips = {kChipFenno, kChipZolt};
inline constexpr char kNoAdapterWithFeatureText[] =
    "Unable to find HBA that supports this feature.";
inline constexpr char kFecQueryFailedText[] = "Unable to query adapter FEC status info!";

// For PortWalk::filter.
template <const ChipSet& chips>
bool IsPhysicalPortOf(const DeviceRecord& port) {
  return !isVirtualPortHBA(port) && chips.Has(port);
}

// How the reports name a port: as its entry does, if it has one, with its texts shown safely.
struct PortIdentity {
  uint8_t number;
  std::string model;
  std::string serial_number;
};
PortIdentity IdentityOf(const DeviceRecord& port);
// Where the settings of a port number lie among those of a board; empty when it has none.
std::optional<size_t> BoardSlot(int number);
// The ports of the command line's list that are on the same card, virtual ones included.
std::vector<DeviceRecord*> PortsOfAdapter(const DeviceRecord& port);
// The walk of the ports of the card of `port` that `filter` takes, for a report or change that
// serves each of them. A port that could not be read is passed over: the caller names it, and no
// call goes to it.
PortWalk CardPortWalk(const DeviceRecord& port, PortFilter filter);

// "16 Gbps". `fastest` is as for DataRateText.
const char* LinkSpeedText(const DeviceRecord& port, uint32_t fastest = zdm::kSpeed64G);
// The headings of a port that is shown alone, and of one that is shown with its whole card.
void PrintPortHeading(const PortIdentity& card, const DeviceRecord& port);
void PrintCardHeading(const PortIdentity& card, int number, const std::string& speed_line);
std::string LinkSpeedLine(const DeviceRecord& port);
// The first children of a Port element.
void EmitPortIdentity(const PortIdentity& card, int number);
// "Unsupported firmware on HBA...", unless the running firmware passes `supports`.
std::optional<Outcome> RefuseFirmware(const DeviceRecord& port, bool (&supports)(std::string_view),
                                      int result);

// Reads the copy of the FC board config that is in use. `wrong_size` is the result for a region
// that has not the chip's size.
int ReadFcBoardConfig(const DeviceRecord& port, int wrong_size, Buffer& image);

struct FcBoardConfigChange {
  std::function<int(ByteWriter image)> edit;  // changes and seals the image; 0 to write it
  int failure;                 // for a region of the wrong size, a failed write and a failed switch
  bool unmarked_is_secondary;  // which copy is read when neither is said to be active
};

struct BoardConfigWrite {
  int result;
  // After a write that read back damaged, the sentence that says which settings are in force.
  const char* in_force = "";
};
// Where there are two copies, writes the one that is not in use and then switches to it; a copy
// that reads back otherwise than it was written is not switched to, and one in use is put back, as
// it is after a write that the adapter refused. When the switch fails, `in_force` says which copy
// the adapter then uses.
// 0, 201, `failure`, or the status of the read or of `edit`; kRegionUnreadable, before any write,
// when the records that say which copy is in use cannot be read.
BoardConfigWrite ChangeFcBoardConfig(const DeviceRecord& port, const FcBoardConfigChange& change);

// Of a change of the card's board config over several ports (`all_ports`, or all ports): the result
// when a port of the card, or one that could not be opened, could not be read, before anything is
// written; the caller then says that the port's change failed, and `held` why and what holds.
// Over one card the port is named in a line, also under -x; over all ports the walk names it.
std::optional<int> RefuseUnreadCard(const DeviceRecord& port, bool all_ports,
                                    std::string* held = nullptr);

// Whether a result means that a setting is in the flash.
bool IsWritten(int result);

// How a port's change is told: alone, in lines, in text and under -x alike; or as one port of a
// walk over all ports, whose lines name the port and whose failure goes, under -x, to the walk's
// one status. `card_changed`: an earlier port of the walk changed the board config of its card.
// `change_failed`, if given, learns that the change was tried and failed, as a refusal of the port
// before it is not.
struct Telling {
  bool in_walk = false;
  bool card_changed = false;
  bool* change_failed = nullptr;
};
inline constexpr Telling kToldAlone = {};
// Tells the end of a port's change: the reboot notice for a written result, else `failure`, then
// `in_force`, what the adapter holds after it. Returns `result`.
int TellSettingChange(const DeviceRecord& port, int result, const std::string& failure,
                      const char* in_force, const Telling& telling);

using SettingVisitor = std::function<int(DeviceRecord& port, const Telling& telling)>;
// Once a port's change failed, the later ports of its card are not changed, and each says so: the
// card's board config holds what the ports' words say.
// The result of the last port, unless that is good and an earlier port failed, or a port that could
// not be read was named.
int ConfigurePorts(const PortWalk& walk, const SettingVisitor& configure);

}  // namespace kavu
