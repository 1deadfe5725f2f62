#include "tables/versions.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "adapter/flash_regions.h"
#include "adapter/mpi_config_header.h"
#include "frame/console.h"
#include "frame/files.h"
#include "report/outcome.h"
#include "tables/fw_builders.h"
#include "tables/mpi_builders.h"
#include "tables/regions.h"
#include "tables/tables_status.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

using enum VersionSide;

constexpr size_t kBoardConfigVersionOffset = 5;
constexpr size_t kSerdesTableMinorOffset = 4;
constexpr size_t kSerdesTableMajorOffset = 5;
constexpr size_t kSerdesTableEntriesOffset = 8;
constexpr size_t kMpiVersionOffset = 28;
constexpr size_t kMpiHeaderSize = 32;

struct Records {
  std::optional<FwPreloadVersionRecord> preload;
  std::optional<SerdesVersionRecord> serdes;
  std::optional<MpiCfgVersionRecord> mpi;
};
Records records;

template <typename Record>
Record& Opened(std::optional<Record>& record) {
  return record ? *record : record.emplace();
}

template <typename Record>
const Record* OrNull(const std::optional<Record>& record) {
  return record ? &*record : nullptr;
}

// A read of the adapter's side: until it succeeds, the side is not the port's.
template <typename Record>
int ReadAdapterSide(std::optional<Record>& record, const std::function<int()>& read) {
  if (record) record->adapter_read = false;
  const int status = read();
  if (status == 0) Opened(record).adapter_read = true;
  return status;
}

const TableVersions* RecordOf(ConfigTable table) {
  switch (table) {
    case ConfigTable::kPreload:
      return OrNull(records.preload);
    case ConfigTable::kSerdes:
      return OrNull(records.serdes);
    default:
      return OrNull(records.mpi);
  }
}

constexpr const char* kVersionNames[] = {"fw preload area", "FC board config", "MPI config table"};

// Images keep the least significant part first.
TableVersion VersionAt(ByteView image, size_t offset) {
  TableVersion version =
      image.Array<std::tuple_size_v<TableVersion>>(offset).value_or(TableVersion{});
  std::reverse(version.begin(), version.end());
  return version;
}

int Compare(const TableVersion& left, const TableVersion& right,
            size_t parts = std::tuple_size_v<TableVersion>) {
  return std::memcmp(left.data(), right.data(), parts);
}

// Prints a heading, and returns whether a version is to follow it.
bool PrintHeading(const char* heading, const DeviceRecord& port) {
  vumoPrint("\n    %s", heading);
  if (!HasConfigTables(port.chip_type())) vumoPrint("\tCurrent Version: N/A\n");
  return HasConfigTables(port.chip_type());
}

void PrintPreloadVersion(const char* heading, const DeviceRecord& port, VersionSide side) {
  if (!PrintHeading(heading, port)) return;
  if (!records.preload || (side == kAdapter && !records.preload->adapter_read)) {
    return vumoPrint("N/A");
  }
  const auto [major, minor, sub] = (*records.preload)[side];
  vumoPrint("\tCurrent Version: %d.%02d.%02d", major, minor, sub);
}

void PrintSerdesVersion(const char* heading, const DeviceRecord& port, VersionSide side) {
  if (!PrintHeading(heading, port)) return;
  if (!records.serdes || (side == kAdapter && !records.serdes->adapter_read)) {
    return vumoPrint("N/A\n");
  }
  const auto [major, minor, sub] = (*records.serdes)[side];
  if (HasPlainSerdesTable(port.chip_type())) {
    vumoPrint("\tCurrent Version: v%d.%d\n", major, minor);
  } else {
    vumoPrint("\tCurrent Version: v%d.%d.%d\n", major, minor, sub);
  }
}

void PrintMpiVersion(const char* heading, VersionSide side) {
  vumoPrint("\n    %s", heading);
  const bool unread = !records.mpi || (side == kAdapter && !records.mpi->adapter_read);
  if (unread) return vumoPrint("\t    Current Version: N/A");
  const auto [major, minor, sub] = (*records.mpi)[side];
  vumoPrint("\t    Current Version: %d.%02d.%02d", major, minor, sub);
}

int TakeMpiVersion(ByteView image, VersionSide side) {
  const int status = GetMpiCfgVersionFromBuffer(image, side);
  if (status == 0) RetrieveMpiCfgFileVersion(image, side);
  return status;
}

}  // namespace

const FwPreloadVersionRecord* GetFwPreloadVersion() { return OrNull(records.preload); }

void FreeFwPreloadVersion() { records.preload.reset(); }

void RetrieveFwPreloadVersion(const DeviceRecord& port, ByteView image, VersionSide side) {
  FwPreloadVersionRecord& record = Opened(records.preload);
  const PreloadLayout* layout = FindPreloadLayout(port.chip_type());
  if (layout == nullptr) return;
  record[side] = VersionAt(image, layout->version_offset);
  if (side == kAdapter && layout->ids_offset) {
    record.ssvid = image.U16(*layout->ids_offset).value_or(0);
    record.ssdid = image.U16(*layout->ids_offset + sizeof record.ssvid).value_or(0);
  }
}

void RetrieveFwPreloadSignature(ByteView image) {
  Opened(records.preload).signature = image.U32(0).value_or(0);
}

uint32_t GetFwPreloadSignatureFromFile() {
  return records.preload ? records.preload->signature : 0;
}

int GetFwPreloadVersionFromAdapter(const DeviceRecord& port) {
  return ReadAdapterSide(records.preload, [&] {
    if (!HasConfigTables(port.chip_type())) return kModelUnsupported;
    Buffer image;
    if (const int status = ReadActiveTable(port, ActivePreloadRegion(port), image)) return status;
    RetrieveFwPreloadVersion(port, image, kAdapter);
    return 0;
  });
}

int GetFwPreloadVersionFromFile(const DeviceRecord& port, const std::string& path) {
  if (!isFileExists(path)) return kCannotOpenFile;
  if (port.chip_type() < kChip2532) return kModelUnsupported;
  // After the 8 Gb chip, a file gets the room of the largest table.
  const size_t size =
      FindPreloadLayout(port.chip_type() == kChip2532 ? kChip2532 : kChip8001)->nominal_size;
  Buffer adapter;
  if (const int status = ReadActiveTable(port, ActivePreloadRegion(port), adapter)) return status;
  Buffer image;
  const int status = PopulateFwPreloadTableBufferReadFromFile(port, zdm::region::kFirmwarePreload,
                                                              size, path, image, adapter.view());
  if (status != 0) return status;
  RetrieveFwPreloadVersion(port, image, kFile);
  RetrieveFwPreloadSignature(image);
  return 0;
}

int CompareFwPreloadVersion() {
  return records.preload ? Compare(records.preload->adapter, records.preload->file) : 0;
}

void PrintFwPreloadVersionFromAdapter(const DeviceRecord& port) {
  PrintPreloadVersion("Adapter Firmware Preload Table: ", port, kAdapter);
}

void PrintFwPreloadVersionFromFile(const DeviceRecord& port) {
  PrintPreloadVersion("Firmware Preload Table (File): ", port, kFile);
}

int DisplayAdapterFwPreloadTablesVersion(const DeviceRecord& port) {
  if (const int status = GetFwPreloadVersionFromAdapter(port)) {
    return Report(AdapterVersionUnread(port, ConfigTable::kPreload, status));
  }
  const auto [major, minor, sub] = records.preload->adapter;
  FreeFwPreloadVersion();
  if (output.bXmlOutPut) return 0;
  vumoPrint("Fw preload area version of HBA instance %u (%s) is %d.%02d.%02d (%x.%x.%x)",
            port.instance, port.model().c_str(), major, minor, sub, major, minor, sub);
  return 0;
}

const SerdesVersionRecord* GetSerdesVersion() { return OrNull(records.serdes); }

void FreeSerdesVersion() { records.serdes.reset(); }

int RetrieveSerdesVersion(const DeviceRecord& port, ByteView image, VersionSide side) {
  const ChipType chip = port.chip_type();
  if (chip < kChip2532) return kAdapterUnsupported;
  SerdesVersionRecord& record = Opened(records.serdes);
  (side == kFile ? record.file_signature : record.adapter_signature) = image.U32(0).value_or(0);
  if (HasPlainSerdesTable(chip)) {
    const uint8_t minor = image.U8(kSerdesTableMinorOffset).value_or(0);
    record[side] = {image.U8(kSerdesTableMajorOffset).value_or(0), minor, minor};
    record.entries = image.U16(kSerdesTableEntriesOffset).value_or(0);
  } else {
    const BoardConfigLayout* layout = FindBoardConfigLayout(IsKesraChip(chip) ? chip : kChipFenno);
    record[side] = VersionAt(image, kBoardConfigVersionOffset);
    record.entries = image.U16(layout->entry_count_offset).value_or(0);
  }
  return 0;
}

int GetSerdesVersionFromAdapter(const DeviceRecord& port) {
  return ReadAdapterSide(records.serdes, [&] {
    if (!HasConfigTables(port.chip_type())) return kModelUnsupported;
    Buffer image;
    if (const int status = ReadActiveTable(port, ActiveSerdesRegion(port), image)) return status;
    return RetrieveSerdesVersion(port, image, kAdapter);
  });
}

int GetSerdesVersionFromFile(const DeviceRecord& port, const std::string& path) {
  if (!HasConfigTables(port.chip_type())) return kModelUnsupported;
  const BoardConfigLayout* layout = FindBoardConfigLayout(port.chip_type());
  const uint32_t region = layout ? zdm::region::kFcBoardConfig : zdm::region::kSerdes;
  const size_t size = layout ? layout->nominal_size : kSerdesTableSize;
  Buffer adapter;
  if (const int status = ReadActiveTable(port, ActiveSerdesRegion(port), adapter)) return status;
  Buffer image;
  const int status =
      PopulateFwPreloadTableBufferReadFromFile(port, region, size, path, image, adapter.view());
  return status != 0 ? status : RetrieveSerdesVersion(port, image, kFile);
}

int CompareSerdesTableVersion() {
  constexpr size_t kMajorAndMinor = 2;
  return records.serdes ? Compare(records.serdes->file, records.serdes->adapter, kMajorAndMinor)
                        : 0;
}

void PrintSerdesPreloadVersionFromAdapter(const DeviceRecord& port) {
  PrintSerdesVersion("Adapter Firmware Serdes Table: ", port, kAdapter);
}

void PrintSerdesPreloadVersionFromFile(const DeviceRecord& port) {
  PrintSerdesVersion("Firmware Serdes Table (File): ", port, kFile);
}

int DisplayAdapterSerdesTablesVersion(const DeviceRecord& port) {
  if (const int status = GetSerdesVersionFromAdapter(port)) {
    return Report(AdapterVersionUnread(port, ConfigTable::kSerdes, status));
  }
  const auto [major, minor, sub] = records.serdes->adapter;
  FreeSerdesVersion();
  if (output.bXmlOutPut) return 0;
  if (HasPlainSerdesTable(port.chip_type())) {
    vumoPrint("FC board config version of HBA instance %u (%s) is %d.%02d (%x.%02x)", port.instance,
              port.model().c_str(), major, minor, major, minor);
  } else {
    vumoPrint("FC board config version of HBA instance %u (%s) is %d.%02d.%02d (%x.%02x.%02x)",
              port.instance, port.model().c_str(), major, minor, sub, major, minor, sub);
  }
  return 0;
}

const MpiCfgVersionRecord* GetMpiCfgVersion() { return OrNull(records.mpi); }

void FreeMpiCfgVersion() { records.mpi.reset(); }

int GetMpiCfgVersionFromBuffer(ByteView image, VersionSide side) {
  const auto header = GetMpiCfgParamsHeader(image);
  if (!header) return side == kFile ? kMpiFileVersionUnknown : kMpiVersionUnknown;
  PrintMpiCfgParamsHeaderInfo(*header);
  Opened(records.mpi)[side] = header->version;
  return 0;
}

void RetrieveMpiCfgFileVersion(ByteView image, VersionSide side) {
  MpiCfgVersionRecord& record = Opened(records.mpi);
  record[side] = VersionAt(image, kMpiVersionOffset);
  (side == kFile ? record.file_first_byte : record.adapter_first_byte) =
      image.U8(kMpiHeaderSize).value_or(0);
}

int GetMpiCfgVersionFromAdapter(const DeviceRecord& port) {
  return ReadAdapterSide(records.mpi, [&] {
    if (port.chip_type() != kChip8001) return kModelUnsupported;
    Buffer image;
    if (const int status = MeasureAndReadRegion(port, zdm::region::kMpiConfig, image)) {
      return status;
    }
    return TakeMpiVersion(image, kAdapter);
  });
}

int GetMpiCfgVersionFromFile(const DeviceRecord& port, const std::string& path) {
  if (port.chip_type() != kChip8001) return kModelUnsupported;
  uint32_t size = 0;
  if (const int status = GetOptionROMRegionSize(port, zdm::region::kMpiConfig, size)) return status;
  Buffer image;
  if (const int status = PopulateMpiBufferReadFromFile(port, size, path, image)) return status;
  return TakeMpiVersion(image, kFile);
}

int CompareMpiCfgVersion() {
  return records.mpi ? Compare(records.mpi->file, records.mpi->adapter) : 0;
}

void PrintMpiCfgVersionFromAdapter() { PrintMpiVersion("MPI Config Table (CNA ): ", kAdapter); }

void PrintMpiCfgFileVersionFromFile() { PrintMpiVersion("MPI Config Table (File): ", kFile); }

bool AdapterVersionRead(ConfigTable table) {
  const TableVersions* versions = RecordOf(table);
  return versions != nullptr && versions->adapter_read;
}

Outcome AdapterVersionUnread(const DeviceRecord& port, ConfigTable table, int status) {
  return Failure(status, "Unable to query %s version of HBA instance %u (%s)",
                 kVersionNames[static_cast<size_t>(table)], port.instance, port.model().c_str());
}

}  // namespace kavu
