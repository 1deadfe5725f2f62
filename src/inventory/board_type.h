// Boards, as told by their PCI subsystem ids, and the model names that go with them.
#pragma once

#include <string>
#include <string_view>

namespace kavu {

struct DeviceRecord;

// What the model names of the PLV OEM's boards end with.
inline constexpr std::string_view kPlvModelSuffix = "-S";

bool isCobrantAdapter(const DeviceRecord& port);
bool isNoxserverRacklaneHBA(const DeviceRecord& port);
bool isOrvyBladdIzuvizHBA(const DeviceRecord& port);
bool isOrvyTirvalaneHBA(const DeviceRecord& port);
bool isEbrintoMezzHBA(const DeviceRecord& port);
bool is16GN4FCOnlyHBA(const DeviceRecord& port);
bool isMXQ4GAdapter(const DeviceRecord& port);
bool isTavroHBA(const DeviceRecord& port);
bool isSandrixHBA(const DeviceRecord& port);
bool isPlimsoHBA(const DeviceRecord& port);
bool isMezz16GHBA(const DeviceRecord& port);
bool isMezz32GHBA(const DeviceRecord& port);
bool isVTK32GbHBA(const DeviceRecord& port);
// The board that carries the Tolva bridge chip.
bool isOstinelHBA(const DeviceRecord& port);
// Any mezzanine or on-board design.
bool isMezzHBA(const DeviceRecord& port);
// The board with the Vitesse EDC chip.
bool isVitesseEDCUpdateSupported(const DeviceRecord& port);
// The firmware of the transceiver's EDC chip can be updated.
bool isEDCUpdateSupported(const DeviceRecord& port);
// The port runs in target mode.
bool isTargetModeWQ(const DeviceRecord& port);
// The board lacks the fabric-assigned WWN and boot LUN.
bool isBrocadeFeatureUnSupportedAdapters(const DeviceRecord& port);

// 1 for the PLV OEM's 2 and 4 Gb models, 2 for its 8 Gb and converged ones, else 0.
int isPLVHBA(const DeviceRecord& port);
// 1 to 7 for the VTK 8 Gb mezzanine models, else 0.
int isVTK8GMezzHBA(const DeviceRecord& port);

// Whether the ports of a board share one BIOS chip, and which of a pair then updates it.
enum SingleBiosKind : int {
  kOwnBiosChip = 0,
  kSharedBiosFirstPort = 1,
  kSharedBiosSecondPort = 2,
  kSharedBiosOther = 3,
};
SingleBiosKind hasSingleBIOSChip(const DeviceRecord& port);
// kSingleBiosOem for the OEM blades with a shared BIOS chip, else 0.
inline constexpr int kSingleBiosOem = 12;
int isSingleBIOSChipOEM(const DeviceRecord& port);

bool isFenno16GHBA(const DeviceRecord& port);
bool isFenno32GHBA(const DeviceRecord& port);
bool isBrantle16GHBA(const DeviceRecord& port);
bool isBrantle32GHBA(const DeviceRecord& port);
// 1 for the 16 Gb boards of the family, 2 for the 32 Gb ones, else 0.
int isFennoHBA(const DeviceRecord& port);
int isBrantleHBA(const DeviceRecord& port);

// `model` with the PLV suffix, when the port is a PLV board and the text lacks it. At most 31
// characters: the model gives way to the suffix.
std::string WithPlvSuffix(const DeviceRecord& port, std::string model);
// The model as reports and messages show it: without blanks, and with the PLV suffix.
std::string DisplayModel(const DeviceRecord& port);

// Whether the port is one of four OEM blades. Gives one of them its OEM's model name.
bool updateModelStrForSingleBIOSHBA(DeviceRecord& port);

}  // namespace kavu
