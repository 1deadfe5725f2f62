// What the commands of an FCoE engine share: its chip ports, its refusals and its headings.
#pragma once

#include <string>
#include <string_view>

#include "xml/adapter_element.h"

namespace kavu {

struct DeviceRecord;

inline constexpr char kEngineNotFoundText[] = "Unable to find the specified FCoE engine!";
inline constexpr char kCpuStatisticsError[] =
    "Error getting CPU statistics of selected FCoE engine";
inline constexpr size_t kEngineRuleWidth = 54;

// The port through which a chip port is reached; null for port 1 of a card with a single port.
const DeviceRecord* PortOfChipPort(const DeviceRecord& port, int chip_port);

// "<text> (HBA <instance> - <model>)!".
std::string AboutEngine(std::string_view text, const DeviceRecord& port);
// Reports that as a failure.
int ReportAboutEngine(int result, std::string_view text, const DeviceRecord& port);
// Reports kEngineNotFoundText, and gives 8.
int ReportEngineNotFound();
// 0 for an FCoE engine; else it reports, and gives 8.
int NeedsEngine(const DeviceRecord* port);
// What an XML report writes when it has no port. Gives 8.
int EmitNoAdapters(xml::Framing framing);

// A line between two rules.
void PrintEngineHeading(const std::string& title, size_t width = kEngineRuleWidth);
// The lines of the model and of its description.
void PrintEngineModel(const DeviceRecord& port);
// The card's description, as the reports cut it.
std::string EngineDescription(const DeviceRecord& port);

}  // namespace kavu
