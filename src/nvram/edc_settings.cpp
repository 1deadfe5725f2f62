#include "nvram/edc_settings.h"

#include "adapter/flash_regions.h"
#include "frame/format.h"
#include "inventory/board_type.h"
#include "nvram/all_ports.h"
#include "nvram/image.h"
#include "nvram/nvram_status.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

using enum EdcModule;

// The status byte has an EdcModule in the low two bits of each half.
constexpr size_t kEdcStatusByte = 8;
constexpr uint8_t kModuleMask = 0x03;
constexpr int kRunningShift = 4;

constexpr size_t kEdcRuleWidth = 28;
constexpr char kInvalidStatusText[] = "Invalid status";
constexpr char kInvalidConfigurationText[] =
    "Invalid configuration. Please run the appropriate EDC update package";

struct Summary {
  int result;
  const char* text;
  const char* ending = "";  // which XML leaves out
};

Summary Summarize(const EdcSettings& settings) {
  const auto [configured, running] = settings;
  if (running == kNone && configured == kNone) {
    return {kEdcInvalidConfiguration,
            "Undefined state. Please run the appropriate EDC update package", "!"};
  }
  if (running == kNone) {
    return {kEdcRebootPending,
            "Configured EDC setting doesn't match the Running EDC setting. A reboot may be needed",
            "!"};
  }
  if (configured != kNone) return {kEdcInvalidConfiguration, kInvalidConfigurationText, "!"};
  if (running == kBoth) return {kEdcInvalidStatus, kInvalidStatusText};
  return {kOk, running == kBrocade ? "Brocade IO Module is running."
                                   : "Corvane or Cisco IO Module is running."};
}

const char* ModuleText(EdcModule module) {
  if (module == kCorvaneOrCisco) return "Corvane or Cisco IO Module";
  return module == kBrocade ? "Brocade IO Module" : kInvalidStatusText;
}

const char* XmlConfiguredText(EdcModule configured) {
  return configured == kBoth ? "Invalid instruction for boot code" : ModuleText(configured);
}

// With no change pending, the text shows what is running.
const char* ConfiguredText(const EdcSettings& settings) {
  if (settings.configured != kNone) return XmlConfiguredText(settings.configured);
  if (settings.running == kCorvaneOrCisco) return ModuleText(settings.running);
  return settings.running == kBrocade ? "Brocade IO Module." : "Unknown";
}

int PrintEdcSettings(DeviceRecord& port, const EdcSettings& settings) {
  PrintHBAHeader(port);
  for (const char* line :
       {"Configured EDC Setting:", ConfiguredText(settings),
        "Running EDC Setting:", ModuleText(settings.running), "Status Summary:"}) {
    vumoPrint("%s", line);
    PrintRule(kEdcRuleWidth);
  }
  const Summary summary = Summarize(settings);
  vumoPrint("%s%s", summary.text, summary.ending);
  return summary.result;
}

void EmitSetting(const char* name, const char* text) {
  const xml::Tag tag(name);
  xml::Leaf("", "EDCSetting", text);
}

Outcome ReadFailure(int result) {
  switch (result) {
    case kDriverUnsupported:
      return Failure(result, "Please update driver to the latest version and try again");
    case kNoMemory:
      return Failure(kNoMemory, kNoMemoryText);
    case kEdcNoSignature:
      return Failure(
          result, "Unable to find valid signature. Please run the appropriate EDC update package!");
    default:
      return Failure(result, "%s!", kInvalidConfigurationText);
  }
}

// Why the settings of a port are not shown, if they are not; else `settings` hold them.
std::optional<Outcome> RefusalOf(const DeviceRecord& port, EdcSettings& settings) {
  if (isVirtualPortHBA(port)) return NotOnVirtualPort(port);
  if (!isVitesseEDCUpdateSupported(port)) {
    return Failure(kAdapterUnsupported, "Unsupported HBA %u (%s)!", port.instance,
                   port.model().c_str());
  }
  const int status = GetAdapterEDCSettings(port, settings);
  if (status == kOk) return std::nullopt;
  return ReadFailure(status);
}

int ShowEdcSettings(DeviceRecord& port, const EdcSettings& settings, xml::Framing framing) {
  return output.bXmlOutPut ? XML_DisplayEDCSettings(port, settings, framing)
                           : PrintEdcSettings(port, settings);
}

}  // namespace

bool isValidGlobalNVRAMSignature(ByteView image) { return image.Matches(0, kNvramSignature); }

int GetAdapterEDCSettings(const DeviceRecord& port, EdcSettings& settings) {
  if (isVirtualPortHBA(port)) return kVirtualPortRefused;
  Buffer region;
  if (const int status = MeasureAndReadRegion(port, zdm::region::kGlobalNvram, region))
    return status;
  if (!isValidGlobalNVRAMSignature(region)) return kEdcNoSignature;
  const uint8_t status = region.view().U8(kEdcStatusByte).value_or(0);
  settings.configured = static_cast<EdcModule>(status & kModuleMask);
  settings.running = static_cast<EdcModule>(status >> kRunningShift & kModuleMask);
  return kOk;
}

int DisplayAdapterEDCSettings(DeviceRecord& port, xml::Framing framing) {
  EdcSettings settings;
  if (const auto refused = RefusalOf(port, settings)) return Report(*refused);
  return ShowEdcSettings(port, settings, framing);
}

int XML_DisplayEDCSettings(const DeviceRecord& port, const EdcSettings& settings,
                           xml::Framing framing) {
  xml::PortDocument document(&port, framing);
  EmitSetting("Configured", XmlConfiguredText(settings.configured));
  EmitSetting("Running", ModuleText(settings.running));
  const Summary summary = Summarize(settings);
  xml::Leaf("", "StatusSummary", summary.text);
  if (summary.result != kOk) document.Fail(summary.text);
  return summary.result;
}

int DisplayAllAdapterEDCSettings() {
  return InOneDocument([](xml::Document& document) {
    int succeeded = 0;
    bool failed = false;
    // A port that could not be read, or whose settings are refused, is named: in its place in
    // text, and under -x in the one status.
    const WalkResult walked =
        WalkReportPorts({.filter = IsFibreChannelPort}, [&](DeviceRecord& port) {
          if (!isVitesseEDCUpdateSupported(port)) return kOk;
          EdcSettings settings;
          const auto refused = RefusalOf(port, settings);
          const int result = refused ? Report(NamingPort(port, *refused))
                                     : ShowEdcSettings(port, settings, xml::kBodyOnly);
          succeeded += result == kOk;
          failed |= result != kOk;
          return result;
        });
    if (failed || walked.unread || walked.visited == 0) {
      const std::string summary =
          Format("Unable to query all adapters (%d of %u)", succeeded, walked.visited);
      const std::string told = output.bXmlOutPut ? WithFailures(summary, walked) : summary;
      return Report(WithReboot(Failure(kEdcQueryIncomplete, "%s", told.c_str())));
    }
    // Ports without the chip were passed over; when all were, none was found.
    if (succeeded == 0) return Report(Failure(kAdapterNotFound, kNoAdaptersText));
    document.SetStatus({.reboot = 1});
    return kOk;
  });
}

}  // namespace kavu
