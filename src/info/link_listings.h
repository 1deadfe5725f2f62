// Reports on virtual ports and link speeds that are made of the general and the target report.
#pragma once

namespace kavu {

struct DeviceRecord;

// As ListVirtualPortsHBA, for the ports that the driver lists and with their general information.
int ListVirtualPortsHBA_1(const DeviceRecord& port);
// The targets of every port, FCoE functions included, with their speeds.
int DisplayAllFCTargetLinkSpeedsAllHBAs();

}  // namespace kavu
