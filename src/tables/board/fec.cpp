#include "tables/board/fec.h"

#include "adapter/flash_status.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/text.h"
#include "inventory/board_type.h"
#include "report/value_text.h"
#include "tables/board/board_status.h"
#include "tables/board/link_settings.h"
#include "tables/region_update.h"
#include "xml/writer.h"

namespace kavu {
namespace {

// Stays in a request for a port of which the board config says nothing.
constexpr uint8_t kNoSetting = 0xFE;
constexpr uint8_t kEnabled = 1;
constexpr uint32_t kNoLinkSpeed = 0;

FECSettingsRequest MakeRequest(const DeviceRecord& port, const PortIdentity& identity,
                               bool all_ports) {
  FECSettingsRequest request = {.instance = port.instance,
                                .chip_revision = GetAdapterChipRevision(port),
                                .port = all_ports ? kEveryBoardPort : identity.number,
                                .wwpn = port.wwpn(),
                                .serial_number = identity.serial_number,
                                .model = identity.model};
  request.settings.fill(kNoSetting);
  return request;
}

// Null when the setting is not known.
const char* SettingText(const FECSettingsRequest& request, int number) {
  const std::optional<size_t> slot = BoardSlot(number);
  if (!slot || request.settings[*slot] > kEnabled) return nullptr;
  return EnabledText(request.settings[*slot] == kEnabled);
}

void PrintCardSettings(const DeviceRecord& port, const PortIdentity& card,
                       const FECSettingsRequest& request) {
  const std::string speed_line =
      port.DevicePortProperty.speed == zdm::kSpeed32G
          ? Format("Actual Data Rate               : %s", LinkSpeedText(port))
          : LinkSpeedLine(port);
  // Not a walk: the card's ports as headings of its one board config, which was read for all.
  for (const DeviceRecord* member : PortsOfAdapter(port)) {
    const int number = IdentityOf(*member).number;
    PrintCardHeading(card, number, speed_line);
    if (const char* setting = SettingText(request, number)) vumoPrint("FEC: %s", setting);
  }
}

void PrintPortSetting(const DeviceRecord& port, const FECSettingsRequest& request) {
  if (const char* setting = SettingText(request, request.port)) {
    vumoPrint("HBA %u %s Port %u %s FEC setting: %s", port.instance,
              ShownText(request.model).c_str(), request.port,
              ShownText(request.serial_number).c_str(), setting);
  } else if (BoardSlot(request.port)) {
    PrintBlankLine();
  }
}

void EmitPort(const DeviceRecord& port, const PortIdentity& card,
              const FECSettingsRequest& request) {
  const int number = IdentityOf(port).number;
  const xml::Tag tag("Port");
  EmitPortIdentity(card, number);
  if (request.port == kEveryBoardPort || request.port == 1) {
    xml::Line("<ActualDataRate>%s</ActualDataRate>", LinkSpeedText(port, zdm::kSpeed32G));
  }
  if (const std::optional<size_t> slot = BoardSlot(number)) {
    xml::Line("<FEC>%s</FEC>", EnabledText(request.settings[*slot] == kEnabled));
  }
}

void XML_EmitDisplayAdapterFECInfo(const DeviceRecord& port, const PortIdentity& card,
                                   const FECSettingsRequest& request, xml::Framing framing) {
  const xml::PortDocument document(&port, framing);
  const xml::Tag tag("FECInfo");
  if (request.port != kEveryBoardPort) return EmitPort(port, card, request);
  // Not a walk: the card's ports as elements of its one board config, which was read for all.
  for (const DeviceRecord* member : PortsOfAdapter(port)) EmitPort(*member, card, request);
}

Outcome ChangeNotAllowed(const DeviceRecord& port) {
  return Failure(
      kFecNotChanged,
      "Command aborted. Enabling or disabling FEC setting is not allowed with HBA %u (%s)",
      port.instance, port.model().c_str());
}

// A port whose settings could not be read or changed fails the walk, whatever follows it.
PortWalk FecWalk(bool all_ports) {
  return {.filter = IsPhysicalPortOf<kFecChips>, .once_per_adapter = all_ports};
}

}  // namespace

int GetAdapterFECSupportInfo(const DeviceRecord& port, FECSettingsRequest& request) {
  if (port.chip_type() < kChip2031) return kModelUnsupported;
  Buffer image;
  if (const int status = ReadFcBoardConfig(port, kRegionUnreadable, image)) return status;
  return AccessAdapterFECSettings(port, request, image);
}

int ConfigureAdapterFECSupport(const DeviceRecord& port, FECSettingsRequest& request) {
  if (port.chip_type() < kChip2031) return kModelUnsupported;
  const BoardConfigWrite write = ChangeFcBoardConfig(
      port,
      {.edit = [&](ByteWriter image) { return AccessAdapterFECSettings(port, request, image); },
       .failure = kFecNotChanged,
       .unmarked_is_secondary = true});
  request.in_force = write.in_force;
  return write.result;
}

bool LinkAllowsFecChange(const DeviceRecord& port) {
  const uint32_t speed = port.DevicePortProperty.speed;
  return speed == kNoLinkSpeed || speed == zdm::kSpeed16G;
}

int DisplayAdapterHostFECSupportInfo(const DeviceRecord& port, bool all_ports,
                                     xml::Framing framing) {
  if (!kFecChips.Has(port)) return Report(NotSupportedOn(port, kAdapterUnsupported));
  const PortIdentity identity = IdentityOf(port);
  FECSettingsRequest request = MakeRequest(port, identity, all_ports);
  if (const int status = GetAdapterFECSupportInfo(port, request)) {
    return ReportFailure(status, "Unable to read current FEC settings of HBA %u %s", port.instance,
                         port.model().c_str());
  }
  if (output.bXmlOutPut) {
    XML_EmitDisplayAdapterFECInfo(port, identity, request, framing);
  } else if (request.port == kEveryBoardPort) {
    PrintCardSettings(port, identity, request);
  } else {
    PrintPortSetting(port, request);
  }
  return 0;
}

int DisplayAllAdaptersHostFECSupportInfo(bool all_ports) {
  xml::Document document(output.bXmlOutPut);
  const WalkResult walk = WalkReportPorts(FecWalk(all_ports), [&](const DeviceRecord& port) {
    return DisplayAdapterHostFECSupportInfo(port, all_ports, xml::kAdapterOnly);
  });
  if (walk.result != 0) document.Fail(FailuresOr(kNoAdapterWithFeatureText, walk));
  return walk.result;
}

namespace {

int ConfigureHostFec(const DeviceRecord& port, uint8_t setting, bool all_ports,
                     const Telling& telling) {
  if (!kFecChips.Has(port) || isMezzHBA(port)) {
    return Report(NotSupportedOn(port, kAdapterUnsupported));
  }
  const PortIdentity identity = IdentityOf(port);
  if (!LinkAllowsFecChange(port) || (!all_ports && !BoardSlot(identity.number))) {
    return Report(ChangeNotAllowed(port));
  }
  FECSettingsRequest request = MakeRequest(port, identity, all_ports);
  request.write = true;
  request.settings.fill(setting);
  std::string held;
  const std::optional<int> refusal = RefuseUnreadCard(port, all_ports, &held);
  const int status = refusal ? *refusal : ConfigureAdapterFECSupport(port, request);
  // A write that failed is told as such: the change was allowed.
  return TellSettingChange(
      port, IsWritten(status) ? status : kFecNotChanged,
      Format("Unable to update FEC settings of HBA %u %s", port.instance, port.model().c_str()),
      refusal ? held.c_str() : request.in_force, telling);
}

}  // namespace

int ConfigureAdapterHostFECSupport(const DeviceRecord& port, uint8_t setting, bool all_ports) {
  return ConfigureHostFec(port, setting, all_ports, kToldAlone);
}

int ConfigureAllAdaptersHostFECSupport(uint8_t setting, bool all_ports) {
  return ConfigurePorts(FecWalk(all_ports), [&](const DeviceRecord& port, const Telling& telling) {
    return ConfigureHostFec(port, setting, all_ports, telling);
  });
}

}  // namespace kavu
