#include "vport/npiv/names.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "frame/clock.h"
#include "frame/log.h"
#include "frame/settings.h"
#include "inventory/adapter_list.h"
#include "inventory/records.h"
#include "inventory/virtual_ports.h"
#include "vport/npiv/request.h"
#include "vport/vport_status.h"

namespace kavu {
namespace {

constexpr VportNameSlots kNoReservations = [] {
  VportNameSlots slots{};
  slots.fill(kFreeNameSlot);
  return slots;
}();

VportNameSlots g_VPortWWNs = kNoReservations;

bool IsSlot(int index) { return index >= 0 && index < KAVU_VPORT_SLOTS; }

// Goes once through the bytes that a source offers, so that every search ends.
class ByteSearch {
 public:
  ByteSearch(const Wwn& physical, NameSource source) : physical_(physical) {
    if (source == NameSource::kRequest) {
      if (g_UserVPortOption) bytes_.push_back(g_UserVPortOption->acHexDigit);
      return;
    }
    bytes_.resize(UINT8_MAX + 1 - kFirstVportByte);
    std::iota(bytes_.begin(), bytes_.end(), kFirstVportByte);
    if (source == NameSource::kRandom) Shuffle();
  }

  // Moves on to the next name that may be used, and calls `passed_over` for each that may not.
  bool Next(void (*passed_over)() = nullptr) {
    while (position_ < bytes_.size()) {
      byte_ = bytes_[position_++];
      if (byte_ >= kFirstVportByte && isUniqueVirtualPortWWPN(name())) return true;
      if (passed_over) passed_over();
    }
    return false;
  }

  uint8_t byte() const { return byte_; }
  Wwn name() const { return VportName(physical_, byte_); }

 private:
  void Shuffle() {
    auto seed = static_cast<unsigned>(CurrentTime()) + static_cast<unsigned>(getpid());
    for (size_t left = bytes_.size(); left > 1; --left) {
      std::swap(bytes_[left - 1], bytes_[static_cast<size_t>(rand_r(&seed)) % left]);
    }
  }

  Wwn physical_;
  Bytes bytes_;
  size_t position_ = 0;
  uint8_t byte_ = 0;
};

}  // namespace

int GetMaxVports() {
  Trace("GetMaxVports: %d", GetMaxSupportedNoVports());
  return GetMaxSupportedNoVports();
}

int GetNumberOfAvailableVports(const DeviceRecord& port) {
  const int most = GetMaxVports();
  const AdapterEntry* entry = FindAdapterInAdapterListByZDMDevice(port);
  if (!entry) return most;
  int available = most;
  for (int id = 0; id <= most; ++id) {
    if (IsWwpnValid(VirtualPortNameAt(*entry, id))) --available;
  }
  return available;
}

Wwn VportName(Wwn physical, uint8_t byte) {
  physical[kVportNameByte] = byte;
  return physical;
}

bool isUniqueVirtualPortWWPN(const Wwn& wwpn) { return !FindAdapterInAdapterListByWWN(wwpn); }

int GenerateVPortWWN(const DeviceRecord& port, Wwn& wwpn) {
  const bool given = g_UserVPortOption && g_UserVPortOption->iGenType != VportNaming::kAutomatic;
  ByteSearch search(port.wwpn(), given ? NameSource::kRequest : NameSource::kRandom);
  const bool found = search.Next();
  wwpn = search.name();
  if (!found) return kVportNameInUse;
  if (g_UserVPortOption) {
    if (!given) Trace("GenerateVPortWWN: NPIV wwn ok");
    g_UserVPortOption->wwnn = g_UserVPortOption->wwpn = wwpn;
  }
  return 0;
}

const VportNameSlots& GetVPortWWNArray() { return g_VPortWWNs; }

void initVPortWWNArray() { g_VPortWWNs = kNoReservations; }

int GetNumberOfVPortWWN() {
  int count = 0;
  for (int index = 0; IsSlot(index); ++index) {
    if (g_VPortWWNs[index] == kFreeNameSlot) continue;
    Trace("GetNumberOfVPortWWN: Array[%d]=%x", index, g_VPortWWNs[index]);
    ++count;
  }
  return count;
}

bool isUniqueValInArray(int index, int byte, int limit) {
  for (int other = 0; other < limit && IsSlot(other); ++other) {
    if (other != index && g_VPortWWNs[other] == byte) return false;
  }
  return true;
}

int updateVPortWWNArray(int index, int byte, int limit) {
  if (!IsSlot(index) || index >= limit) return kVportRequestFailed;
  g_VPortWWNs[index] = byte;
  return 0;
}

void resetVPortWWNArray(int index, int byte) {
  if (IsSlot(index) && g_VPortWWNs[index] == byte) g_VPortWWNs[index] = kFreeNameSlot;
}

NameSource ConfiguredNameSource() {
  return IsSettingOn("node.hba.virtual.wwn.random") ? NameSource::kRandom : NameSource::kSequential;
}

int populateVPortWWNArray(const Wwn& physical, int count, int limit, NameSource source) {
  initVPortWWNArray();
  ByteSearch search(physical, source);
  int result = kVportRequestFailed;
  for (int index = 0; index < count; ++index) {
    if (!search.Next([] { Trace("populateVPortWWNArray: Found issues!"); })) {
      return kVportRequestFailed;
    }
    result = updateVPortWWNArray(index, search.byte(), limit);
    Trace("populateVPortWWNArray: WWPN=%s", ColonHex(search.name()).c_str());
  }
  return result;
}

}  // namespace kavu
