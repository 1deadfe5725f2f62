#include "tables/link_fields.h"

#include <span>

#include "adapter/flash_regions.h"
#include "frame/log.h"
#include "frame/status.h"
#include "tables/fw_builders.h"
#include "tables/layouts.h"
#include "tables/tables_status.h"
#include "tables/templates.h"

namespace kavu {
namespace {

using datfile::Field;
using datfile::Key;

constexpr uint8_t kTrainingEnabled = 0x01;
constexpr uint8_t kHostFecSupported = 0x02;

constexpr BoardPortBytes kKesraPorts[] = {{1, 130, 1018}, {2, 1154, 2042}};
constexpr BoardPortBytes kLaterPorts[] = {
    {1, 818, 822}, {2, 1778, 1782}, {3, 2738, 2742, true}, {4, 3698, 3702, true}};

bool IsAsked(uint8_t asked, const BoardPortBytes& bytes) {
  return asked == kEveryBoardPort || asked == bytes.port;
}

uint8_t WithBit(uint8_t byte, uint8_t bit, bool set) { return set ? byte | bit : byte & ~bit; }

void AccessFec(FECSettingsRequest& request, const BoardPortBytes& bytes, ByteWriter image) {
  uint8_t& setting = request.settings[bytes.port - 1];
  const uint8_t training = image.U8(bytes.training).value_or(0);
  const uint8_t support = image.U8(bytes.host_support).value_or(0);
  if (!request.write) {
    setting = (training & kTrainingEnabled) != 0 && (support & kHostFecSupported) != 0;
  } else if (!bytes.may_be_absent || support != kErased) {
    image.PutU8(bytes.training, WithBit(training, kTrainingEnabled, setting != 0));
    image.PutU8(bytes.host_support, WithBit(support, kHostFecSupported, setting != 0));
  }
}

// Shows `visit` the numeric fields of the port's template.
int WalkBoardConfig(const char* name, const DeviceRecord& port, ByteWriter image, bool seal,
                    const std::function<void(const Field&)>& visit) {
  const BoardConfigLayout* layout = FindBoardConfigLayout(port.chip_type());
  if (layout == nullptr) layout = FindBoardConfigLayout(kChip2031);
  const std::optional<SubsystemIds> ids = NvramSubsystemIds(port);
  if (!ids) return kNvramReadFailed;
  const auto path = FindFWAreaTemplateDir(*ids, layout->template_name);
  if (!path) return kTemplateMissing;

  BoardConfigParts parts(port.chip_type());
  const BuildRules rules = {
      .name = name, .dialect = datfile::kFwAreaDialect, .signatures = parts.SerdesSignatures()};
  const Build build = WalkTemplate(port, *path, image.size(), rules, [&](const Field& field) {
    parts.Note(field);
    if (field.kind == datfile::Kind::kNumber) visit(field);
    return 0;
  });
  const int status = parts.Verdict(build, rules, image);
  if (status != 0 || !seal) return status;
  return parts.Seal(image, build);
}

}  // namespace

std::span<const BoardPortBytes> BoardConfigPortBytes(ChipType chip) {
  if (chip == kChip2031) return kKesraPorts;
  if (chip == kChipFenno || chip == kChipZolt) return kLaterPorts;
  return {};
}

int AccessAdapterFECSettings(const DeviceRecord& port, FECSettingsRequest& request,
                             ByteWriter image) {
  // Until a template names a field for FEC, the position alone is trusted.
  bool names_fields = false;
  const auto visit = [&](const Field& field) {
    const bool named = field.key == Key::kHostFecSupport;
    names_fields |= named;
    if (names_fields && !named) return;
    for (const BoardPortBytes& bytes : BoardConfigPortBytes(port.chip_type())) {
      if (field.offset == bytes.host_support && IsAsked(request.port, bytes)) {
        AccessFec(request, bytes, image);
      }
    }
  };
  return WalkBoardConfig("AccessAdapterFECSettings", port, image, request.write, visit);
}

int AccessAdapterBBCRSettings(const DeviceRecord& port, BBCRSettingsRequest& request,
                              ByteWriter image) {
  const uint16_t vendor = NvramSubsystemIds(port).value_or(SubsystemIds{}).vendor;  // traced only
  const auto visit = [&](const Field& field) {
    if (field.key == Key::kVendorId && field.U16() != 0 && field.U16() != vendor) {
      Trace("AccessAdapterBBCRSettings: ssvid of HBA does not match ssvid of input file!");
    }
    if (field.key != Key::kBbScnEnable) return;
    for (const BoardPortBytes& bytes : kLaterPorts) {
      if (field.offset != bytes.training || !IsAsked(request.port, bytes)) continue;
      const uint8_t byte = image.U8(field.offset).value_or(0);
      request.settings[bytes.port - 1] = {.enabled = (byte & kBbcrEnabledBit) != 0,
                                          .bb_sc_n = static_cast<uint8_t>(byte >> kBbScnShift)};
    }
  };
  return WalkBoardConfig("AccessAdapterBBCRSettings", port, image, request.write, visit);
}

}  // namespace kavu
