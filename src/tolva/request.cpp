/*
 * Carries requests to the Tolva chip through ZDTolvaMgt: reset, version, firmware update, and the
 * manage command that reads information or changes settings. The entry points take the
 * CriticalSection, directly or through TolvaManage, and turn a driver status into a result code
 * with a traced message. The helpers in the unnamed namespace take no lock and count on their
 * caller to hold it. That lock also covers runs_golden_image, which outlives a single call.
 */
#include "tolva/request.h"

#include <algorithm>

#include "frame/clock.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/os.h"
#include "inventory/records.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr int kLoginPolls = 20;
constexpr unsigned kSecondsBetweenPolls = 1;

// What the chip last said of its image. It says nothing while the port is not logged in.
bool runs_golden_image = false;

// Traces before the move, which may leave the message empty.
TolvaStatus Failed(int status, std::string message) {
  Trace("%s", message.c_str());
  return {status, std::move(message)};
}

// "<what> (0x<status>) - <its text>".
std::string CallFailure(const char* what, zdm::Status status) {
  return Format("%s (0x%x) - %s", what, status, ZDGetErrorString(status));
}

// No bits when the port does not answer.
uint16_t LinkState3(const DeviceRecord& port) {
  // A failed read looks the same as a port with no flags set: AwaitLogin polls on, and
  // GetTolvaFWVersion keeps the image state it last saw.
  zdm::PortProperty property{};
  const bool read = ZDGetHbaDevicePortProperty(port.handle, 0, &property) == zdm::kOk;
  return read ? property.link_state3 : 0;
}

// Waits at most about 20 seconds plus the time of the property reads, with the caller's lock held.
// Running out of polls is traced but not returned, so it does not change the result of the update.
void AwaitLogin(const DeviceRecord& port) {
  for (int poll = 0; poll < kLoginPolls; ++poll) {
    if (LinkState3(port) & zdm::kLinkTolvaBack) return;
    OSSSleep(kSecondsBetweenPolls);
  }
  Trace("UpdateTolvaFirmware: the port has not logged in again");
}

struct ManageTexts {
  const char* no_memory;
  const char* call_failed;
};

// One buffer serves both ways: it goes out with the block's data and comes back as the reply. An
// information request ignores TotalByteCount and offers the full kTolvaDataLimit, while other
// operations get the size they ask for, capped at that limit.
TolvaReply Exchange(const DeviceRecord& port, const TolvaManageBlock& block,
                    const ManageTexts& texts) {
  const bool information = block.Operation == zdm::TolvaAccess::kGetInfo;
  const uint32_t size =
      information ? kTolvaDataLimit : std::min(block.TotalByteCount, kTolvaDataLimit);
  std::optional<Buffer> data = Buffer::Allocate(size);
  if (!data) return {Failed(kNoMemory, texts.no_memory)};
  data->writer().Put(0, block.data.Clip(0, size));

  zdm::TolvaMgtRequest request;
  // The first parameter is shared: a type of information for kGetInfo, a starting address for the
  // rest.
  const uint32_t subject = information ? block.InfoDataType : block.StartingAddr;
  request.manage = {block.Operation, {subject, block.InfoContext}, size, data->data()};
  if (const zdm::Status status = ZDTolvaMgt(port.handle, zdm::TolvaCommand::kManage, &request)) {
    return {Failed(kTolvaRequestFailed, CallFailure(texts.call_failed, status))};
  }
  // The size is read again after the call, as the length of the reply. UpdateTolvaParams relies on
  // that length to tell whether the firmware can take a frame format.
  data->Truncate(request.manage.size);
  return {{}, request.manage.parameters, std::move(*data)};
}

// These keep a value inside its bit field, so that an oversized one cannot spill into its
// neighbour when fields are packed: Byte(300) is 44.
constexpr uint32_t Byte(uint32_t value) { return value & UINT8_MAX; }
constexpr uint32_t Word(uint32_t value) { return value & UINT16_MAX; }

// Sends the settings as separate commands and carries on after one fails, so a failed result can
// mean that some settings did change. UpdateTolvaParams writes the earlier settings back for that
// reason.
TolvaStatus Configure(const DeviceRecord& port, const TolvaParams& params) {
  // The first byte is the most significant: {0x0E, 0xFF, 0x00} becomes 0x0EFF00, and with a config
  // of 1 the packed parameter is 0x0EFF0001.
  const uint32_t fc_map = *ByteView(params.fc_map).Number(0, params.fc_map.size(), Endian::kBig);
  // Further packing examples: pause mask 0x09 with pause type 1 gives 0x0901; an update timeout of
  // 20 with a chip timeout of 50 gives 0x00140032.
  const struct {
    std::array<uint32_t, 3> parameters;
    const char* failure;
    // Only the FCoE config step overrides this; it is skipped when fcoe_config_enable is 0, and a
    // skipped step does not count as a failure.
    bool sent = true;
  } steps[] = {
      {{zdm::kTolvaSetPortType, Byte(params.port_type), 0},
       "TolvaManage_V2: setting Tolva Port Type, call failed"},
      {{zdm::kTolvaSetPause, Byte(params.port_type),
        Byte(params.pause_mask) << 8 | Byte(params.pause_type)},
       "TolvaManage_V2: setting Tolva Pause Type, call failed"},
      {{zdm::kTolvaSetFcoeConfig, fc_map << 8 | Byte(params.fcoe_config), 0},
       "TolvaManage_V2: setting Tolva FCoE Config, call failed",
       params.fcoe_config_enable != 0},
      {{zdm::kTolvaSetCos, 0, Byte(params.cos)},
       "TolvaManage_V2: setting Tolva FCoE COS, call failed"},
      {{zdm::kTolvaSetTimeouts, Byte(params.retry_count),
        Word(params.update_timeout) << 16 | Word(params.chip_timeout)},
       "TolvaManage_V2: Write Param Config failed"},
  };

  bool all_taken = true;
  for (const auto& step : steps) {
    if (!step.sent) continue;
    zdm::TolvaMgtRequest request;
    request.manage = {zdm::TolvaAccess::kConfigure, step.parameters};
    if (const zdm::Status status = ZDTolvaMgt(port.handle, zdm::TolvaCommand::kManage, &request)) {
      Trace("%s", CallFailure(step.failure, status).c_str());
      all_taken = false;
    }
  }
  if (all_taken) return {};
  return Failed(kTolvaRequestFailed,
                "TolvaManage_V2: One or multiple parameters failed to be updated!");
}

}  // namespace

TolvaStatus ResetTolvaASIC(const DeviceRecord& port, uint16_t option) {
  const CriticalSection lock;
  Trace("ResetTolvaASIC: instance %u", port.instance);
  zdm::TolvaMgtRequest request;
  request.reset_option = option;
  const zdm::Status status = ZDTolvaMgt(port.handle, zdm::TolvaCommand::kReset, &request);
  if (status == zdm::kOk) return {};
  return Failed(kTolvaResetFailed, CallFailure("resettolva: Unable to reset Tolva", status) + "!");
}

TolvaVersion GetTolvaFWVersion(const DeviceRecord& port) {
  const CriticalSection lock;
  Trace("GetTolvaFWVersion: instance %u", port.instance);
  zdm::TolvaMgtRequest request;
  request.version = 0;
  if (const auto status = ZDTolvaMgt(port.handle, zdm::TolvaCommand::kGetVersion, &request)) {
    return {Failed(kTolvaVersionFailed,
                   CallFailure("GetTolvaFWVersion: Unable to get FW Version", status))};
  }
  const uint16_t link = LinkState3(port);
  // The golden bit means something only while the chip is logged in; otherwise the last known
  // answer is returned, which is false before the first one.
  if (link & zdm::kLinkTolvaLoggedIn) runs_golden_image = link & zdm::kLinkTolvaGolden;
  return {{}, request.version, runs_golden_image};
}

TolvaStatus UpdateTolvaFirmware(const DeviceRecord& port, std::span<const ByteView> segments) {
  const CriticalSection lock;
  Trace("UpdateTolvaFirmware: instance %u, %zu segments", port.instance, segments.size());
  size_t size = 0;
  // Every segment is checked before anything is sent, so one that is too large leaves the chip
  // untouched. A segment of exactly kTolvaSegmentSize passes.
  for (const ByteView segment : segments) {
    if (segment.size() > kTolvaSegmentSize) {
      return Failed(kTolvaSegmentTooLarge,
                    Format("UpdateTolvaFW: Invalid segment size:  %zu.", segment.size()));
    }
    size += segment.size();
  }
  std::optional<Buffer> image = Buffer::Allocate(size);
  if (!image) return Failed(kNoMemory, "UpdateTolvaFW: Unable to allocate memory for pbuffer");
  // Segments are joined without gaps: sizes 10 and 20 land at offsets 0 and 10 in an image of 30
  // bytes.
  for (size_t offset = 0; const ByteView segment : segments) {
    image->writer().Put(offset, segment);
    offset += segment.size();
  }

  zdm::TolvaMgtRequest request;
  // The request only points at the image, so the buffer must live until the call returns.
  request.update = {zdm::kTolvaUpdateOption, static_cast<uint32_t>(size), image->data()};
  if (const zdm::Status status = ZDTolvaMgt(port.handle, zdm::TolvaCommand::kUpdate, &request)) {
    return Failed(kTolvaUpdateFailed,
                  CallFailure("UpdateTolvaFW: Unable to update Tolva Firmware", status));
  }
  AwaitLogin(port);
  return {};
}

TolvaReply TolvaManage(const DeviceRecord& port, const TolvaManageBlock& block) {
  const CriticalSection lock;
  Trace("TolvaManage: instance %u, operation %d", port.instance, static_cast<int>(block.Operation));
  return Exchange(port, block, {"Unable to allocate memory !", "Command failed"});
}

// Differs from TolvaManage in kConfigure, which is built from params instead of the block and
// answers with a status but no data. For other operations params is not used.
TolvaReply TolvaManage_V2(const DeviceRecord& port, const TolvaManageBlock& block,
                          const TolvaParams& params) {
  const CriticalSection lock;
  Trace("TolvaManage_V2: instance %u, operation %d", port.instance,
        static_cast<int>(block.Operation));
  if (block.Operation == zdm::TolvaAccess::kConfigure) return {Configure(port, params)};
  return Exchange(port, block,
                  {"TolvaManage_V2: Unable to allocate memory !", "TolvaManage_V2: call failed"});
}

// Takes no lock itself, as TolvaManage does. The address and byte count stay unset because
// Exchange does not use them for kGetInfo.
TolvaReply GetTolvaInfo(const DeviceRecord& port, zdm::TolvaInfo type, uint32_t context) {
  return TolvaManage(
      port,
      {.Operation = zdm::TolvaAccess::kGetInfo, .InfoDataType = type, .InfoContext = context});
}

}  // namespace kavu
