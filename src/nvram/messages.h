// What several of the NVRAM commands say.
#pragma once

#include <string>

#include "frame/status.h"
#include "report/outcome.h"
#include "xml/adapter_element.h"

namespace kavu {

inline constexpr char kRebootNotice[] = " and a reboot is required";
inline constexpr char kNvramFileSizeText[] = "NVRAM file must be 256 or 512 bytes!";
inline constexpr char kNoDefinitionFileText[] = "Cannot open default/template file!";

// "HBA Parameters update complete...", with or without the reboot notice.
Outcome ParametersSaved(const DeviceRecord& port, bool reboot);
// The same, as the last write left IsNoRebootRequired.
Outcome ParametersSaved(const DeviceRecord& port);

// "Unable to retrieve HBA parameters...", 81.
Outcome ParametersUnreadable(const DeviceRecord& port);
// "Unable to read NVRAM...", 81.
Outcome NvramUnreadable(const DeviceRecord& port);
// "NVRAM of HBA ... has no valid signature...", 35: a change of a part of it is refused.
Outcome NvramSignatureInvalid(const DeviceRecord& port);
// "HBA Parameters update is not supported...", 7.
Outcome ParameterUpdateUnsupported(const DeviceRecord& port);
// "HBA Parameters were written to HBA ..., but could not be verified!": the adapter took the image,
// and only a read of it will tell what it holds. The family's failure result.
Outcome ParametersNotVerified(const DeviceRecord& port, int result = kNvramWriteFailed);
// "Failed to update HBA parameters..." and "Failed to program HBA parameters...", or the above
// for a result of kWrittenNotVerified.
Outcome ParameterUpdateFailed(const DeviceRecord& port, int result);
Outcome ProgrammingFailed(const DeviceRecord& port, int result);
// Of a change over all ports: the port's NVRAM was left as it was, since its change would have
// written what its card keeps for all its ports while `unread`, which may be on that card, could
// not be read. 9.
Outcome NvramLeftForCard(const DeviceRecord& port, const DeviceRecord& unread);
// "Operation is not supported with current HBA...".
Outcome OperationUnsupported(const DeviceRecord& port, const std::string& model, int result);
// "Ignored virtual HBA...", 286.
Outcome VirtualPortIgnored(const DeviceRecord& port);

// Whether a command is about one port or about all; their words differ.
enum class PortScope { kOne, kAll };

// The message for a result of updateNvramBuffer on a file that the user named.
Outcome NvramFileRefused(const DeviceRecord& port, const std::string& path, int result,
                         PortScope scope);

// Progress lines, which XML output leaves out.
void AnnounceParameterUpdate(const DeviceRecord& port);
void AnnounceRestore(const DeviceRecord& port, const std::string& model);

// The outcome's line, or its status block inside the port's element and in no document of its own.
int ReportForPort(const DeviceRecord& port, const Outcome& outcome,
                  xml::AdapterStyle style = xml::AdapterStyle::kTabbed);

}  // namespace kavu
