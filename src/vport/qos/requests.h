// The QoS changes that a -qos line has collected. They outlive the run, since it is the host that
// has them applied, and go when they are applied or the next command line begins.
#pragma once

#include <string>
#include <vector>

#include "vport/qos/settings.h"

namespace kavu {

enum class SpeedUnit { kGbps, kMbps };

struct QoSvPortRequest {
  Wwn wwpn{};
  int lock = kQoSNotGiven;
  int enable = kQoSNotGiven;
  int type = kQoSNotGiven;
  int bandwidth_type = kQoSNotGiven;
  float value = 0;  // a priority level, a percentage or a speed
  SpeedUnit unit = SpeedUnit::kGbps;
};

struct FabricQoSRequest {
  int vsan_id;
  int qos;
};

std::vector<QoSvPortRequest>& GetUserQoSvPortList();
void FreeParsingvPortList();
std::vector<FabricQoSRequest>& GetParsingVSANList();
void FreeParsingvSANList();

// Each applies and reports its requests in order, and returns the result of the last one handled.
int UpdateVirtualPorts(const DeviceRecord* port);
int UpdateVirtualFabrics(const DeviceRecord* port);

// What the user is told when changing a port's QoS ended with `status`: one of 370, 371 and 378,
// or else the likely causes.
std::string QoSFailureText(const Wwn& wwpn, int status);

}  // namespace kavu
