// The reads whose values a command showed as "Unknown". Every value that a report shows was read,
// is a state that the device reported, or is Unknown; an Unknown is noted here, and a command that
// noted one ends with a failure that names the read, in text and in its document's one status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavu {

// `value` when its read succeeded, else "Unknown", after noting `read` ("the port state") of the
// port with `instance`. A state that the device reported is a value too.
std::string ReadOrUnknown(uint32_t instance, std::string_view read,
                          const std::optional<std::string>& value);
// Notes a read of the port that failed and whose value the report shows as Unknown or leaves out.
void NoteUnread(uint32_t instance, std::string_view read);
// Notes that reads of the port's adapter failed whose report names no read of its own: its words
// are PortUnreadMessage's.
void NotePortUnread(uint32_t instance);
// "Unable to query adapter information (HBA 0)!": what reports say of a port whose reads failed.
std::string PortUnreadMessage(uint32_t instance);
// The same for a read of the host's own, such as the ZDM API version, which no port has.
std::string ReadOrUnknown(std::string_view read, const std::optional<std::string>& value);

// "Unable to read the port state of HBA 0!" (of the host: "Unable to read the ZDM API
// version!") for each read noted since the command began, in order;
// nothing when all were read.
std::optional<std::string> UnreadMessage();
// The same of the reads that no status or line has named yet.
std::optional<std::string> UntoldUnreadMessage();
// Whether a document's status, or a line, has already named the reads noted so far.
bool UnreadTold();
void MarkUnreadTold();
// Starts the notes afresh, for a call that no command line begins, such as an export's.
void ForgetUnreadReads();

}  // namespace kavu
