#include "tables/dcbx_fields.h"

#include <span>

#include "frame/bits.h"
#include "frame/log.h"
#include "frame/status.h"
#include "tables/layouts.h"
#include "tables/mpi_builders.h"

namespace kavu {
namespace {

using datfile::Field;
using datfile::Key;
using Params = NicMpiParams;

constexpr uint32_t kFcoePriority = 3;
constexpr uint32_t kPriorities = 8;

// How a field's value becomes a parameter.
enum class Coding {
  kPlain,
  kPriorityMask,   // a bit for each priority, of which the highest counts
  kFcoeInUse,      // anything but 0 puts FCoE on its standard priority
  kIscsiPriority,  // 0 says nothing
  kGroupBandwidth,
  kIgnored,
};

struct Parameter {
  std::string_view key_word;
  uint32_t Params::*member;
  Coding coding = Coding::kPlain;
  size_t group = 0;
};

// In each list the first key word that a line contains decides.
constexpr Parameter kMpiParameters[] = {
    {"DCBX Enable", &Params::DCBXEnable},
    {"Pause configuration", &Params::PortPauseType},
    {"CoS Tags in FCOE FIFO", &Params::SANPriorityCoS, Coding::kPriorityMask},
    {"FCoE Strict Pri CoS", nullptr, Coding::kIgnored},
    {"FCoE Strict Pri Mode", &Params::PriorityTxtMode},
    {"FCoE % Link BW", &Params::SANBandwidthPerc},
    {"FCoE BW Refresh", &Params::SANUnusedBwToLAN},
    {"NIC BW Refresh", &Params::LANUnusedBwToSAN},
};

constexpr Parameter kR7NParameters[] = {
    {"Willing", &Params::Willing},
    {"DCBX Enable", &Params::DCBXEnable},
    {"Pause configuration", &Params::PortPauseType},
    {"FCoE Strict Pri Cos", &Params::PriorityTxtMode},
    {"Pri Group for CoS", nullptr, Coding::kFcoeInUse},
    {"Allow FCoE to exceed ETS Bw", &Params::LANUnusedBwToSAN},
    {"Allow NIC to exceed ETS Bw", &Params::SANUnusedBwToLAN},
    {"BW % DCBX Group 1", &Params::SANBandwidthPerc},
};

constexpr Parameter kKesraParameters[] = {
    {"Willing", &Params::Willing},
    {"DCBX Enable", &Params::DCBXEnable},
    {"Pause configuration", &Params::PortPauseType},
    {"FCoE Strict Pri Mode", &Params::PriorityTxtMode},
    {"FCoE Strict Pri Cos", nullptr, Coding::kFcoeInUse},
    {"iSCSI Strict Pri CoS", nullptr, Coding::kIscsiPriority},
    {"Pri Group for CoS", nullptr, Coding::kIgnored},
    {"Allow FCoE to exceed ETS Bw", &Params::LANUnusedBwToSAN},
    {"Allow NIC to exceed ETS Bw", &Params::SANUnusedBwToLAN},
    {"BW % DCBX Group 0", nullptr, Coding::kGroupBandwidth, 0},
    {"BW % DCBX Group 1", nullptr, Coding::kGroupBandwidth, 1},
    {"BW % DCBX Group 2", nullptr, Coding::kGroupBandwidth, 2},
    {"BW % DCBX Group 3", nullptr, Coding::kGroupBandwidth, 3},
    {"BW % DCBX Group 4", nullptr, Coding::kGroupBandwidth, 4},
    {"BW % DCBX Group 5", nullptr, Coding::kGroupBandwidth, 5},
    {"BW % DCBX Group 6", nullptr, Coding::kGroupBandwidth, 6},
    {"BW % DCBX Group 7", nullptr, Coding::kGroupBandwidth, 7},
};

const Parameter* FindParameter(std::span<const Parameter> parameters, const Field& field) {
  if (field.kind != datfile::Kind::kNumber || field.key == Key::kPortNumber) return nullptr;
  return FindFirst(parameters, [&](const Parameter& parameter) {
    return datfile::HasKeyWord(field.source, parameter.key_word, datfile::Notation::kTable);
  });
}

uint32_t ValueIn(ByteView image, const Field& field) {
  return datfile::GetBits(image, field.position, field.width).value_or(0);
}

void Decode(const Parameter& parameter, uint32_t value, Params& params) {
  switch (parameter.coding) {
    case Coding::kPlain:
      params.*parameter.member = value;
      break;
    case Coding::kPriorityMask:
      params.*parameter.member = GetMSB(value);
      break;
    case Coding::kFcoeInUse:
      if (value != 0) params.SANPriorityCoS = kFcoePriority;
      break;
    case Coding::kIscsiPriority:
      if (value != 0) params.iscsi_priority = value < kPriorities ? value : 0;
      break;
    case Coding::kGroupBandwidth:
      params.group_bandwidth[parameter.group] = static_cast<uint8_t>(value);
      break;
    case Coding::kIgnored:
      break;
  }
}

void Encode(const Parameter& parameter, const Params& params, const Field& field,
            ByteWriter image) {
  if (parameter.member == nullptr || params.*parameter.member == Params::kUnchanged) return;
  const uint32_t value = params.*parameter.member;
  const auto coded = parameter.coding == Coding::kPriorityMask ? BitMask(value) : value;
  datfile::PutBits(image, field.position, field.width, static_cast<uint32_t>(coded));
}

BuildRules DcbxRules(const char* name, uint32_t expected) {
  const TableLayout& layout = expected == signature::kDcbx ? EPortTableLayout() : MpiTableLayout();
  return {.name = name,
          .dialect = datfile::kDcbxDialect,
          .signatures = {{{}, {expected}}},
          .layout = layout};
}

// Shows `visit` each field with the parameter that it holds, if any.
template <typename Visitor>
Build WalkParameters(const DeviceRecord& port, const std::string& template_path, size_t image_size,
                     const BuildRules& rules, std::span<const Parameter> parameters,
                     Visitor visit) {
  return WalkTemplate(port, template_path, image_size, rules, [&](Field& field) -> int {
    if (field.kind == datfile::Kind::kUntyped) return 0;
    if (!datfile::FindDataRange(field.source, datfile::Notation::kTable)) return kInvalidData;
    visit(field, FindParameter(parameters, field));
    return 0;
  });
}

void StoreOwnId(const char* walk, const char* id, uint16_t own, Field& field, ByteWriter image) {
  if (field.U16() == own) return;
  Trace("%s: %s of HBA does not match %s of input file!", walk, id, id);
  field.ReplaceId(own);
  field.StoreIn(image);
}

enum class Direction { kRead, kWrite };

int WalkMpiTable(const char* name, Direction direction, const DeviceRecord& port,
                 const std::string& template_path, ByteWriter image, Params& params) {
  const bool write = direction == Direction::kWrite;
  const std::optional<SubsystemIds> read = NvramSubsystemIds(port);
  if (!read) return kNvramReadFailed;
  const SubsystemIds ids = *read;
  const BuildRules rules = DcbxRules(name, signature::kMpiConfig);
  bool in_section = false;
  const auto visit = [&](Field& field, const Parameter* parameter) {
    if (field.kind == datfile::Kind::kText) {
      if (!write) field.StoreIn(image);
    } else if (parameter != nullptr) {
      if (in_section && write) Encode(*parameter, params, field, image);
      if (in_section && !write) Decode(*parameter, ValueIn(image, field), params);
    } else if (field.key == Key::kPortNumber) {
      in_section = (write ? ValueIn(image, field) : field.U8()) == params.PortAccessNo;
    } else if (field.key == Key::kVendorId) {
      StoreOwnId(name, "ssvid", ids.vendor, field, image);
    } else if (field.key == Key::kDeviceId) {
      StoreOwnId(name, "ssdid", ids.device, field, image);
    }
  };
  const Build build =
      WalkParameters(port, template_path, image.size(), rules, kMpiParameters, visit);
  return FinishMpiTable(image, build, rules);
}

int ReadSection(const char* name, std::span<const Parameter> parameters, const DeviceRecord& port,
                const std::string& template_path, ByteView section, Params& params) {
  BuildRules rules = DcbxRules(name, signature::kDcbx);
  rules.refuses_empty_file = false;
  params.SANPriorityCoS = params.iscsi_priority = 0;
  const auto visit = [&](const Field& field, const Parameter* parameter) {
    if (parameter != nullptr) Decode(*parameter, ValueIn(section, field), params);
  };
  return SignatureStatus(
      WalkParameters(port, template_path, section.size(), rules, parameters, visit), rules);
}

}  // namespace

int GetDataCenterBridgingParamsFromCNA(const DeviceRecord& port, const std::string& template_path,
                                       ByteWriter image, NicMpiParams& params) {
  return WalkMpiTable("GetDataCenterBridgingParamsFromCNA", Direction::kRead, port, template_path,
                      image, params);
}

int UpdateDataCenterBridgingParamsFromCNA(const DeviceRecord& port,
                                          const std::string& template_path, ByteWriter image,
                                          const NicMpiParams& params) {
  NicMpiParams wanted = params;
  return WalkMpiTable("UpdateDataCenterBridgingParamsFromCNA", Direction::kWrite, port,
                      template_path, image, wanted);
}

int GetR7NDataCenterBridgingParamsFromCNA(const DeviceRecord& port,
                                          const std::string& template_path, ByteView section,
                                          NicMpiParams& params) {
  return ReadSection("GetR7NDataCenterBridgingParamsFromCNA", kR7NParameters, port, template_path,
                     section, params);
}

int GetKesraCNADataCenterBridgingParams(const DeviceRecord& port, const std::string& template_path,
                                        ByteView section, NicMpiParams& params) {
  return ReadSection("GetKesraCNADataCenterBridgingParams", kKesraParameters, port, template_path,
                     section, params);
}

}  // namespace kavu
