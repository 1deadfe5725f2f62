#include "support/device.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "support/box.h"
#include "zdm/device.h"
#include "zdm/flash.h"
#include "zdm/nvram.h"
#include "zdm/regions.h"
#include "zdm/status.h"
#include "zdm/tolva.h"

namespace kavu::test {
namespace {

// The bridge chip answers its settings in this many bytes.
constexpr uint32_t kTolvaSettingsSize = 168;

Bytes AskBridgeChip(zdm::Handle handle, zdm::TolvaAccess access, uint32_t subject, uint32_t size) {
  Bytes bytes(size);
  zdm::TolvaMgtRequest request = {};
  request.manage = {
      .operation = access, .parameters = {subject, 0, 0}, .size = size, .data = bytes.data()};
  if (ZDTolvaMgt(handle, zdm::TolvaCommand::kManage, &request) != zdm::kOk) return {};
  bytes.resize(std::min<size_t>(request.manage.size, size));
  return bytes;
}

void Require(zdm::Status status) {
  if (status != zdm::kOk && status != zdm::kRebootNeeded)
    throw std::runtime_error(ZDGetErrorString(status));
}

}  // namespace

zdm::Handle OpenPort(uint32_t instance) {
  zdm::Handle handle = 0;
  Require(ZDOpenDevice(instance, &handle));
  return handle;
}

zdm::NodeProperty NodeOf(uint32_t instance) {
  zdm::NodeProperty node{};
  Require(ZDGetHbaDeviceNodeProperty(OpenPort(instance), &node));
  return node;
}

void ChangeMachine(const std::string& json) {
  // Renamed into place, so that a running host never reads half of it.
  const std::string path = std::getenv("KAVU_BOX") + std::string("/sim/changes.json");
  WriteText(path + ".new", json);
  std::rename((path + ".new").c_str(), path.c_str());
}

Bytes ReadFlash(uint32_t instance, uint32_t region, size_t size) {
  Bytes bytes(size);
  Require(ZDGetOptionRomEx(OpenPort(instance), 0, bytes.data(), size, region));
  return bytes;
}

void WriteFlash(uint32_t instance, uint32_t region, ByteView bytes) {
  Require(ZDUpdateOptionRomEx2(OpenPort(instance), 0, bytes.data(), bytes.size(), region));
}

void RunBrocadeEdcModule(uint32_t instance) {
  constexpr size_t kStatusByte = 8;  // the running module in the high half, the next one's low
  constexpr uint8_t kBrocadeRunning = 0x20;
  Bytes region = ReadFlash(instance, zdm::region::kGlobalNvram, zdm::kNvramSize);
  region[kStatusByte] = kBrocadeRunning;
  WriteFlash(instance, zdm::region::kGlobalNvram, region);
}

Bytes StoredNvram(uint32_t instance) {
  Bytes image(zdm::kNvramSize);
  Require(ZDGetNVRam(OpenPort(instance), 0, zdm::kNvramCurrent, image.data(), image.size()));
  return image;
}

uint32_t StoredVariable(uint32_t instance, uint32_t variable) {
  return ZDGetVariableValue(OpenPort(instance), StoredNvram(instance).data(), variable);
}

Bytes BridgeChipSettings(zdm::Handle handle) {
  return AskBridgeChip(handle, zdm::TolvaAccess::kGetInfo, zdm::kTolvaParameters,
                       kTolvaSettingsSize);
}

Bytes BridgeChipMemory(zdm::Handle handle, uint32_t address, uint32_t size) {
  return AskBridgeChip(handle, zdm::TolvaAccess::kReadMemory, address, size);
}

std::optional<uint32_t> BridgeChipFirmware(zdm::Handle handle) {
  zdm::TolvaMgtRequest request = {};
  if (ZDTolvaMgt(handle, zdm::TolvaCommand::kGetVersion, &request) != zdm::kOk) return {};
  return request.version;
}

}  // namespace kavu::test
