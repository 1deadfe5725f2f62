// The refusals and failures that the table commands share. They name a port by its display model.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "inventory/records.h"
#include "report/outcome.h"

namespace kavu {

// "Operation not supported or disabled with current HBA...".
Outcome NoSuchTableOn(const DeviceRecord& port, int result);
// "Operation is not supported with current HBA...", 7.
Outcome UnsupportedAdapter(const DeviceRecord& port, const std::string& model);
// "Unable to retrieve firmware area data of this HBA...".
Outcome RegionUnreadable(const DeviceRecord& port, int status);
Outcome RegionUnreadable(const DeviceRecord& port, const std::string& model, int status);
// "Unable to update <label> of HBA...", with the status of the write and its text.
Outcome WriteFailed(const DeviceRecord& port, const char* label, int status, int result);

// What "Incorrect ... file" calls a file with the wrong signature.
inline constexpr char kInputDataFile[] = "input data";
inline constexpr char kFcBoardConfigFile[] = "FC board config";
inline constexpr char kMpiConfigFile[] = "MPI config";

// The refusal of a file that cannot be opened (1) or measured (13).
std::optional<Outcome> RefuseUnreadableFile(const std::string& path);
// Whether FileFailure has words of its own for a result of a builder.
bool IsFileFailure(int status);
// The failure of a builder. Any other result is told as a read error.
Outcome FileFailure(const DeviceRecord& port, const std::string& path, int status,
                    const char* kind);
Outcome FileReadError(const std::string& path, int status);
// The refusals of a file with the results 1, 6 and 14.
Outcome FileNotOpened(const std::string& path);
Outcome IncorrectFileSize(const std::string& path);
Outcome IncorrectChecksum(const std::string& path);
// "Unable to save MPI config settings...".
Outcome MpiSaveFailed(const DeviceRecord& port, const std::string& path, int status);
// Whether a result of the check of a firmware preload file is a failure of the file, which
// PreloadFileFailure tells.
bool IsPreloadFileFailure(int status);
// FileFailure, with the results that only the check of a firmware preload file gives.
Outcome PreloadFileFailure(const DeviceRecord& port, const std::string& path, int status);

// "<action> <instance> - <model>...", in text mode only.
void PrintProgress(const char* action, const DeviceRecord& port);
void PrintProgress(const char* action, const DeviceRecord& port, const std::string& model);
// "<action> <instance> - <model> to <path>...", in text mode only.
void PrintSaving(const char* action, const DeviceRecord& port, const std::string& path);
// Reports one port of a run over all: in XML mode inside an element that names `port`, if given.
int ReportForPort(const DeviceRecord* port, const Outcome& outcome);

}  // namespace kavu
