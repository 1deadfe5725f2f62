// The one dialogue that updates a configuration table from a file, and the tables it serves.
#pragma once

#include <optional>
#include <string>

#include "inventory/chip_set.h"
#include "tables/versions.h"

namespace kavu {

// How the messages on a refused file name the file and the port.
struct FileSubject {
  std::string path;
  std::string adapter;  // "HBA 0 (model)"
  const DeviceRecord* port = nullptr;
};
FileSubject SubjectOf(const DeviceRecord& port, const std::string& model, const std::string& path);

// The words for a result of the check of an MPI file, without a line end.
std::string MpiFileComplaint(int status, const FileSubject& subject);
// The same for a result that has no words of its own.
std::string ValidationError(int status);

struct UpdatableTable {
  ChipSet chips;
  ConfigTable kind;                                // whose adapter version the comparison needs
  void (*show_version)(const DeviceRecord& port);  // reads the adapter's, and prints it
  int (*confirm_care)();
  int (*check_file)(const DeviceRecord& port, const std::string& path);
  std::string (*complaint)(int status, const FileSubject& subject);
  int (*confirm_versions)(const DeviceRecord& port);  // once the file has passed its check
  int (*update)(const DeviceRecord* port, const std::string& path);
  int (*update_all)(const std::string& path) = nullptr;
};

extern const UpdatableTable kPreloadTable;
extern const UpdatableTable kSerdesTable;
extern const UpdatableTable kMpiTable;

// The step at which a dialogue ended.
enum class TableStep { kWarning, kFileName, kFileCheck, kVersions, kUpdate };

struct TableDialogueEnd {
  TableStep step;
  int result = 0;  // the answer to a question, or the result of the update

  bool declined() const { return step == TableStep::kWarning || step == TableStep::kVersions; }
};

// Warning, file name unless `path` is given, file check, versions, update. `model` names the port
// when the file is refused. Pauses and the words for giving up are the caller's.
TableDialogueEnd RunTableDialogue(const UpdatableTable& table, const DeviceRecord& port,
                                  const std::string& model, std::optional<std::string> path = {});
// Warning, file name, update of all ports.
TableDialogueEnd RunTableDialogueForAll(const UpdatableTable& table);

}  // namespace kavu
