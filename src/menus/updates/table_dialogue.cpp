#include "menus/updates/table_dialogue.h"

#include "frame/format.h"
#include "menus/engine/file_prompt.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "menus/updates/steps.h"
#include "nvram/messages.h"
#include "tables/tables_status.h"
#include "tables/update.h"
#include "tables/versions.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

constexpr char kNoFileVersion[] = "Unable to read version from file!";

std::string WrongSignature(const FileSubject& subject) {
  return Format("Incorrect file signature detected, please use the file for the specific %s !",
                subject.adapter.c_str());
}

std::string WrongFile(const char* stop, const char* kind, const FileSubject& subject) {
  return Format("Incorrect file detected%s please use the correct %s file for the specific %s!",
                stop, kind, subject.adapter.c_str());
}

std::string WrongChecksum(const FileSubject& subject) {
  return Format("Selected file has incorrect checksum (%s)!", subject.path.c_str());
}

std::string CommonComplaint(int status, const FileSubject& subject) {
  if (status == kCannotOpenFile) return Format("Cannot open file %s!", subject.path.c_str());
  // The adapter's ids, which the file is held against, could not be read: no fault of the file.
  if (status == kNvramReadFailed && subject.port) return NvramUnreadable(*subject.port).message;
  if (status == kDriverUnsupported) return "Unsupported driver!";
  if (status == kModelUnsupported) return Format("Unsupported %s!", subject.adapter.c_str());
  return ValidationError(status);
}

std::string PreloadComplaint(int status, const FileSubject& subject) {
  if (status == kWrongFile) return WrongSignature(subject);
  if (status == kBadChecksum) return WrongChecksum(subject);
  if (status == kPreloadFileVersionUnknown) return kNoFileVersion;
  if (status == kPreloadWrongRevision) return WrongFile(",", "fw preload", subject);
  return CommonComplaint(status, subject);
}

std::string SerdesComplaint(int status, const FileSubject& subject) {
  if (status == kWrongFile || status == kPreloadWrongRevision) {
    return WrongFile(".", "serdes table", subject);
  }
  if (status == kBadChecksum) return WrongChecksum(subject);
  if (status == kBadSignature) return WrongSignature(subject);
  if (status == kSerdesFileVersionUnknown) return kNoFileVersion;
  return CommonComplaint(status, subject);
}

int ConfirmPreloadVersions(const DeviceRecord&) {
  const TableVersions& versions = *GetFwPreloadVersion();
  return ConfirmVersions("the firmware preload table", DottedVersion(versions.adapter),
                         DottedVersion(versions.file), CompareFwPreloadVersion() == 0);
}

int ConfirmSerdesVersions(const DeviceRecord& port) {
  const auto text = [&](const TableVersion& version) {
    const auto [major, minor, sub] = version;
    return HasPlainSerdesTable(port.chip_type()) ? Format("v%x.%x", major, minor)
                                                 : Format("v%x.%x.%x", major, minor, sub);
  };
  const TableVersions& versions = *GetSerdesVersion();
  return ConfirmVersions("fc board config table", text(versions.adapter), text(versions.file),
                         CompareSerdesTableVersion() == 0);
}

int ConfirmMpiVersions(const DeviceRecord&) {
  const TableVersions& versions = *GetMpiCfgVersion();
  const bool same = CompareMpiCfgVersion() == 0;
  return ConfirmVersions(same ? "mpi config table" : "the mpi config table",
                         DottedVersion(versions.adapter), DottedVersion(versions.file), same);
}

}  // namespace

FileSubject SubjectOf(const DeviceRecord& port, const std::string& model, const std::string& path) {
  return {path, Format("HBA %u (%s)", port.instance, model.c_str()), &port};
}

std::string ValidationError(int status) {
  return Format("Error encountered during file validation (error=%d)!", status);
}

std::string MpiFileComplaint(int status, const FileSubject& subject) {
  if (status == kWrongFile) return WrongFile(",", "MPI config", subject);
  return status == kMpiFileVersionUnknown ? kNoFileVersion : CommonComplaint(status, subject);
}

constexpr UpdatableTable kPreloadTable = {
    .chips = ChipSet::From(kChip2532),
    .kind = ConfigTable::kPreload,
    .show_version =
        [](const DeviceRecord& port) {
          GetFwPreloadVersionFromAdapter(port);
          PrintFwPreloadVersionFromAdapter(port);
        },
    .confirm_care = [] { return ConfirmCare("the HBA FW Table", "the HBA FW Table"); },
    .check_file = GetFwPreloadVersionFromFile,
    .complaint = PreloadComplaint,
    .confirm_versions = ConfirmPreloadVersions,
    .update = UpdateAdapterFirmwareTableFromFile,
    .update_all =
        [](const std::string& path) {
          return UpdateAllHBAsWithSpecificFlashRegionFromFile(zdm::region::kFirmwarePreload, path);
        },
};

constexpr UpdatableTable kSerdesTable = {
    .chips = ChipSet::From(kChip2532),
    .kind = ConfigTable::kSerdes,
    .show_version =
        [](const DeviceRecord& port) {
          GetSerdesVersionFromAdapter(port);
          PrintSerdesPreloadVersionFromAdapter(port);
        },
    .confirm_care = [] { return ConfirmCare("the HBA Serdes Table", "the HBA Serdes Table"); },
    .check_file = GetSerdesVersionFromFile,
    .complaint = SerdesComplaint,
    .confirm_versions = ConfirmSerdesVersions,
    .update = UpdateAdapterSerdesRegionFromFile,
};

constexpr UpdatableTable kMpiTable = {
    .chips = {kChip8001},
    .kind = ConfigTable::kMpi,
    .show_version =
        [](const DeviceRecord& port) {
          GetMpiCfgVersionFromAdapter(port);
          PrintMpiCfgVersionFromAdapter();
        },
    .confirm_care = [] { return ConfirmCare("the MPI Config Table", "the HBA MPI Config Table"); },
    .check_file = GetMpiCfgVersionFromFile,
    .complaint = MpiFileComplaint,
    .confirm_versions = ConfirmMpiVersions,
    .update = UpdateAdapterMpiCfgFromDatFile,
    .update_all =
        [](const std::string& path) {
          return UpdateAllAdaptersWithMpiCfgFile(zdm::region::kMpiConfig, path);
        },
};

TableDialogueEnd RunTableDialogue(const UpdatableTable& table, const DeviceRecord& port,
                                  const std::string& model, std::optional<std::string> path) {
  if (const int answer = table.confirm_care(); answer != kYes) return {TableStep::kWarning, answer};
  if (!path) path = AskFileName();
  if (!path) return {TableStep::kFileName};
  if (const int status = table.check_file(port, *path)) {
    MenuPrint("%s\n", table.complaint(status, SubjectOf(port, model, *path)).c_str());
    return {TableStep::kFileCheck};
  }
  // The versions are compared, and the update told, only against the version the port has.
  if (!AdapterVersionRead(table.kind)) {
    MenuPrint("%s\n", AdapterVersionUnread(port, table.kind, kDeviceCallFailed).message.c_str());
    return {TableStep::kFileCheck};
  }
  if (const int answer = table.confirm_versions(port); answer != kYes) {
    return {TableStep::kVersions, answer};
  }
  return {TableStep::kUpdate, table.update(&port, *path)};
}

TableDialogueEnd RunTableDialogueForAll(const UpdatableTable& table) {
  if (const int answer = table.confirm_care(); answer != kYes) return {TableStep::kWarning, answer};
  const std::optional<std::string> path = AskFileName();
  if (!path) return {TableStep::kFileName};
  return {TableStep::kUpdate, table.update_all(*path)};
}

}  // namespace kavu
