// The versions of the firmware preload, serdes and MPI tables, on an adapter and in a file. Each
// table has one record for the whole process. Its two sides are filled by separate calls and stay
// until they are overwritten or the record is freed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/bytes.h"
#include "inventory/records.h"
#include "report/outcome.h"

namespace kavu {

// Major, minor and subminor.
using TableVersion = std::array<uint8_t, 3>;

enum class VersionSide { kAdapter, kFile };

struct TableVersions {
  TableVersion adapter{};
  TableVersion file{};
  // Whether the last read of the adapter's side succeeded; before it, `adapter` is not the port's.
  bool adapter_read = false;

  TableVersion& operator[](VersionSide side) { return side == VersionSide::kFile ? file : adapter; }
  const TableVersion& operator[](VersionSide side) const {
    return side == VersionSide::kFile ? file : adapter;
  }
};

struct FwPreloadVersionRecord : TableVersions {
  uint32_t signature = 0;  // the last one retrieved, from either side
  uint16_t ssvid = 0;      // these two: the adapter's, from Kesra on
  uint16_t ssdid = 0;
};

// Null before the first retrieval.
const FwPreloadVersionRecord* GetFwPreloadVersion();
void FreeFwPreloadVersion();
// Take from a table image. The version stays as it is on a chip whose table is not known.
void RetrieveFwPreloadVersion(const DeviceRecord& port, ByteView image, VersionSide side);
void RetrieveFwPreloadSignature(ByteView image);
uint32_t GetFwPreloadSignatureFromFile();
// 0; 121 for a chip without the table; else the failure of the read, or of the file's check.
int GetFwPreloadVersionFromAdapter(const DeviceRecord& port);
int GetFwPreloadVersionFromFile(const DeviceRecord& port, const std::string& path);
// Negative when the file is newer.
int CompareFwPreloadVersion();
// Lines of the menus.
void PrintFwPreloadVersionFromAdapter(const DeviceRecord& port);
void PrintFwPreloadVersionFromFile(const DeviceRecord& port);
// The report of "-u /version", which XML mode leaves out.
int DisplayAdapterFwPreloadTablesVersion(const DeviceRecord& port);

// The same for the serdes table or FC board config. The older table has no third part, and
// repeats its minor there.
struct SerdesVersionRecord : TableVersions {
  uint32_t file_signature = 0;
  uint32_t adapter_signature = 0;
  uint16_t entries = 0;  // of the image retrieved last
};

// Whether the chip has that older table.
inline bool HasPlainSerdesTable(ChipType chip) { return chip == kChip2532 || chip == kChip8001; }

const SerdesVersionRecord* GetSerdesVersion();
void FreeSerdesVersion();
// 0, or 7 for a chip older than the table.
int RetrieveSerdesVersion(const DeviceRecord& port, ByteView image, VersionSide side);
int GetSerdesVersionFromAdapter(const DeviceRecord& port);
int GetSerdesVersionFromFile(const DeviceRecord& port, const std::string& path);
// Positive when the file is newer. Only major and minor count.
int CompareSerdesTableVersion();
void PrintSerdesPreloadVersionFromAdapter(const DeviceRecord& port);
void PrintSerdesPreloadVersionFromFile(const DeviceRecord& port);
int DisplayAdapterSerdesTablesVersion(const DeviceRecord& port);

// The tables, for what their versions share.
enum class ConfigTable { kPreload, kSerdes, kMpi };
// Whether the adapter's side of that table's record was read by the last read of it.
bool AdapterVersionRead(ConfigTable table);
// "Unable to query ... version of HBA instance %u (%s)", with `status`.
Outcome AdapterVersionUnread(const DeviceRecord& port, ConfigTable table, int status);

// The same for the MPI configuration table of the Glennor chip.
struct MpiCfgVersionRecord : TableVersions {
  uint8_t adapter_first_byte = 0;  // after the header
  uint8_t file_first_byte = 0;
};

const MpiCfgVersionRecord* GetMpiCfgVersion();
void FreeMpiCfgVersion();
// Logs the header and takes its version. 472, or for a file 473, when the image is too short.
int GetMpiCfgVersionFromBuffer(ByteView image, VersionSide side);
// Takes the version and the byte after the header, and logs nothing.
void RetrieveMpiCfgFileVersion(ByteView image, VersionSide side);
int GetMpiCfgVersionFromAdapter(const DeviceRecord& port);
int GetMpiCfgVersionFromFile(const DeviceRecord& port, const std::string& path);
// Positive when the file is newer.
int CompareMpiCfgVersion();
void PrintMpiCfgVersionFromAdapter();
void PrintMpiCfgFileVersionFromFile();

}  // namespace kavu
